#include "core/new_name_looks.h"

#include <chrono>

#include "fileops/case_folding.h"

namespace dtm {
namespace {

// Names looked for on their own in a folder, per group, before a listing of
// it is weighed against them.
constexpr std::size_t kLooksBeforeListing = 16;

using Timer = std::chrono::steady_clock;

double MsSince(Timer::time_point start) {
    return std::chrono::duration<double, std::milli>(Timer::now() - start).count();
}

}  // namespace

NewNameLooks::Folder& NewNameLooks::FolderOf(std::u16string_view path) {
    for (Folder& folder : folders_) {
        if (folder.path == path) return folder;
    }
    folders_.push_back(Folder{std::u16string(path)});
    return folders_.back();
}

bool NewNameLooks::Look(std::u16string_view folder, std::u16string_view name) {
    const Timer::time_point start = Timer::now();
    std::u16string path(folder);
    path.append(name);
    const bool taken = files_.IsPresent(path);
    ++looksTimed_;
    lookMs_ += (MsSince(start) - lookMs_) / static_cast<double>(looksTimed_);
    return taken;
}

void NewNameLooks::List(Folder& folder) {
    const Timer::time_point start = Timer::now();
    folder.names.clear();
    const bool read = files_.ListFolderNames(folder.path, [&](std::u16string_view name) {
        folder.names.insert(FileNameHash(name));
    });
    folder.listing = read ? Folder::Listing::kRead : Folder::Listing::kFailed;
    listingMs_ = MsSince(start);
}

bool NewNameLooks::Taken(std::u16string_view path, std::u16string_view name, std::size_t left) {
    Folder& folder = FolderOf(path);
    if (folder.listing == Folder::Listing::kNone && folder.looks >= kLooksBeforeListing) {
        // The listing is read twice for the group (again before its
        // renames): it pays where that costs less than the looks it spares.
        // The first one of a pass is read to learn its cost.
        const double looksSpared = lookMs_ * static_cast<double>(left + 1);
        if (listingMs_ < 0 || 2 * listingMs_ < looksSpared) List(folder);
    }
    if (folder.listing == Folder::Listing::kRead) return folder.names.count(FileNameHash(name)) != 0;
    ++folder.looks;
    return Look(path, name);
}

bool NewNameLooks::TakenNow(std::u16string_view path, std::u16string_view name) {
    Folder& folder = FolderOf(path);
    if (folder.listing == Folder::Listing::kRead && !folder.readAgain) {
        folder.readAgain = true;
        List(folder);
    }
    if (folder.listing == Folder::Listing::kRead) return folder.names.count(FileNameHash(name)) != 0;
    return Look(path, name);
}

}  // namespace dtm
