#include "core/notice.h"

#include "fileops/absolute_path.h"

namespace dtm {

Notice FileErrorNotice(const FileError& error, std::u16string_view shown) {
    const NoticeKind kind =
        error.operation() == FileOperation::kRead ? NoticeKind::kCannotOpenFile : NoticeKind::kCannotCreateFile;
    return {kind, FullPath(shown), {}, error.Text(), error.code(), error.refusal()};
}

}  // namespace dtm
