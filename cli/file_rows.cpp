#include "cli/file_rows.h"

#include <set>
#include <utility>

#include "cli/console.h"
#include "cli/texts.h"
#include "core/user_texts.h"
#include "core/app_error.h"
#include "fileops/absolute_path.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"

namespace dtm::cli {

namespace {

using Taken = std::set<std::pair<unsigned long long, unsigned long long>>;

// Why the file cannot be a row; empty when it can.
std::u16string Refusal(const Argument& file, PathIntake& paths, std::u16string& full, Taken& taken) {
    const CliTexts& say = Texts();
    if (!file.encodable) return FormatText(say.notUtf8, {file.text});
    const std::optional<std::u16string> intake = paths.Take(file.text);
    if (!intake) return FormatText(say.nameNotTakenAsWritten, {file.text});
    // Empty when a folder on the way (the working folder, or one a link
    // leads to) has a name the log could not hold.
    full = *intake;
    if (full.empty()) return FormatText(say.folderNotUtf8, {file.text});
    if (!FileExists(full)) return FormatText(VersionOf(full).exists ? say.notAFile : say.noSuchFile, {full});
    // The second rename of one file would find it gone.
    const std::optional<FileIdentity> id = IdentityOf(full);
    if (id && !taken.emplace(id->volume, id->file).second) return FormatText(say.namedTwice, {full});
    return {};
}

}  // namespace

Intake TakeFiles(const std::vector<Argument>& files, bool keepGoing) {
    Intake intake;
    PathIntake paths;
    Taken taken;
    for (const Argument& file : files) {
        std::u16string full;
        std::u16string refusal = Refusal(file, paths, full, taken);
        if (!refusal.empty()) {
            intake.refusals.push_back(std::move(refusal));
            if (!keepGoing) break;
            continue;
        }
        intake.rows.push_back({path::Name(full), path::Folder(full)});
    }
    return intake;
}

void FileRows::RemoveFirst() {
    if (events_.each) events_.each();
    ++next_;
}

void FileRows::Renamed(std::u16string_view newName) {
    if (events_.renamed) events_.renamed(rows_[next_], newName);
    RemoveFirst();
}

void FileRows::Restored(std::u16string_view target) {
    if (events_.restored) events_.restored(rows_[next_], target);
    RemoveFirst();
}

void Report(std::u16string_view text) {
    WriteErrorLine(std::u16string(kProgram) + u": " + InUserLanguage(text));
}

void ConsoleMessages::Said(std::u16string_view text) {
    ++shown_;
    if (progress_) progress_->Clear();
    Report(text);
}

void ConsoleMessages::ShowAbout(std::u16string_view text, std::u16string_view path, std::u16string_view reason) {
    // The window says only that the file is locked; here the system says why.
    const bool locked = text == dtm::text::kFileLocked && !reason.empty();
    std::u16string said = locked ? std::u16string(reason) : InUserLanguage(text);
    if (!reason.empty() && !locked) said += u": " + std::u16string(reason);
    if (!said.starts_with(path)) said = std::u16string(path) + u": " + said;
    Said(said);
}

void ConsoleMessages::Show(std::u16string_view text) { Said(text); }

}  // namespace dtm::cli
