#include "core/rename_log.h"

#include <stdexcept>

#include "core/app_error.h"
#include "core/log_format.h"
#include "core/messages.h"
#include "fileops/fileops.h"
#include "fileops/system.h"

namespace dtm {

void TRenameLog::Delete(int i) {
    if (i < 0 || i >= Count()) throw std::out_of_range("rename log line index");
    lines_.erase(lines_.begin() + i);
}

int TRenameLog::IndexOf(std::u16string_view text) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (SameTextIgnoringCase(lines_[i], text)) return static_cast<int>(i);
    }
    return -1;
}

int TRenameLog::IndexOfNewName(std::u16string_view name) const {
    for (int k = kEntryLines - 1; k < Count(); k += kEntryLines) {
        if (SameTextIgnoringCase(lines_[static_cast<std::size_t>(k)], name)) return k;
    }
    return -1;
}

void TRenameLog::DeleteEntry(int first) {
    if (first < 0 || first % kEntryLines != 0 || first + kEntryLines > Count()) {
        throw std::out_of_range("rename log entry position");
    }
    lines_.erase(lines_.begin() + first, lines_.begin() + first + kEntryLines);
}

void TRenameLog::Load(std::u16string_view fileName) {
    std::string bytes;
    std::u16string error;
    if (ReadWholeFile(fileName, bytes, error) != 0) {
        throw AppError(FormatText(text::kCannotOpenFile, {FullPath(fileName), error}));
    }
    lines_ = DecodeLog(bytes);
}

void TRenameLog::Save(std::u16string_view fileName) const {
    std::u16string error;
    if (ReplaceFileContent(fileName, EncodeLog(lines_), error) != 0) {
        throw AppError(FormatText(text::kCannotCreateFile, {FullPath(fileName), error}));
    }
}

}  // namespace dtm
