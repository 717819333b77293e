/*
 * Records what is done to a file system and works out what a power cut could leave of it. Folder
 * operations go into one list in the order they came; writes and truncations go into a list for
 * each file, which FlushFile() folds into that file's flushed bytes. PowerCut() changes none of
 * this: it replays the folder operations on a copy of the initial names, leaving some out, and
 * then replays part of the changes of each file that still has a name.
 */
#include "journal.h"

#include <algorithm>
#include <random>

namespace dtm::test {

// "/sub/b" gives "/sub/" and "/a" gives "/", the form in which FlushFolder() stores its folder.
std::string FolderOfPath(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

void ForgetfulJournal::Begin(std::map<std::string, int> names) {
    initialNames_ = std::move(names);
    ops_.clear();
    files_.clear();
}

void ForgetfulJournal::Create(const std::string& path, int id) {
    files_[id];  // nothing flushed yet: no bytes
    ops_.push_back({Kind::kCreate, path, {}, id});
}

// Recorded as a creation, because on the names both do the same: the path now leads to the id. The
// file's bytes are left alone.
void ForgetfulJournal::Link(const std::string& path, int id) { ops_.push_back({Kind::kCreate, path, {}, id}); }

void ForgetfulJournal::Rename(const std::string& from, const std::string& to, int id) {
    ops_.push_back({Kind::kRename, from, to, id});
}

void ForgetfulJournal::Unlink(const std::string& path, int id) { ops_.push_back({Kind::kUnlink, path, {}, id}); }

void ForgetfulJournal::FlushFolder(const std::string& folder) {
    // The slash at the end makes the name equal to what FolderOfPath() returns: "/sub" becomes
    // "/sub/" and an empty name becomes "/".
    std::string name = folder;
    if (name.empty() || name.back() != '/') name += '/';
    ops_.push_back({Kind::kFlushFolder, name, {}, -1});
}

bool ForgetfulJournal::HasBytes(int id) const { return files_.count(id) != 0; }

void ForgetfulJournal::KeepBytes(int id, std::string bytes) { files_[id].flushed = std::move(bytes); }

// For an id not seen before, this makes an entry with empty flushed bytes, so KeepBytes() has to
// come first for a file that already has content.
void ForgetfulJournal::Write(int id, std::uint64_t offset, std::string bytes) {
    files_[id].changes.push_back({false, offset, std::move(bytes)});
}

void ForgetfulJournal::Truncate(int id, std::uint64_t size) { files_[id].changes.push_back({true, size, {}}); }

void ForgetfulJournal::FlushFile(int id) {
    const auto found = files_.find(id);
    if (found == files_.end()) return;  // never written through here: on the disk already
    // The changes must go in the order they were made, as later ones may overwrite or cut off
    // earlier ones.
    for (const auto& change : found->second.changes) Apply(change, found->second.flushed);
    found->second.changes.clear();
}

void ForgetfulJournal::Apply(const Change& change, std::string& bytes) {
    if (change.truncate) {
        bytes.resize(change.offset);
        return;
    }
    // A write past the end leaves a gap of zero bytes: "xy" at offset 5 of "old" gives seven
    // bytes, the fourth and fifth of them zero.
    if (bytes.size() < change.offset + change.bytes.size()) bytes.resize(change.offset + change.bytes.size());
    std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(change.offset));
}

void ForgetfulJournal::ApplyOp(const Op& op, std::map<std::string, int>& names) {
    // An operation whose source was lost leaves that name as it was.
    const auto drop = [&](const std::string& path) {
        const auto found = names.find(path);
        // The id is compared because the name may lead to another file. If both the removal of
        // file 1 at "/a" and the creation of file 2 there were lost, a later removal of file 2
        // must leave file 1 alone.
        if (found != names.end() && found->second == op.id) names.erase(found);
    };
    switch (op.kind) {
    case Kind::kCreate: names[op.path] = op.id; break;
    case Kind::kRename:
        drop(op.path);
        // The target is set even when the source name is missing, since the operation carries the
        // id: a file whose creation was lost can still appear under its new name.
        names[op.to] = op.id;
        break;
    case Kind::kUnlink: drop(op.path); break;
    case Kind::kFlushFolder: break;
    }
}

ForgetfulJournal::Cut ForgetfulJournal::PowerCut(std::uint64_t seed) const {
    std::mt19937_64 random(seed);
    Cut cut;
    // A folder operation lasts once a later flush of its folder came (a
    // rename: of the folder it left).
    std::map<std::string, std::size_t> lastFlush;
    for (std::size_t j = 0; j < ops_.size(); ++j) {
        if (ops_[j].kind == Kind::kFlushFolder) lastFlush[ops_[j].path] = j;
    }
    cut.names = initialNames_;
    for (std::size_t j = 0; j < ops_.size(); ++j) {
        const Op& op = ops_[j];
        if (op.kind == Kind::kFlushFolder) continue;
        const auto flush = lastFlush.find(FolderOfPath(op.path));
        // With a creation at 0, a flush of its folder at 1 and a rename at 2, the creation is
        // certain and the rename is left to chance.
        const bool flushed = flush != lastFlush.end() && flush->second > j;
        if (!flushed) {
            ++cut.folderOperations;
            if (random() % 2 == 0) {
                ++cut.folderOperationsLost;
                const char* what = op.kind == Kind::kCreate ? "create " : op.kind == Kind::kRename ? "rename " : "unlink ";
                cut.lost.push_back(what + op.path + (op.to.empty() ? "" : " -> " + op.to));
                continue;
            }
        }
        ApplyOp(op, cut.names);
    }
    // Each named file's unflushed changes: kept up to a point, the next one
    // perhaps torn halfway.
    std::map<int, std::string> named;
    // emplace keeps the first name in path order for a file with several links. The name is used
    // only in the report.
    for (const auto& [path, id] : cut.names) named.emplace(id, path);
    for (const auto& [id, file] : files_) {
        // A file that no name leads to after the cut has no content to give, and its changes are
        // not counted.
        if (!named.count(id)) continue;
        std::string bytes = file.flushed;
        const std::size_t n = file.changes.size();
        // Any count from 0 to n can be drawn, so all the changes may survive and so may none.
        const std::size_t kept = n == 0 ? 0 : static_cast<std::size_t>(random() % (n + 1));
        for (std::size_t c = 0; c < kept; ++c) Apply(file.changes[c], bytes);
        if (kept < n) {
            Change torn = file.changes[kept];
            const bool tear = !torn.truncate && torn.bytes.size() > 1 && random() % 2 == 0;
            if (tear) {
                // Ten bytes become the first five. The torn change still counts as lost in the
                // totals below.
                torn.bytes.resize(torn.bytes.size() / 2);
                Apply(torn, bytes);
            }
            cut.lost.push_back(std::to_string(n - kept) + " of " + std::to_string(n) + " changes to " + named[id] +
                               (tear ? " (the first torn halfway)" : ""));
        }
        cut.writes += n;
        cut.writesLost += n - kept;
        cut.contents.emplace(id, std::move(bytes));
    }
    return cut;
}

}  // namespace dtm::test
