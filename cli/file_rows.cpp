#include "cli/file_rows.h"

#include <algorithm>

#include "cli/console.h"
#include "cli/texts.h"
#include "core/user_texts.h"
#include "core/app_error.h"
#include "fileops/absolute_path.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"

namespace dtm::cli {

Intake TakeFiles(const std::vector<Argument>& files) {
    Intake intake;
    std::vector<FileIdentity> taken;
    for (const Argument& file : files) {
        if (!file.encodable) {
            intake.refusal = FormatText(text::kNotUtf8, {file.text});
            break;
        }
        // Empty when a folder on the way (the working folder, or one a link
        // leads to) has a name the log could not hold.
        const std::u16string full = AbsolutePath(file.text);
        if (full.empty()) {
            intake.refusal = FormatText(text::kFolderNotUtf8, {file.text});
            break;
        }
        if (!FileExists(full)) {
            intake.refusal = FormatText(VersionOf(full).exists ? text::kNotAFile : text::kNoSuchFile, {full});
            break;
        }
        // The second rename of one file would find it gone.
        const std::optional<FileIdentity> id = IdentityOf(full);
        if (id && std::find(taken.begin(), taken.end(), *id) != taken.end()) {
            intake.refusal = FormatText(text::kNamedTwice, {full});
            break;
        }
        if (id) taken.push_back(*id);
        intake.rows.push_back({path::Name(full), path::Folder(full)});
    }
    return intake;
}

void FileRows::RemoveFirst() {
    removed_(rows_[next_]);
    ++next_;
}

void Report(std::u16string_view text) { WriteErrorLine(std::u16string(text::kProgram) + u": " + std::u16string(text)); }

void ConsoleMessages::ShowAbout(std::u16string_view text, std::u16string_view path, std::u16string_view reason) {
    if (reason.empty()) {
        Show(text);
        return;
    }
    ++shown_;
    if (progress_) progress_->Clear();
    // The window says only that the file is locked; here the system says why.
    if (text == dtm::text::kFileLocked) {
        Report(std::u16string(path) + u": " + std::u16string(reason));
    } else {
        Report(std::u16string(text) + u": " + std::u16string(reason));
    }
}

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
