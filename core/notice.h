// What the passes and the log have to tell the user, as data: a kind from a
// closed set and its values. Each front end words a notice itself (the
// window in its own texts, the console program in the user's language), so
// nothing here is a sentence, and a kind added is a compile error in every
// front end that does not word it yet (the build makes an unhandled case of
// a switch an error).
#pragma once

#include <string>
#include <string_view>

#include "fileops/file_error.h"

namespace dtm {

// Each kind with the values its notice carries: path, then other where it
// has one.
enum class NoticeKind : unsigned char {
    kCannotOpenFile,      // a read failed: the file
    kCannotCreateFile,    // a file could not be made: the file
    kCannotWriteFile,     // a write, a lock or a flush of a file that is there failed: the file
    kFileLocked,          // a file the pass cannot rename now: the file
    kCannotRename,        // a rename or restore that failed: the file
    kNotInLog,            // a file dropped for restoring whose name the log does not know
    kDamagedLogKept,      // the log, and where its original bytes were kept (other)
    kLogBusy,             // the log, held by another copy past the wait
    kNameNotLoggable,     // a file whose name or folder the log cannot hold
    kOwnFile,             // one of the files the log lives by
    kLogReplaced,         // the log, or its lock, deleted or replaced while in use
    kOldNameIsDevice,     // the file, and its logged old name (other), a device's name
    kFolderNotReachable,  // the entry's logged path, and its logged folder (other)
    kLogTooLarge,         // the log, which memory cannot hold
    kAnotherUsersFile,    // the log or its lock, and the user it belongs to (other)
};

struct Notice {
    NoticeKind kind;
    // The file the notice is about, as the user named it or in full.
    std::u16string path = {};
    // The kind's second value (see NoticeKind); empty for the others.
    std::u16string other = {};
    // The system's code for the failure behind it (errno, GetLastError); 0
    // where there is none.
    unsigned long code = 0;
    // Where the failure is a refusal of the program's own, which; the owner
    // of another user's file is the kind's second value.
    OwnRefusal refusal = OwnRefusal::kNone;
};

// A file operation that failed: "cannot open" for a read, "cannot create"
// for a file that could not be made, "cannot write" for one that is there
// (its lock or the log, opened or replaced where it stands), naming shown
// in full (the file the operation served, as the log when what failed was
// the flush of its folder).
Notice FileErrorNotice(const FileError& error, std::u16string_view shown);
inline Notice FileErrorNotice(const FileError& error) { return FileErrorNotice(error, error.path()); }

}  // namespace dtm
