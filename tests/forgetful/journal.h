// What a disk has been told to keep and what it may still lose, for the
// forgetful file system: each folder operation (a new name, a link, a
// rename, a removal) since its folder's last flush, and each file's writes
// since its last fsync. A power cut keeps a random part of what was not
// flushed, by the rules of DiskModel: each folder operation kept or lost on
// its own, each file's unflushed writes kept up to some point, the last one
// perhaps only in part. Paths are relative to the file system's root and
// start with '/'; a file is known by an id that follows it through renames.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dtm::test {

class ForgetfulJournal {
public:
    // The file system as it is at the start: all of it on the disk.
    void Begin(std::map<std::string, int> names);

    void Create(const std::string& path, int id);  // a new, empty file
    void Link(const std::string& path, int id);    // a second name for a file
    void Rename(const std::string& from, const std::string& to, int id);  // takes the target's place
    void Unlink(const std::string& path, int id);
    void FlushFolder(const std::string& folder);

    // Whether the file's bytes as they are on the disk are kept here; they
    // must be, before its first write or truncation since its last flush and
    // before its last name goes.
    bool HasBytes(int id) const;
    void KeepBytes(int id, std::string bytes);
    void Write(int id, std::uint64_t offset, std::string bytes);
    void Truncate(int id, std::uint64_t size);
    void FlushFile(int id);

    struct Cut {
        std::map<std::string, int> names;     // each name on the disk after the cut, with its file
        std::map<int, std::string> contents;  // the bytes of those files whose bytes are kept here
        std::size_t folderOperations = 0;     // not flushed at the cut
        std::size_t folderOperationsLost = 0;
        std::size_t writes = 0;  // not flushed at the cut (writes and truncations)
        std::size_t writesLost = 0;
        std::vector<std::string> lost;  // what was lost, one line each
    };
    // What a power cut now may leave, chosen by the seed: the same journal
    // and seed give the same state.
    Cut PowerCut(std::uint64_t seed) const;

private:
    enum class Kind { kCreate, kRename, kUnlink, kFlushFolder };
    struct Op {
        Kind kind;
        std::string path;  // the folder, for kFlushFolder
        std::string to;
        int id;
    };
    struct Change {
        bool truncate;
        std::uint64_t offset;  // the new size, for a truncation
        std::string bytes;
    };
    struct FileBytes {
        std::string flushed;          // as the last flush left them
        std::vector<Change> changes;  // since
    };
    static void Apply(const Change& change, std::string& bytes);
    static void ApplyOp(const Op& op, std::map<std::string, int>& names);

    std::map<std::string, int> initialNames_;
    std::vector<Op> ops_;
    std::map<int, FileBytes> files_;
};

// The folder part of a path, ending with '/'.
std::string FolderOfPath(const std::string& path);

}  // namespace dtm::test
