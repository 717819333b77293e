// What the file operations make their new files with, whole or not at all.
// The platform's file_io defines the calls; file_io.cpp uses them for both.
#pragma once

#include <string>
#include <string_view>

#include "fileops/file_error.h"
#include "fileops/file_handle.h"

namespace dtm {

// A file made anew, removed again unless it was written whole and kept:
// what a write that failed part-way leaves is never taken for a whole
// file. Its failures name the file the caller asked for.
class NewFile {
public:
    NewFile(FileOperation operation, std::u16string_view name) : operation_(operation), name_(name) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Makes the file, which must not exist yet: whatever stands under a
    // name already taken is left alone.
    FileError Make(std::u16string path);
    // Whether Make failed for a name already taken.
    static bool Taken(const FileError& error) noexcept;
    FileError Write(std::string_view bytes);
    // Waits until the bytes are on the disk, then closes the file.
    FileError Finish();
    void Keep() noexcept { path_.clear(); }
    const std::u16string& path() const noexcept { return path_; }

private:
    FileOperation operation_;
    std::u16string_view name_;
    UniqueFileHandle file_;
    std::u16string path_;  // while the file is this object's to remove
};

// Puts a finished temporary file in the place of name in one step, and
// waits until the new name is on the disk.
FileError MoveIntoPlace(const std::u16string& temporary, std::u16string_view name);

}  // namespace dtm
