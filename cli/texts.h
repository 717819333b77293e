// The console program's own texts, in each language it speaks. It speaks
// Japanese where the user's language is Japanese and English elsewhere, and
// words the notices of the passes and the log in the same language.
#pragma once

#include <string>
#include <string_view>

#include "core/notice.h"

namespace dtm::cli {

inline constexpr std::u16string_view kProgram = u"dovetailmoss-cli";

struct CliTexts {
    std::u16string_view usage;
    // Wrong usage: one line, then tryHelp.
    std::u16string_view tryHelp;
    std::u16string_view noCommand;
    std::u16string_view unknownCommand;
    std::u16string_view unknownOption;
    std::u16string_view optionNeedsFile;
    std::u16string_view optionNeedsSeconds;
    std::u16string_view nullWithJson;
    std::u16string_view noFiles;
    std::u16string_view allWithFiles;
    std::u16string_view missingWithNames;
    std::u16string_view fromWithFiles;
    std::u16string_view noArguments;
    // Files refused before a pass; each ends the command there (or is
    // skipped with --keep-going).
    std::u16string_view noSuchFile;
    std::u16string_view notAFile;
    std::u16string_view namedTwice;
    std::u16string_view notUtf8;
    std::u16string_view folderNotUtf8;
    // The working folder cannot be had (deleted, say), with the system's words.
    std::u16string_view workingFolderUnreadable;
    std::u16string_view nameNotTakenAsWritten;
    std::u16string_view deviceName;
    std::u16string_view cannotReadList;
    // restore --all: an entry whose file is not in its folder under its new name.
    std::u16string_view entryFileMissing;
    // forget
    std::u16string_view notInLog;
    std::u16string_view stillPresent;
    // list: the log, and how many entries were shown of the part read.
    std::u16string_view logReadInPart;
    // A write to standard output or error failed, with the system's words.
    std::u16string_view writeError;
    // Files done and files in all, on the terminal while a batch runs.
    std::u16string_view progress;
    // Waiting for the log's lock: whom for (one of the holders below), and
    // the log's folder.
    std::u16string_view waitingForLock;
    std::u16string_view holderWindow;       // its Windows process id
    std::u16string_view holderConsole;      // its process id
    std::u16string_view holderWindowsConsole;  // its Windows process id
    std::u16string_view holderUnknown;
    // The notices of the passes and the log, each with its values in the
    // order NoticeKind gives them.
    struct Notices {
        std::u16string_view cannotOpenFile;  // the file, the system's words
        std::u16string_view cannotCreateFile;  // the file, the system's words
        std::u16string_view cannotWriteFile;  // the file, the system's words
        std::u16string_view fileLocked;  // said when the system gives no reason
        std::u16string_view cannotRename;  // follows the file's path directly
        std::u16string_view notInLog;
        std::u16string_view damagedLogKept;
        std::u16string_view logBusy;
        std::u16string_view nameNotLoggable;
        std::u16string_view ownFile;
        std::u16string_view logReplaced;
        std::u16string_view oldNameIsDevice;
        std::u16string_view folderNotReachable;
        std::u16string_view logTooLarge;
        std::u16string_view anotherUsersFile;  // the file, its owner
        // The program's own refusals of its files, said where the system's
        // words would be.
        std::u16string_view notARegularFile;
        std::u16string_view hardLinked;
        // A rename refused: its file system could make it only at the risk
        // of replacing a file under the new name.
        std::u16string_view noSafeRename;
    } notices;
};

// The texts in the user's language, as chosen by ChooseLanguage (English
// until then).
const CliTexts& Texts();
void ChooseLanguage(bool japanese);
const CliTexts& JapaneseTexts();
const CliTexts& EnglishTexts();

// A notice in the chosen language, led by the file it is about; the
// system's reason for a failure, where it gave one, follows (a locked file
// is said in the system's words alone), and so does the program's own
// refusal of one of its files, in the chosen language too.
std::u16string NoticeText(const Notice& notice);

// The states in list's output, in any language.
inline constexpr std::u16string_view kPresent = u"present";
inline constexpr std::u16string_view kMissing = u"missing";
// An entry whose folder this system cannot follow: its file may be there.
inline constexpr std::u16string_view kUnreachable = u"unreachable";
// An entry whose file is under its old name in its folder, not its new one.
inline constexpr std::u16string_view kHome = u"under-old-name";

}  // namespace dtm::cli
