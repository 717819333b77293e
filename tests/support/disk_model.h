// What a file system promises across a power cut, kept as the journal of the
// operations a pass made. A new name, a rename and a removal last only once
// their folder is flushed; written bytes only once their file is. Of what
// was not flushed any part may last: each folder operation kept or lost on
// its own, each file's unflushed writes kept up to some point, the last one
// kept perhaps only in part.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dtm::test {

// Every file on the disk, by path, with its bytes.
using DiskState = std::map<std::u16string, std::string>;

class DiskModel {
public:
    // What a power cut left: each name's file, how much of each file's
    // bytes, and for each operation done whether it lasted: 'F' flushed,
    // 'K' kept, 'L' lost, 'T' a write torn halfway, '-' a flush.
    struct CrashState {
        std::map<std::u16string, int> names;
        std::map<int, std::size_t> lengths;
        std::string lasted;
    };

    // Forgets the journal and starts from the files in the folders (each
    // ending with its separator), all of them on the disk.
    void Begin(const std::vector<std::u16string>& folders);

    void Create(std::u16string_view path);
    void Write(std::u16string_view path, std::string_view bytes);
    void FlushFile(std::u16string_view path);
    // Cuts the file back to size and flushes it. Only what was written
    // through the journal may be cut: it is taken out of the journal, as if
    // never written, for what it held belonged to nothing that lasted.
    void Truncate(std::u16string_view path, std::size_t size);
    // Takes the target's place when there is one.
    void Rename(std::u16string_view from, std::u16string_view to);
    void Unlink(std::u16string_view path);
    void FlushFolder(std::u16string_view folder);

    std::size_t Operations() const { return ops_.size(); }
    // Visits every state a power cut after the first `done` operations may
    // leave, until visit returns false; returns how many it visited. Only
    // what no flush has covered yet is left to chance, so the count stays
    // bounded by the operations since their folder's or file's last flush.
    // Unflushed operations on the same names are chosen together, and of
    // their choices that leave the same names only the first is visited.
    std::size_t ForEachState(std::size_t done, const std::function<bool(const CrashState&)>& visit) const;
    // The state's files with their bytes.
    DiskState Disk(const CrashState& state) const;
    // The operations up to the crash, each with what became of it.
    std::string Describe(const CrashState& state) const;

private:
    enum class Kind { kCreate, kWrite, kFlushFile, kRename, kUnlink, kFlushFolder };
    struct Op {
        Kind kind;
        std::u16string path;  // the folder, for kFlushFolder
        std::u16string to;
        int inode;
        std::string bytes;
    };
    bool IsFolderOperation(const Op& op) const;
    // Whether a later operation before the crash made op j last.
    bool Flushed(std::size_t j, std::size_t done) const;
    int InodeAt(std::u16string_view path);
    void Apply(const Op& op, std::map<std::u16string, int>& names) const;

    std::map<std::u16string, int> initialNames_;
    std::map<int, std::string> data_;  // every byte each file was given, in order
    std::map<int, std::size_t> initialLengths_;
    std::map<std::u16string, int> names_;  // as the pass sees them now
    int nextInode_ = 0;
    std::vector<Op> ops_;
};

}  // namespace dtm::test
