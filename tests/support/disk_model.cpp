/*
 * Journals file operations and works out what a power cut could leave after a given number of
 * them. Begin takes in the starting files; the calls after it update the current names and append
 * to the journal, with files known by inode numbers so that a rename keeps its data. ForEachState
 * replays the journal from the starting names, parts flushed operations from unflushed ones and
 * combines the possible fates of the latter. Disk turns such a state into bytes and Describe into
 * text; both read the model as it stands, so use a state before Begin or Truncate changes the
 * model.
 */
#include "support/disk_model.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "support/temp_dir.h"

namespace dtm::test {

namespace fs = std::filesystem;

namespace {

// More than this many states for one crash point means the scene is too
// large to check whole, not that a sample would do.
constexpr std::size_t kMaxStatesPerPoint = std::size_t{1} << 16;

std::u16string FolderOf(std::u16string_view path) { return path::Folder(path); }

}  // namespace

void DiskModel::Begin(const std::vector<std::u16string>& folders) {
    ops_.clear();
    names_.clear();
    data_.clear();
    initialLengths_.clear();
    for (const auto& folder : folders) {
        for (const auto& entry : fs::directory_iterator(FsPath(folder))) {
            if (!entry.is_regular_file()) continue;
            const std::u16string path = folder + entry.path().filename().u16string();
            // The numbers run on from an earlier Begin, so files of two journals do not share one.
            const int inode = nextInode_++;
            names_[path] = inode;
            data_[inode] = ReadFile(path);
            // The starting length counts as on the disk at every crash point, and Truncate refuses
            // to cut below it.
            initialLengths_[inode] = data_[inode].size();
        }
    }
    initialNames_ = names_;
}

// A path not known yet is entered among the starting names as well, so it is there from the first
// crash point on. Its data starts empty: what the real file already held is not modelled.
int DiskModel::InodeAt(std::u16string_view path) {
    const auto found = names_.find(std::u16string(path));
    if (found != names_.end()) return found->second;
    // Written before the journal began: the file counts as made then.
    const int inode = nextInode_++;
    names_[std::u16string(path)] = inode;
    initialNames_[std::u16string(path)] = inode;
    return inode;
}

// The file gets a new inode even if the name is taken. The older file keeps its number and data,
// so a crash that loses this creation can still show it under the name.
void DiskModel::Create(std::u16string_view path) {
    const int inode = nextInode_++;
    names_[std::u16string(path)] = inode;
    ops_.push_back({Kind::kCreate, std::u16string(path), {}, inode, {}});
}

void DiskModel::Write(std::u16string_view path, std::string_view bytes) {
    const int inode = InodeAt(path);
    // Writes append, and data_ and the journal take the same bytes in the same order. That is why
    // a length alone is enough to get a file's content at a crash back from data_.
    data_[inode] += bytes;
    ops_.push_back({Kind::kWrite, std::u16string(path), {}, inode, std::string(bytes)});
}

void DiskModel::Truncate(std::u16string_view path, std::size_t size) {
    const int inode = InodeAt(path);
    std::string& bytes = data_[inode];
    // Starting bytes are in no journaled write, so they cannot be taken out, and a size above the
    // current length would be growth.
    if (size < initialLengths_[inode] || size > bytes.size()) throw std::logic_error("a cut the journal cannot make");
    std::size_t cut = bytes.size() - size;
    // The newest writes are shortened first. With writes of 10 and 6 bytes to a new file and size
    // 8, cut is 8: the second write drops to 0 bytes and the first to 8. An emptied write stays in
    // the journal, so operation numbers do not shift.
    for (auto op = ops_.rbegin(); op != ops_.rend() && cut > 0; ++op) {
        if (op->kind != Kind::kWrite || op->inode != inode) continue;
        const std::size_t taken = std::min(cut, op->bytes.size());
        op->bytes.resize(op->bytes.size() - taken);
        cut -= taken;
    }
    bytes.resize(size);
    FlushFile(path);
}

void DiskModel::FlushFile(std::u16string_view path) {
    ops_.push_back({Kind::kFlushFile, std::u16string(path), {}, InodeAt(path), {}});
}

void DiskModel::Rename(std::u16string_view from, std::u16string_view to) {
    // The inode has to be looked up before the name is erased, or InodeAt would make a new, empty
    // file for it.
    const int inode = InodeAt(from);
    names_.erase(std::u16string(from));
    names_[std::u16string(to)] = inode;
    ops_.push_back({Kind::kRename, std::u16string(from), std::u16string(to), inode, {}});
}

void DiskModel::Unlink(std::u16string_view path) {
    const int inode = InodeAt(path);
    names_.erase(std::u16string(path));
    ops_.push_back({Kind::kUnlink, std::u16string(path), {}, inode, {}});
}

void DiskModel::FlushFolder(std::u16string_view folder) {
    // Joining a name and taking the folder again gives the same spelling FolderOf gives for a file
    // inside, which Flushed compares as plain text.
    ops_.push_back({Kind::kFlushFolder, FolderOf(path::Join(folder, u"x")), {}, -1, {}});
}

bool DiskModel::IsFolderOperation(const Op& op) const {
    return op.kind == Kind::kCreate || op.kind == Kind::kRename || op.kind == Kind::kUnlink;
}

// Only flushes between j and done count, for a later one has not happened at the crash. With a
// write at 1 and its flush at 2, the write is open for done = 2 and flushed for done = 3.
bool DiskModel::Flushed(std::size_t j, std::size_t done) const {
    const Op& op = ops_[j];
    for (std::size_t i = j + 1; i < done; ++i) {
        const Op& later = ops_[i];
        // Matching by inode lets a flush under a file's new name cover writes made under its old
        // one.
        if (op.kind == Kind::kWrite && later.kind == Kind::kFlushFile && later.inode == op.inode) return true;
        if (IsFolderOperation(op) && later.kind == Kind::kFlushFolder && later.path == FolderOf(op.path)) return true;
    }
    return false;
}

void DiskModel::Apply(const Op& op, std::map<std::u16string, int>& names) const {
    // An operation whose source was lost leaves that name as it was.
    const auto drop = [&](const std::u16string& path) {
        const auto found = names.find(path);
        if (found != names.end() && found->second == op.inode) names.erase(found);
    };
    switch (op.kind) {
    case Kind::kCreate: names[op.path] = op.inode; break;
    case Kind::kRename:
        drop(op.path);
        // The new name gets the file even when the old one never reached the disk, and a file that
        // had the new name loses it.
        names[op.to] = op.inode;
        break;
    case Kind::kUnlink: drop(op.path); break;
    default: break;
    }
}

namespace {

// Groups of unflushed folder operations that share a name or a file: a
// group's outcome does not depend on another's.
std::vector<std::vector<std::size_t>> Groups(const std::vector<std::size_t>& ops,
                                             const std::function<std::vector<std::u16string>(std::size_t)>& keys) {
    // A union-find over positions in ops: parent leads to a group's root, and root shortens the
    // path as it climbs.
    std::vector<std::size_t> parent(ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) parent[i] = i;
    const std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
        return parent[i] == i ? i : parent[i] = root(parent[i]);
    };
    std::map<std::u16string, std::size_t> owner;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        for (const auto& key : keys(ops[i])) {
            const auto [at, fresh] = owner.emplace(key, i);
            // The key already belongs to an earlier operation, so the two groups become one.
            // Groups also join through a chain: if the first and second share a name and the
            // second and third a file, all three are together.
            if (!fresh) parent[root(i)] = root(at->second);
        }
    }
    std::map<std::size_t, std::vector<std::size_t>> byRoot;
    // Going through ops in order keeps each group in journal order, which the replay of its
    // choices relies on.
    for (std::size_t i = 0; i < ops.size(); ++i) byRoot[root(i)].push_back(ops[i]);
    std::vector<std::vector<std::size_t>> groups;
    for (auto& [r, group] : byRoot) groups.push_back(std::move(group));
    return groups;
}

}  // namespace

std::size_t DiskModel::ForEachState(std::size_t done, const std::function<bool(const CrashState&)>& visit) const {
    // The flushed operations are on the disk. Within a folder they all come
    // before its last flush, so before every unflushed one on the same names.
    CrashState base{initialNames_, {}, std::string(done, '-')};
    std::vector<std::size_t> chance;                 // folder operations left to chance
    std::map<int, std::vector<std::size_t>> writes;  // unflushed writes, by file
    std::map<int, std::size_t> flushedBytes;
    for (std::size_t j = 0; j < done; ++j) {
        const Op& op = ops_[j];
        if (op.kind == Kind::kFlushFile || op.kind == Kind::kFlushFolder) continue;
        if (Flushed(j, done)) {
            base.lasted[j] = 'F';
            if (op.kind == Kind::kWrite) flushedBytes[op.inode] += op.bytes.size();
            Apply(op, base.names);
        } else if (op.kind == Kind::kWrite) {
            // A flush covers all earlier writes to its file, so the unflushed ones are the file's
            // last. Kept ones therefore extend the flushed length without a gap.
            writes[op.inode].push_back(j);
        } else {
            chance.push_back(j);
        }
    }
    // What was there before the journal began is on the disk too.
    base.lengths = initialLengths_;
    for (const auto& [inode, bytes] : flushedBytes) base.lengths[inode] += bytes;

    // Each group's choices, one for every different outcome.
    struct Choice {
        std::map<std::u16string, int> names;  // the group's names after it; -1: no file
        std::string lasted;                   // K or L for each of the group's operations
    };
    // The inode key ties together operations on one file whose names differ; the '#' sets it apart
    // from the paths.
    const auto keys = [&](std::size_t j) {
        const Op& op = ops_[j];
        return std::vector<std::u16string>{op.path, op.to.empty() ? op.path : op.to, u"#" + DecimalText(op.inode)};
    };
    std::vector<std::vector<std::size_t>> groups = Groups(chance, keys);
    std::vector<std::vector<Choice>> choices;
    std::size_t total = 1;
    for (const auto& group : groups) {
        // The loop below tries 2 to the power of the group's size, so 16 operations already mean
        // 65536 replays.
        if (group.size() > 16) throw std::length_error("more than 16 unflushed operations on the same names");
        std::set<std::u16string> touched;
        for (const std::size_t j : group) {
            touched.insert(ops_[j].path);
            if (!ops_[j].to.empty()) touched.insert(ops_[j].to);
        }
        std::vector<Choice> options;
        std::set<std::map<std::u16string, int>> seen;
        // Bit b of mask says whether the group's operation b lasted. Take a creation of t and its
        // rename to an existing a: mask 0 leaves the old a, 1 the old a and t, 2 the new a alone.
        // Mask 3 gives the same names as 2 and is dropped, so three options remain.
        for (std::size_t mask = 0; mask < (std::size_t{1} << group.size()); ++mask) {
            std::map<std::u16string, int> names;
            for (const auto& path : touched) {
                const auto found = base.names.find(path);
                if (found != base.names.end()) names.insert(*found);
            }
            Choice choice;
            for (std::size_t b = 0; b < group.size(); ++b) {
                const bool kept = (mask >> b) & 1;
                choice.lasted += kept ? 'K' : 'L';
                if (kept) Apply(ops_[group[b]], names);
            }
            for (const auto& path : touched) {
                const auto found = names.find(path);
                // Missing names are recorded as -1, so that combining the choices can erase a name
                // the base state still has.
                choice.names[path] = found == names.end() ? -1 : found->second;
            }
            if (seen.insert(choice.names).second) options.push_back(std::move(choice));
        }
        total *= options.size();
        choices.push_back(std::move(options));
    }
    // Each file's unflushed writes: n + 1 whole prefixes and n torn ones.
    std::vector<std::pair<int, std::vector<std::size_t>>> files(writes.begin(), writes.end());
    for (const auto& [inode, list] : files) total *= 2 * list.size() + 1;
    // The limit is checked before the first visit. A group with 3 options and a file with 2
    // unflushed writes make 3 * 5 = 15 states.
    if (total > kMaxStatesPerPoint) {
        throw std::length_error("a crash point with " + std::to_string(total) + " states: make the scene smaller");
    }

    // Every combination, counted in mixed radix: the groups' choices, then the cuts.
    std::vector<std::size_t> digit(choices.size() + files.size(), 0);
    const auto radix = [&](std::size_t d) {
        return d < choices.size() ? choices[d].size() : 2 * files[d - choices.size()].second.size() + 1;
    };
    std::size_t visited = 0;
    for (;;) {
        CrashState state = base;
        for (std::size_t g = 0; g < choices.size(); ++g) {
            const Choice& choice = choices[g][digit[g]];
            for (std::size_t b = 0; b < groups[g].size(); ++b) state.lasted[groups[g][b]] = choice.lasted[b];
            // Groups share no names, so the order in which their choices are laid over the base
            // does not matter.
            for (const auto& [path, inode] : choice.names) {
                if (inode < 0) state.names.erase(path);
                else state.names[path] = inode;
            }
        }
        for (std::size_t f = 0; f < files.size(); ++f) {
            // Cut c keeps c / 2 writes whole, and half of the next when c is odd.
            const std::size_t cut = digit[choices.size() + f];
            // With three writes, cut 3 keeps the first, tears the second and loses the third; cut
            // 6 keeps them all.
            const std::size_t whole = cut / 2;
            const bool torn = cut % 2 == 1;
            const auto& list = files[f].second;
            for (std::size_t w = 0; w < list.size(); ++w) {
                const std::string& bytes = ops_[list[w]].bytes;
                const char fate = w < whole ? 'K' : w == whole && torn ? 'T' : 'L';
                state.lasted[list[w]] = fate;
                if (fate == 'K') state.lengths[files[f].first] += bytes.size();
                // The | 1 makes the kept part odd: 5 of 8 bytes last, which splits a two-byte
                // UTF-16 unit.
                if (fate == 'T') state.lengths[files[f].first] += bytes.size() / 2 | 1;
            }
        }
        ++visited;
        if (!visit(state)) return visited;
        // The first digit runs fastest and carries into the next; when the last one rolls over,
        // all combinations are done. With nothing left to chance there are no digits, and the base
        // state is visited once.
        std::size_t d = 0;
        while (d < digit.size() && ++digit[d] == radix(d)) digit[d++] = 0;
        if (d == digit.size()) return visited;
    }
}

DiskState DiskModel::Disk(const CrashState& state) const {
    DiskState disk;
    for (const auto& [path, inode] : state.names) {
        const auto length = state.lengths.find(inode);
        const auto bytes = data_.find(inode);
        if (length == state.lengths.end() || bytes == data_.end()) {
            disk[path];
        } else {
            // data_ also holds bytes written after the crash point; cutting to the state's length
            // leaves them out.
            disk[path] = bytes->second.substr(0, length->second);
        }
    }
    return disk;
}

std::string DiskModel::Describe(const CrashState& state) const {
    std::string text;
    // lasted has one character for each operation before the crash, so the list ends there.
    // Numbers start at 1, which makes the last one equal to done.
    for (std::size_t j = 0; j < state.lasted.size(); ++j) {
        const Op& op = ops_[j];
        std::string line;
        switch (op.kind) {
        case Kind::kCreate: line = "create " + ToUtf8(op.path); break;
        case Kind::kWrite: line = "write " + std::to_string(op.bytes.size()) + " bytes to " + ToUtf8(op.path); break;
        case Kind::kFlushFile: line = "flush " + ToUtf8(op.path); break;
        case Kind::kRename: line = "rename " + ToUtf8(op.path) + " -> " + ToUtf8(op.to); break;
        case Kind::kUnlink: line = "unlink " + ToUtf8(op.path); break;
        case Kind::kFlushFolder: line = "flush folder " + ToUtf8(op.path); break;
        }
        const char fate = state.lasted[j];
        const char* how = fate == 'F' ? "flushed" : fate == 'K' ? "kept" : fate == 'L' ? "LOST" : fate == 'T' ? "TORN" : "";
        text += "  " + std::to_string(j + 1) + ". " + line + (*how ? std::string("  [") + how + "]" : "") + "\n";
    }
    return text;
}

}  // namespace dtm::test
