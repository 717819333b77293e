// Whether the new names a rename pass gives are taken on the disk, where it
// must look for them there (the Windows shell's rename may put a file in the
// place of another one under its new name).
//
// A look for a name that is not there costs Wine a read of the whole folder
// (its case-insensitive look-up), about 0.25 ms in a folder of 1,000 files,
// while one listing of that folder costs about twenty such looks. So once
// the names of a group have been looked for one by one a number of times in
// one folder, the rest of the group's names there are looked for in one
// listing of it, where the looks made so far have cost more than listing
// would: both costs are measured as the pass goes, as on NTFS a look costs
// little whatever the folder's size and a listing of a large folder a lot.
//
// A listing is only as recent as the moment it was read, and a group's
// renames come after all of its entries are flushed. So just before the
// renames each of the group's names is looked for again (TakenNow): a
// listed folder is listed anew, once for all of its names, any other name
// looked for on its own. No name waits longer between its last look and
// its rename than it did when each was looked for once as its entry was
// made: that look came before the rest of the group was planned and
// flushed, this one after.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/file_operations.h"

namespace dtm {

class NewNameLooks {
public:
    explicit NewNameLooks(FileOperations& files) : files_(files) {}

    // A new group's names are about to be looked for: what the last
    // group's listings said is dropped.
    void StartGroup() { folders_.clear(); }
    // Whether name is taken in folder (which ends with its delimiter), as
    // the group's entries are made; left is how many more names the group
    // may ask for after this one.
    bool Taken(std::u16string_view folder, std::u16string_view name, std::size_t left);
    // The same, just before the group's renames.
    bool TakenNow(std::u16string_view folder, std::u16string_view name);

private:
    // What is known of one folder during a group.
    struct Folder {
        std::u16string path;
        std::size_t looks = 0;        // names looked for on their own
        enum class Listing { kNone, kRead, kFailed } listing = Listing::kNone;
        bool readAgain = false;       // listed anew before the renames
        // The listing's names by FileNameHash: two names with one hash only
        // make a free name look taken, and another stamp is tried. Long
        // names only: a new name, whose prefix alone has twelve letters, is
        // never one that a short (8.3) name could be.
        std::unordered_set<std::size_t> names = {};
    };
    Folder& FolderOf(std::u16string_view path);
    bool Look(std::u16string_view folder, std::u16string_view name);
    void List(Folder& folder);

    FileOperations& files_;
    std::vector<Folder> folders_;
    double lookMs_ = 0;        // a look's mean cost so far
    std::size_t looksTimed_ = 0;
    double listingMs_ = -1;    // the last listing's cost; none made yet
};

}  // namespace dtm
