#include "core/notice.h"

#include "fileops/absolute_path.h"
#include "fileops/file_io.h"

namespace dtm {

Notice FileErrorNotice(const FileError& error, std::u16string_view shown) {
    if (error.refusal() == OwnRefusal::kAnotherUsersFile) {
        return {NoticeKind::kAnotherUsersFile, FullPath(shown), error.owner(), 0, error.refusal()};
    }
    NoticeKind kind = NoticeKind::kCannotWriteFile;
    switch (error.operation()) {
    case FileOperation::kRead: kind = NoticeKind::kCannotOpenFile; break;
    case FileOperation::kCreate: kind = NoticeKind::kCannotCreateFile; break;
    // Each makes its file where it is missing: whether that failed or a
    // write to the file there is for the disk to say.
    case FileOperation::kOpen:
    case FileOperation::kLock:
    case FileOperation::kReplace:
        if (!VersionOf(error.path()).exists) kind = NoticeKind::kCannotCreateFile;
        break;
    default: break;
    }
    return {kind, FullPath(shown), {}, error.code(), error.refusal()};
}

}  // namespace dtm
