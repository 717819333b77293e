#include "fileops/folder_looks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fileops/path_rules.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {
namespace {

// File systems whose listing gives each entry's kind and the number its
// look gives (d_type, d_ino as st_ino), and whose folder's size grows with
// its entries, so that the size tells what a listing would cost. Others
// (network and FUSE file systems, overlays, whose numbers may differ from
// a look's, or whose listing may cost more than the looks) are not listed.
bool ListsWell(long type) {
    constexpr long kExt = 0xEF53;
    constexpr long kXfs = 0x58465342;
    constexpr long kBtrfs = 0x9123683E;
    constexpr long kTmpfs = 0x01021994;
    return type == kExt || type == kXfs || type == kBtrfs || type == kTmpfs;
}

// How often a folder's looks are weighed against one listing of it, and the
// weight: it is listed once its size in bytes is at most 512 times the looks
// it has given, or the looks its share of those made so far foretells of
// all that are to come, where that number is known. An entry of a listing
// costs about a quarter of a look at a file and takes 40 to 80 bytes of an
// ext4 folder's size (for names like those of a camera or a stamp), so the
// listing then costs about what one to three times those looks would.
constexpr int kWeighEvery = 64;
constexpr unsigned long long kBytesPerLookWorthListing = 16 * 32;

struct Listed {
    std::uint32_t at;    // in names
    std::uint32_t size;
    unsigned long long number;
};

// The plain files of one listing, by name.
class Listing {
public:
    // size: the folder's, which bounds what its names take.
    bool Read(int folder, std::size_t size) {
        const posix::UniqueDir dir(::fdopendir(folder));
        if (!dir) {
            ::close(folder);
            return false;
        }
        // The folder's size bounds what its names take, but a file system
        // may report a size far beyond its entries: no more than 64 MiB of
        // room is made up front, and the listing grows beyond it as it must.
        constexpr std::size_t kMostRoomMadeFirst = std::size_t{1} << 26;
        names_.reserve(std::min(size, kMostRoomMadeFirst));
        files_.reserve(std::min(size, kMostRoomMadeFirst) / 32);
        while (const dirent* e = ::readdir(dir.get())) {
            if (e->d_type == DT_UNKNOWN) return false;
            if (e->d_type != DT_REG) continue;
            const std::string_view name(e->d_name);
            files_.push_back({static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()),
                              static_cast<unsigned long long>(e->d_ino)});
            names_.append(name);
        }
        std::size_t slots = 16;
        while (slots < 2 * files_.size()) slots *= 2;
        slots_.assign(slots, 0);
        for (std::size_t i = 0; i < files_.size(); ++i) {
            std::size_t slot = Hash(NameOf(files_[i])) & (slots - 1);
            while (slots_[slot] != 0) slot = (slot + 1) & (slots - 1);
            slots_[slot] = static_cast<std::uint32_t>(i + 1);
        }
        return files_.size() < UINT32_MAX && names_.size() < UINT32_MAX;
    }

    // Names are mostly asked in the order a listing gives them (lists made
    // by walking the folder), or in the reverse order: the neighbours of the
    // last one found are asked first.
    const Listed* Find(std::string_view name) {
        for (const std::size_t near : {last_ + 1, last_ - 1}) {
            if (near < files_.size() && NameOf(files_[near]) == name) return Found(near);
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = Hash(name) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t i = slots_[slot] - 1;
            if (NameOf(files_[i]) == name) return Found(i);
        }
        return nullptr;
    }

private:
    const Listed* Found(std::size_t i) {
        last_ = i;
        return &files_[i];
    }
    static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }
    std::string_view NameOf(const Listed& file) const { return std::string_view(names_).substr(file.at, file.size); }

    std::string names_;
    std::vector<Listed> files_;
    std::vector<std::uint32_t> slots_;  // a file's place in files_ plus one; 0 for none
    std::size_t last_ = 0;
};

struct Folder {
    int looks = 0;
    bool never = false;  // not listed, and not weighed again
    bool listed = false;
    unsigned long long volume = 0;
    Listing listing;
    // The last plain file looked at on its own, which the listing must agree with.
    std::u16string sample;
    FileIdentity sampleIdentity;
};

}  // namespace

struct FolderLooks::State {
    explicit State(std::size_t expected) : expected(expected) {}
    std::unordered_map<std::u16string, Folder> folders;
    int listed = 0;
    std::size_t expected;
    std::size_t asks = 0;  // paths asked after so far, in all folders
    std::u16string lastSpelling;
    Folder* last = nullptr;

    Folder& Of(std::u16string_view folder) {
        if (last && lastSpelling == folder) return *last;
        lastSpelling.assign(folder);
        last = &folders[lastSpelling];
        return *last;
    }

    // Lists the folder once its looks have made a listing worth reading.
    void Weigh(Folder& f, std::u16string_view spelling) {
        const std::string native = posix::NativePath(spelling);
        if (native.empty()) {
            f.never = true;
            return;
        }
        posix::UniqueFd fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct statfs fs;
        struct stat st;
        if (!fd || ::fstatfs(fd.get(), &fs) != 0 || !ListsWell(static_cast<long>(fs.f_type)) ||
            ::fstat(fd.get(), &st) != 0) {
            f.never = true;
            return;
        }
        // The looks still to come from this folder, as many as its share of
        // the looks made so far foretells.
        const unsigned long long made = static_cast<unsigned>(f.looks);
        const unsigned long long likely = asks > 0 && expected > asks ? made * expected / asks : made;
        if (static_cast<unsigned long long>(st.st_size) > kBytesPerLookWorthListing * likely) return;
        f.never = true;
        if (f.sample.empty() || !f.listing.Read(fd.release(), static_cast<std::size_t>(st.st_size))) return;
        // The listing stands for the looks only where it says of a file
        // looked at what the look said.
        const std::string sample = posix::NativePath(f.sample);
        const Listed* seen = f.listing.Find(sample);
        const auto volume = static_cast<unsigned long long>(st.st_dev);
        if (!seen || seen->number != f.sampleIdentity.file || volume != f.sampleIdentity.volume) return;
        f.volume = volume;
        f.listed = true;
        ++listed;
    }
};

FolderLooks::FolderLooks(std::size_t expected) : state_(std::make_unique<State>(expected)) {}
FolderLooks::~FolderLooks() = default;

PathStatus FolderLooks::StatusOf(std::u16string_view path) {
    const std::size_t nameAt = path::AfterLastDelimiter(path);
    if (nameAt == 0 || nameAt == path.size()) return dtm::StatusOf(path);
    ++state_->asks;
    const std::u16string_view spelling = path.substr(0, nameAt);
    Folder& folder = state_->Of(spelling);
    if (folder.listed) {
        const posix::NativeName name(path.substr(nameAt));
        if (const Listed* file = name.empty() ? nullptr : folder.listing.Find(name.c_str())) {
            return {PathKind::kFile, {folder.volume, file->number}};
        }
        return dtm::StatusOf(path);
    }
    const PathStatus status = dtm::StatusOf(path);
    if (folder.never) return status;
    if (status.kind == PathKind::kFile) {
        folder.sample.assign(path.substr(nameAt));
        folder.sampleIdentity = status.identity;
    }
    if (++folder.looks % kWeighEvery == 0) state_->Weigh(folder, spelling);
    return status;
}

int FolderLooks::FoldersListed() const { return state_->listed; }

}  // namespace dtm
