// A file system for tests that forgets as a disk may in a power cut. Every
// operation goes through to a real folder underneath, and the journal keeps
// what a disk could still lose. Writing "cut SEED" to /.power at the root
// cuts the power: the folder underneath is made what the disk would hold
// after the cut, by a random choice the seed decides, every later operation
// fails with EIO, and reading /.power then gives a report of the cut.
//
//     forgetful_fs FOLDER MOUNTPOINT
//
// It runs in the foreground, one request at a time, so a request a killed
// program left behind is done before a cut that comes after it. Folders
// themselves (mkdir, rmdir) last at once; only regular files are journaled.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "journal.h"

namespace {

using dtm::test::ForgetfulJournal;

// GetAttr, Open, Read and Write look for this path or its handle before they check the power, so
// it still answers after a cut. ReadDir does not list it.
constexpr const char* kControl = "/.power";

// One instance lives in main and is reached through S(). It has no lock and relies on requests
// being served one at a time.
struct State {
    int root = -1;  // the folder underneath
    ForgetfulJournal journal;
    // Keyed by inode number. The system may give a deleted file's number to a new file, so Forget
    // and Create drop stale entries; the ids themselves only count up and are not reused.
    std::map<ino_t, int> ids;  // the file underneath each id stands for
    int nextId = 0;
    // Set by PowerCut and not cleared again; using the folder after a cut takes a new mount.
    bool off = false;
    std::string report;
};

// Works only inside a FUSE callback, where the context is set. Init returns the same pointer,
// because libfuse takes its return value as the new private_data.
State& S() { return *static_cast<State*>(fuse_get_context()->private_data); }

// The path underneath, relative to its root.
std::string Rel(const char* path) { return path[1] ? std::string(path + 1) : std::string("."); }

// Gives a file its id the first time it is seen. Hard links share an inode and so share an id,
// which is how PowerCut knows two names are one file.
int IdOf(const struct stat& st) {
    State& s = S();
    const auto found = s.ids.find(st.st_ino);
    if (found != s.ids.end()) return found->second;
    return s.ids[st.st_ino] = s.nextId++;
}

// Reads with pread from offset 0, so the handle's own position neither matters nor moves. A read
// error ends the loop just as the end of the file does.
std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// Keeps a file's bytes as they are before they change or its last name goes.
// The handle may be open for writing only: the bytes are read through a
// handle of their own.
void KeepBytesOf(int id, int fd) {
    if (S().journal.HasBytes(id)) return;
    // Opening through /proc/self/fd reaches the file behind the handle whatever its name is now,
    // so a rename since it was opened does no harm.
    const int reading = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
    S().journal.KeepBytes(id, ReadAll(reading));
    if (reading >= 0) ::close(reading);
}

// Leaves id at -1 when the path is missing or is no regular file; Unlink uses that to decide
// whether the journal is told.
void KeepBytesAt(const char* path, int* id) {
    struct stat st {};
    *id = -1;
    if (::fstatat(S().root, Rel(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
    *id = IdOf(st);
    const int fd = ::openat(S().root, Rel(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    KeepBytesOf(*id, fd);
    ::close(fd);
}

// Must run while the name still exists, since it needs the link count. A file with two links keeps
// its id when one goes; with one link left, the entry is dropped so that a reused inode number
// starts afresh.
void Forget(const char* path) {
    struct stat st {};
    if (::fstatat(S().root, Rel(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (st.st_nlink <= 1) S().ids.erase(st.st_ino);
}

// Hides a return from the calling function, so it fits only operations that answer with a negative
// errno. Operations without it keep working after the cut.
#define POWER_ON() \
    if (S().off) return -EIO

// The argument's system call has run by the time errno is read here, so nothing may come between
// the two.
int Result(int r) { return r == 0 ? 0 : -errno; }

// Every regular file underneath, by path from the root ("/a/b").
void Walk(int dir, const std::string& prefix, const std::function<void(const std::string&, const struct stat&)>& visit) {
    // Opens the folder anew because closedir closes the descriptor it was given; the caller's
    // handle stays open and its position is untouched.
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) return;
    // The names are gathered before any visit, since PowerCut's visitor deletes files and that
    // must not disturb a listing in progress.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    for (const auto& name : names) {
        struct stat st {};
        if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Folders are entered but not reported, and symbolic links are neither followed nor
        // reported, so both stay in place when PowerCut clears the files.
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY);
            if (sub >= 0) {
                Walk(sub, prefix + "/" + name, visit);
                ::close(sub);
            }
        } else if (S_ISREG(st.st_mode)) {
            visit(prefix + "/" + name, st);
        }
    }
    ::closedir(d);
}

// Works in a fixed order: note the live paths and modes, let the journal choose what survives,
// read the bytes the journal does not hold, delete every regular file, then write the survivors
// back. Reading has to come before deleting, as the live files are the only source for those
// bytes.
std::string PowerCut(std::uint64_t seed) {
    State& s = S();
    s.off = true;
    // What is on the folder now, by file.
    std::map<int, std::string> livePath;
    // Modes are not journaled. They are noted here because the files carrying them are about to be
    // deleted.
    std::map<int, mode_t> liveMode;
    Walk(s.root, "", [&](const std::string& path, const struct stat& st) {
        // For a file with several names, emplace keeps the first path found; any one of them is
        // enough to read its bytes.
        const int id = IdOf(st);
        livePath.emplace(id, path);
        liveMode.emplace(id, st.st_mode & 07777);
    });
    const ForgetfulJournal::Cut cut = s.journal.PowerCut(seed);
    std::map<int, std::string> bytes = cut.contents;
    std::string missing;
    // A surviving name may belong to a file whose contents the journal did not return; its bytes
    // are then read from the live file. If it has no live path, or cannot be opened, the name goes
    // into the report instead.
    for (const auto& [path, id] : cut.names) {
        if (bytes.count(id)) continue;
        const auto live = livePath.find(id);
        const int fd = live == livePath.end() ? -1 : ::openat(s.root, Rel(live->second.c_str()).c_str(), O_RDONLY);
        if (fd < 0) {
            missing += " " + path;
            continue;
        }
        bytes[id] = ReadAll(fd);
        ::close(fd);
    }
    // The folder underneath becomes the disk after the cut.
    Walk(s.root, "", [&](const std::string& path, const struct stat&) { ::unlinkat(s.root, Rel(path.c_str()).c_str(), 0); });
    // Maps an id to the first name written for it, so that a later name with the same id becomes a
    // hard link and not a second copy.
    std::map<int, std::string> written;
    std::size_t byteCount = 0;
    // A 64-bit FNV-1a hash over each surviving path and its bytes, so that two cuts can be
    // compared by the report's state line.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](const std::string& text) {
        for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        // Marks the end of each text, so that "ab" then "c" does not hash as "a" then "bc" would.
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    for (const auto& [path, id] : cut.names) {
        const std::string rel = Rel(path.c_str());
        const auto first = written.find(id);
        if (first != written.end()) {
            ::linkat(s.root, first->second.c_str(), s.root, rel.c_str(), 0);
        } else {
            // A file with no live name left has no mode on record and gets 0644.
            const auto mode = liveMode.count(id) ? liveMode[id] : 0644;
            const int fd = ::openat(s.root, rel.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
            if (fd >= 0) {
                const std::string& content = bytes[id];
                // write may take fewer bytes than offered, so the loop goes on from where it
                // stopped and gives up on an error or when nothing is taken.
                for (std::size_t at = 0; at < content.size();) {
                    const ssize_t put = ::write(fd, content.data() + at, content.size() - at);
                    if (put <= 0) break;
                    at += static_cast<std::size_t>(put);
                }
                ::close(fd);
            } else {
                missing += " " + path;
            }
            written.emplace(id, rel);
            // Counted once per file, not per name: a 10-byte file with two links adds 10, although
            // the hash takes in its bytes under both names.
            byteCount += bytes[id].size();
        }
        mix(path);
        mix(bytes[id]);
    }
    char hashText[32];
    std::snprintf(hashText, sizeof hashText, "%016llx", static_cast<unsigned long long>(hash));
    std::string report = "seed " + std::to_string(seed) + "\nnames " + std::to_string(cut.names.size()) + "\nbytes " +
                         std::to_string(byteCount) + "\nfolder_operations " + std::to_string(cut.folderOperations) +
                         "\nfolder_operations_lost " + std::to_string(cut.folderOperationsLost) + "\nwrites " +
                         std::to_string(cut.writes) + "\nwrites_lost " + std::to_string(cut.writesLost) + "\nstate " +
                         hashText + "\n";
    if (!missing.empty()) report += "unwritable" + missing + "\n";
    for (const auto& line : cut.lost) report += "lost " + line + "\n";
    return report;
}

void* Init(fuse_conn_info* conn, fuse_config* cfg) {
    // Every write reaches this program as the caller makes it. What the
    // kernel keeps of names and sizes may last: every change comes through
    // it, and a cut is followed by a new mount.
    conn->want &= ~FUSE_CAP_WRITEBACK_CACHE;
    // Programs then see the inode numbers of the folder underneath, not ones libfuse makes up.
    cfg->use_ino = 1;
    // Without this, libfuse would turn the deletion of an open file into a rename to a hidden
    // name, and the journal would record a rename where the program made an unlink.
    cfg->hard_remove = 1;
    // Lets libfuse pass a null path to operations that have an open handle, so these must work
    // from the handle; this is why paths are tested for null and OpenFolder keeps its own.
    cfg->nullpath_ok = 1;
    cfg->direct_io = 1;
    cfg->entry_timeout = 3600;
    cfg->attr_timeout = 3600;
    cfg->negative_timeout = 3600;
    State& s = S();
    // Files already present at the mount get their ids here and form the journal's starting set of
    // names.
    std::map<std::string, int> names;
    Walk(s.root, "", [&](const std::string& path, const struct stat& st) { names[path] = IdOf(st); });
    s.journal.Begin(std::move(names));
    return &s;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
    if (path && std::strcmp(path, kControl) == 0) {
        *st = {};
        st->st_mode = S_IFREG | 0600;
        st->st_nlink = 1;
        st->st_size = static_cast<off_t>(S().report.size());
        return 0;
    }
    POWER_ON();
    if (fi) return Result(::fstat(static_cast<int>(fi->fh), st));
    return Result(::fstatat(S().root, Rel(path).c_str(), st, AT_SYMLINK_NOFOLLOW));
}

int ReadLink(const char* path, char* buffer, size_t size) {
    POWER_ON();
    // readlinkat adds no terminator, so one byte is held back for it. With a size of 5, the target
    // "abcdef" comes out as "abcd".
    const ssize_t n = ::readlinkat(S().root, Rel(path).c_str(), buffer, size - 1);
    if (n < 0) return -errno;
    buffer[n] = '\0';
    return 0;
}

// An open folder: its handle underneath and its path when opened (the
// program moves no folder while it has one open).
struct OpenFolder {
    int fd;
    // FSyncDir tells the journal which folder was flushed by this path, as the one FUSE passes may
    // be null.
    std::string path;
};

OpenFolder* FolderOf(const fuse_file_info* fi) { return reinterpret_cast<OpenFolder*>(fi->fh); }

int OpenDir(const char* path, fuse_file_info* fi) {
    POWER_ON();
    if (!path) return -EIO;
    const int fd = ::openat(S().root, Rel(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -errno;
    // The handle owns this object until ReleaseDir deletes it.
    fi->fh = reinterpret_cast<std::uint64_t>(new OpenFolder{fd, path});
    return 0;
}

// Does not check the power, so folders opened before a cut are still closed and freed after it.
int ReleaseDir(const char*, fuse_file_info* fi) {
    OpenFolder* folder = FolderOf(fi);
    ::close(folder->fd);
    delete folder;
    return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi, fuse_readdir_flags) {
    POWER_ON();
    // closedir would close the stored handle, so a duplicate is used. Duplicates share one read
    // position, hence the rewind before listing; otherwise a second listing would start at the
    // end.
    const int fd = ::dup(FolderOf(fi)->fd);
    if (fd < 0) return -errno;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return -errno;
    }
    ::rewinddir(d);
    while (const dirent* e = ::readdir(d)) {
        struct stat st {};
        st.st_ino = e->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(e->d_type));
        // Passing offset 0 tells libfuse that the whole listing comes in one call, which is why
        // the offset parameter is ignored.
        if (fill(buffer, e->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    ::closedir(d);
    return 0;
}

int MkDir(const char* path, mode_t mode) {
    POWER_ON();
    return Result(::mkdirat(S().root, Rel(path).c_str(), mode));
}

int RmDir(const char* path) {
    POWER_ON();
    return Result(::unlinkat(S().root, Rel(path).c_str(), AT_REMOVEDIR));
}

int SymLink(const char* target, const char* path) {
    POWER_ON();
    return Result(::symlinkat(target, S().root, Rel(path).c_str()));
}

int Unlink(const char* path) {
    POWER_ON();
    int id = -1;
    // The order matters: the bytes are read while the name still leads to them, and the id is
    // fetched before Forget can drop it. The journal hears of the unlink only once it has
    // succeeded.
    KeepBytesAt(path, &id);
    Forget(path);
    if (::unlinkat(S().root, Rel(path).c_str(), 0) != 0) return -errno;
    if (id >= 0) S().journal.Unlink(path, id);
    return 0;
}

int Rename(const char* from, const char* to, unsigned int flags) {
    POWER_ON();
    // Exchanging two names is refused, as the journal is told only of one name moving to another.
    if (flags & ~RENAME_NOREPLACE) return -EINVAL;
    struct stat st {};
    if (::fstatat(S().root, Rel(from).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    const bool file = S_ISREG(st.st_mode);
    int replaced = -1;
    // With RENAME_NOREPLACE a rename cannot overwrite anything, so there is no old file to keep.
    if (file && !(flags & RENAME_NOREPLACE)) {
        KeepBytesAt(to, &replaced);
        Forget(to);
    }
    if (::renameat2(S().root, Rel(from).c_str(), S().root, Rel(to).c_str(), flags) != 0) return -errno;
    // The stat from before the rename still identifies the file, since its inode does not change
    // with its name.
    if (file) S().journal.Rename(from, to, IdOf(st));
    return 0;
}

int Link(const char* from, const char* to) {
    POWER_ON();
    struct stat st {};
    if (::fstatat(S().root, Rel(from).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    if (::linkat(S().root, Rel(from).c_str(), S().root, Rel(to).c_str(), 0) != 0) return -errno;
    if (S_ISREG(st.st_mode)) S().journal.Link(to, IdOf(st));
    return 0;
}

int ChMod(const char* path, mode_t mode, fuse_file_info* fi) {
    POWER_ON();
    if (fi) return Result(::fchmod(static_cast<int>(fi->fh), mode));
    return Result(::fchmodat(S().root, Rel(path).c_str(), mode, 0));
}

int ChOwn(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    POWER_ON();
    if (fi) return Result(::fchown(static_cast<int>(fi->fh), uid, gid));
    return Result(::fchownat(S().root, Rel(path).c_str(), uid, gid, AT_SYMLINK_NOFOLLOW));
}

// Keeps the old bytes before cutting them off and journals the new size only if ftruncate
// succeeded. O_TRUNC opens come through here too.
int TruncateFd(int fd, off_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -errno;
    const int id = IdOf(st);
    KeepBytesOf(id, fd);
    if (::ftruncate(fd, size) != 0) return -errno;
    S().journal.Truncate(id, static_cast<std::uint64_t>(size));
    return 0;
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
    POWER_ON();
    if (fi) return TruncateFd(static_cast<int>(fi->fh), size);
    const int fd = ::openat(S().root, Rel(path).c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) return -errno;
    const int r = TruncateFd(fd, size);
    ::close(fd);
    return r;
}

int UTimeNs(const char* path, const timespec tv[2], fuse_file_info* fi) {
    POWER_ON();
    if (fi) return Result(::futimens(static_cast<int>(fi->fh), tv));
    return Result(::utimensat(S().root, Rel(path).c_str(), tv, AT_SYMLINK_NOFOLLOW));
}

// Opens underneath; O_TRUNC and O_APPEND are done here, through the journal.
int OpenUnderneath(const char* path, int flags, mode_t mode, fuse_file_info* fi) {
    const bool truncate = flags & O_TRUNC;
    // O_TRUNC would destroy the old bytes before they could be kept. O_APPEND would make Linux's
    // pwrite ignore its offset and write at the end, so the journal's offset could differ from the
    // real one.
    const int fd = ::openat(S().root, Rel(path).c_str(), flags & ~(O_TRUNC | O_APPEND), mode);
    if (fd < 0) return -errno;
    if (truncate) {
        const int r = TruncateFd(fd, 0);
        if (r != 0) {
            ::close(fd);
            return r;
        }
    }
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

bool IsControl(const char* path) { return path && std::strcmp(path, kControl) == 0; }

int Open(const char* path, fuse_file_info* fi) {
    if (IsControl(path)) {
        // No real descriptor has this value; the handle form of IsControl recognises it in later
        // calls.
        fi->fh = ~std::uint64_t{0};
        // Reads then reach Read whatever size the kernel has cached, which may still be that of
        // the empty report.
        fi->direct_io = 1;
        return 0;
    }
    POWER_ON();
    return OpenUnderneath(path, fi->flags, 0, fi);
}

int Create(const char* path, mode_t mode, fuse_file_info* fi) {
    POWER_ON();
    struct stat before {};
    // O_CREAT may also open a file that is already there; only one that is really new is journaled
    // as created.
    const bool existed = ::fstatat(S().root, Rel(path).c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    const int r = OpenUnderneath(path, fi->flags | O_CREAT, mode, fi);
    if (r != 0 || existed) return r;
    struct stat st {};
    ::fstat(static_cast<int>(fi->fh), &st);
    // With O_TRUNC, TruncateFd has already given this inode an id; that one is dropped here as
    // well.
    S().ids.erase(st.st_ino);  // a new file, whatever had its number before
    S().journal.Create(path, IdOf(st));
    return 0;
}

bool IsControl(const fuse_file_info* fi) { return fi && fi->fh == ~std::uint64_t{0}; }

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    if (IsControl(fi)) {
        const std::string& report = S().report;
        if (offset >= static_cast<off_t>(report.size())) return 0;
        // With a 10-byte report, a request for 4096 bytes at offset 4 gives the last 6. Before a
        // cut the report is empty and every read gives nothing.
        const std::size_t n = std::min(size, report.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, report.data() + offset, n);
        return static_cast<int>(n);
    }
    POWER_ON();
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    if (IsControl(fi)) {
        unsigned long long seed = 0;
        // The buffer has no terminator, so it is copied into a string first. Text after the
        // number, such as a newline, is ignored.
        if (std::sscanf(std::string(buffer, size).c_str(), "cut %llu", &seed) != 1) return -EINVAL;
        if (S().off) return -EIO;
        S().report = PowerCut(seed);
        return static_cast<int>(size);
    }
    POWER_ON();
    const int fd = static_cast<int>(fi->fh);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -errno;
    const int id = IdOf(st);
    KeepBytesOf(id, fd);
    const ssize_t n = ::pwrite(fd, buffer, size, offset);
    if (n < 0) return -errno;
    // Records what pwrite took, not what was asked: if 60 of 100 bytes went in, the journal gets
    // those 60.
    S().journal.Write(id, static_cast<std::uint64_t>(offset), std::string(buffer, static_cast<std::size_t>(n)));
    return static_cast<int>(n);
}

int StatFs(const char*, struct statvfs* st) {
    POWER_ON();
    return Result(::fstatvfs(S().root, st));
}

int Release(const char*, fuse_file_info* fi) {
    // Closes without checking the power, so files left open at a cut do not leak. The control
    // handle has no descriptor to close.
    if (!IsControl(fi)) ::close(static_cast<int>(fi->fh));
    return 0;
}

// Nothing is synced underneath; only the journal learns that the file was flushed. The ignored
// flag means fdatasync counts the same as fsync.
int FSync(const char*, int, fuse_file_info* fi) {
    if (IsControl(fi)) return 0;
    POWER_ON();
    struct stat st {};
    if (::fstat(static_cast<int>(fi->fh), &st) != 0) return -errno;
    S().journal.FlushFile(IdOf(st));
    return 0;
}

int FSyncDir(const char*, int, fuse_file_info* fi) {
    POWER_ON();
    S().journal.FlushFolder(FolderOf(fi)->path);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER MOUNTPOINT\n", argv[0]);
        return 2;
    }
    static State state;
    // Opened before the mount and used for every access underneath, so a relative FOLDER is
    // resolved just once.
    state.root = ::open(argv[1], O_RDONLY | O_DIRECTORY);
    if (state.root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.readlink = ReadLink;
    ops.opendir = OpenDir;
    ops.readdir = ReadDir;
    ops.releasedir = ReleaseDir;
    ops.mkdir = MkDir;
    ops.rmdir = RmDir;
    ops.symlink = SymLink;
    ops.unlink = Unlink;
    ops.rename = Rename;
    ops.link = Link;
    ops.chmod = ChMod;
    ops.chown = ChOwn;
    ops.truncate = Truncate;
    ops.utimens = UTimeNs;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.statfs = StatFs;
    ops.release = Release;
    ops.fsync = FSync;
    ops.fsyncdir = FSyncDir;
    char fsname[] = "-ofsname=forgetful,subtype=forgetful";
    char foreground[] = "-f";
    char single[] = "-s";
    // libfuse sees only the mount point and the fixed options. The count of 5 below leaves out the
    // closing null pointer.
    char* args[] = {argv[0], argv[2], foreground, single, fsname, nullptr};
    return fuse_main(5, args, &ops, &state);
}
