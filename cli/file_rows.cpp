#include "cli/file_rows.h"

#include "cli/console.h"
#include "cli/texts.h"
#include "core/app_error.h"
#include "fileops/absolute_path.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"

namespace dtm::cli {
namespace {

// A folder on the way (the working folder, or one a link leads to) whose
// name the system gives as bytes that are not UTF-8 reads with U+FFFD in its
// place, so the path names nothing. Such a folder could not be recorded.
bool Unreadable(std::u16string_view given, std::u16string_view full) {
    constexpr char16_t kReplacement = u'\uFFFD';
    return full.find(kReplacement) != std::u16string_view::npos &&
           given.find(kReplacement) == std::u16string_view::npos;
}

// For a path that names no file.
std::u16string WhyNotAFile(std::u16string_view given, const std::u16string& full) {
    if (Unreadable(given, full)) return FormatText(text::kFolderNotUtf8, {given});
    return FormatText(VersionOf(full).exists ? text::kNotAFile : text::kNoSuchFile, {full});
}

}  // namespace

Intake TakeFiles(const std::vector<Argument>& files) {
    Intake intake;
    for (const Argument& file : files) {
        if (!file.encodable) {
            intake.refusal = FormatText(text::kNotUtf8, {file.text});
            break;
        }
        const std::optional<std::u16string> taken = IntakePath(file.text);
        if (!taken) {
            intake.refusal = FormatText(text::kNameNotTakenAsWritten, {file.text});
            break;
        }
        const std::u16string& full = *taken;
        if (!FileExists(full)) {
            intake.refusal = WhyNotAFile(file.text, full);
            break;
        }
        intake.rows.push_back({path::Name(full), path::Folder(full)});
    }
    return intake;
}

void FileRows::RemoveFirst() {
    removed_(rows_[next_]);
    ++next_;
}

void Report(std::u16string_view text) { WriteErrorLine(std::u16string(text::kProgram) + u": " + std::u16string(text)); }

void ConsoleMessages::Show(std::u16string_view text) {
    ++shown_;
    if (progress_) progress_->Clear();
    if (rows_ && rows_->Count() > 0) {
        const PendingRow row = rows_->First();
        const std::u16string path = row.folder + row.name;
        if (!text.starts_with(path)) {
            Report(path + u": " + std::u16string(text));
            return;
        }
    }
    Report(text);
}

}  // namespace dtm::cli
