/*
 * Words a failed file operation by filling one of two patterns with the full path and the system's
 * text; the one-argument form passes on the error's own path.
 */
#include "core/file_error_report.h"

#include "core/app_error.h"
#include "core/user_texts.h"
#include "fileops/absolute_path.h"

namespace dtm {

std::u16string FileErrorReport(const FileError& error) { return FileErrorReport(error, error.path()); }

std::u16string FileErrorReport(const FileError& error, std::u16string_view shown) {
    const std::u16string_view pattern =
        error.operation() == FileOperation::kRead ? text::kCannotOpenFile : text::kCannotCreateFile;
    return FormatText(pattern, {FullPath(shown), error.Text()});
}

}  // namespace dtm
