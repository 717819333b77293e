/*
 * Keeps the console program's words as two parallel tables, Japanese and English, and turns a
 * Notice into a finished message. One pointer says which table is in use: ChooseLanguage moves it,
 * and Texts and NoticeText read it at each call. A Notice carries a kind, paths or names and an
 * error, not words, so its language is settled only when NoticeText runs. That function first gets
 * the cause from Reason, then picks the sentence by kind and joins the two. The language should
 * therefore be chosen before the first message is made.
 */
#include "cli/texts.h"

#include "fileops/system_error_text.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm::cli {
namespace {

// Callers pass the values for the %s marks as a plain list, without knowing the language, so a
// sentence here needs the same number of marks, in the same order of meaning, as its twin in
// kEnglish. In waitingForLock the first mark is the holder and the second the folder in both
// tables, although the Japanese grammar differs. Designated initializers must also follow the
// order in which CliTexts declares its members, so a new text goes in at the same place in both
// tables.
const CliTexts kJapanese = {
    .usage = u"使い方:\n"
    u"  dovetailmoss-cli rename [-n] [-k] [-0|--json] FILE...     ファイルの名前を dovetailmoss + 日時 + 拡張子 に変え、記録します\n"
    u"  dovetailmoss-cli restore [-n] [-k] FILE...                変えた名前のファイルを、記録にある元の名前に戻します\n"
    u"  dovetailmoss-cli restore --all [-n]                       記録にあるファイルのうち、見つかるものをすべて元に戻します (新しい記録から)\n"
    u"  dovetailmoss-cli list [--missing] [-0|--json]             記録を一覧にします (フォルダー、元の名前、新しい名前、present/under-old-name/missing)\n"
    u"  dovetailmoss-cli forget [--force] NEWNAME... | --missing  記録を消します (消した記録を list の形式で出力します)\n"
    u"  dovetailmoss-cli -h|--help | -V|--version\n"
    u"\n"
    u"オプション:\n"
    u"  -n, --dry-run     何をするかを表示するだけで、ファイルも記録も変えません\n"
    u"  -k, --keep-going  処理できないファイルがあっても続けます (終了コードは 1)\n"
    u"  --from FILE       処理するファイルを FILE から 1 行に 1 つずつ読みます (- は標準入力)。\n"
    u"                    UTF-8 (先頭の BOM は読み飛ばします)、または FF FE で始まれば UTF-16\n"
    u"  -0, --null        --from の区切りと出力の各欄の終わりを NUL にします。\n"
    u"                    --from の名前は書かれたバイトのとおりに読み、BOM は探しません\n"
    u"  --json            1 行に 1 つの JSON オブジェクトで出力します\n"
    u"  --force           forget: ファイルがあっても記録を消します\n"
    u"  --wait SECONDS    記録を別の dovetailmoss が使用中のとき、最長 SECONDS 秒待ちます\n"
    u"                    (0 は待ちません)。指定がなければ、使用中のあいだ待ち続けます\n"
    u"\n"
    u"記録は作業フォルダーの dovetailmoss_rename.txt で、ウィンドウ版と共有します。\n"
    u"出力では タブ、改行、CR、\\ を \\t \\n \\r \\\\ と書きます。\n"
    u"FILE が - で始まるときは、その前に -- を置いてください。\n"
    u"終了コード: 0 すべて済んだ、1 処理できなかったファイルがある (または出力を書き込めなかった)、2 使い方の誤り。",
    .tryHelp = u"詳しくは 'dovetailmoss-cli --help' を実行してください。",
    .noCommand = u"コマンドを指定してください。",
    .unknownCommand = u"不明なコマンドです: %s",
    .unknownOption = u"不明なオプションです: %s",
    .optionNeedsFile = u"%s にはファイル名を指定してください。",
    .optionNeedsSeconds = u"%s には 0 から 4000000 までの秒数を指定してください。",
    .nullWithJson = u"-0 と --json は同時に指定できません。",
    .noFiles = u"%s にはファイルを指定してください。",
    .allWithFiles = u"restore --all にはファイルを指定できません。",
    .missingWithNames = u"forget --missing には名前を指定できません。",
    .fromWithFiles = u"--from とファイルは同時に指定できません。",
    .noArguments = u"%s には引数を指定できません。",
    .noSuchFile = u"%s: ファイルが見つかりません。",
    .notAFile = u"%s: ファイルではありません。",
    .namedTwice = u"%s: 同じファイルが二度指定されています。",
    .notUtf8 = u"%s: 名前が UTF-8 ではないため記録できません。このファイルはそのままにしました。",
    .folderNotUtf8 = u"%s: フォルダーの名前が UTF-8 ではないため記録できません。このファイルはそのままにしました。",
    .workingFolderUnreadable = u"%s: 作業フォルダーを読めません。%s",
    .nameNotTakenAsWritten = u"%s: 名前かフォルダー名の末尾がピリオドか空白か、名前かフォルダー名に Windows の名前に使えない文字 (\\ / : * ? \" < > | や制御文字) があるため、Windows ではそのままの名前で扱えません。このファイルはそのままにしました。",
    .deviceName = u"%s: 名前が Windows の予約するデバイス名 (CON、NUL、COM1 など) のため、Windows ではそのままの名前で扱えません。このファイルはそのままにしました。",
    .cannotReadList = u"%s: ファイルの一覧を読めません。%s",
    .entryFileMissing = u"%s: ファイルが見つかりません。記録は残しました。",
    .notInLog = u"%s: 記録にありません。",
    .stillPresent = u"%s: ファイルがあるため記録を消しません (消すには --force)。",
    .logReadInPart = u"ファイル %s は一部しか読めませんでした。表示したのは、読めた部分にある %s 件の記録です。",
    .writeError = u"書き込みエラー: %s",
    .progress = u"処理中 %s / %s",
    .waitingForLock = u"%s がフォルダー %s の記録を使い終わるのを待っています...",
    .holderWindow = u"dovetailmoss のウィンドウ (Windows のプロセス %s)",
    .holderConsole = u"別の dovetailmoss-cli (プロセス %s)",
    .holderWindowsConsole = u"別の dovetailmoss-cli (Windows のプロセス %s)",
    .holderUnknown = u"別の dovetailmoss",
    // The window's own words, as it shows them.
    .notices = {
        .cannotOpenFile = text::kCannotOpenFile,
        .cannotCreateFile = text::kCannotCreateFile,
        .cannotWriteFile = u"ファイル \"%s\" に書き込めません。%s",
        .fileLocked = text::kFileLocked,
        .cannotRename = text::kCannotRename,
        .notInLog = text::kNotInLog,
        .damagedLogKept = text::kDamagedLogKept,
        .logBusy = text::kLogBusy,
        .nameNotLoggable = text::kNameNotLoggable,
        .ownFile = text::kOwnFile,
        .logReplaced = text::kLogReplaced,
        .oldNameIsDevice = text::kOldNameIsDevice,
        .folderNotReachable = text::kFolderNotReachable,
        .logTooLarge = text::kLogTooLarge,
        .anotherUsersFile = u"ファイル %s はほかのユーザー (%s) のものです。ほかのユーザーの記録とロックは使わず、そのままにしました"
        u" (どうすればよいかは dovetailmoss-cli(1) の ANOTHER USER'S FILES にあります)",
        .notARegularFile = text::kNotARegularFileText,
        .hardLinked = text::kHardLinkedText,
        .noSafeRename = u"このファイルシステムは、新しい名前にすでにあるファイルを上書きしない名前の変更 (RENAME_NOREPLACE) も、ハードリンクもできません。"
        u"上書きするおそれなしに名前を変えられないため、このファイルはそのままにしました",
    },
};

// Two members are called notInLog and are not interchangeable. The outer one has its own %s for
// the name, while the one under notices has none, because NoticeText puts the path and a colon
// before it. The space that opens cannotRename is needed as well: that text is joined straight to
// the path, so a.txt gives "a.txt cannot be renamed". A \\t in the usage text prints as a
// backslash and a t, which is the escape the output really writes.
const CliTexts kEnglish = {
    .usage = u"Usage:\n"
    u"  dovetailmoss-cli rename [-n] [-k] [-0|--json] FILE...     rename files to dovetailmoss + date-time + extension, and log it\n"
    u"  dovetailmoss-cli restore [-n] [-k] FILE...                give renamed files their logged old names back\n"
    u"  dovetailmoss-cli restore --all [-n]                       restore every logged file that is found (newest first)\n"
    u"  dovetailmoss-cli list [--missing] [-0|--json]             list the log (folder, old name, new name, present/under-old-name/missing)\n"
    u"  dovetailmoss-cli forget [--force] NEWNAME... | --missing  remove entries from the log (printed as list prints them)\n"
    u"  dovetailmoss-cli -h|--help | -V|--version\n"
    u"\n"
    u"Options:\n"
    u"  -n, --dry-run     show what would be done; change no file and write nothing\n"
    u"  -k, --keep-going  go on past files that cannot be handled (exit status 1)\n"
    u"  --from FILE       read the files to handle from FILE, one a line (- for standard input):\n"
    u"                    UTF-8 (a leading byte-order mark is skipped), or UTF-16 after FF FE\n"
    u"  -0, --null        NUL separates --from's names and ends every field of the output;\n"
    u"                    the names are taken as the bytes they are, with no mark looked for\n"
    u"  --json            print one JSON object a line\n"
    u"  --force           forget: remove an entry even while its file is there\n"
    u"  --wait SECONDS    wait at most SECONDS for another dovetailmoss that is using the log\n"
    u"                    (0: do not wait); without it, wait for as long as it uses the log\n"
    u"\n"
    u"The log is dovetailmoss_rename.txt in the working folder, shared with the window.\n"
    u"Output writes tab, newline, CR and \\ as \\t \\n \\r \\\\.\n"
    u"Put -- before a FILE that starts with -.\n"
    u"Exit status: 0 all done, 1 a file could not be handled (or the output could not be written), 2 wrong usage.",
    .tryHelp = u"Try 'dovetailmoss-cli --help'.",
    .noCommand = u"no command given",
    .unknownCommand = u"unknown command: %s",
    .unknownOption = u"unknown option: %s",
    .optionNeedsFile = u"%s needs a file name",
    .optionNeedsSeconds = u"%s needs a whole number of seconds from 0 to 4000000",
    .nullWithJson = u"-0 and --json cannot be used together",
    .noFiles = u"%s needs files",
    .allWithFiles = u"restore --all takes no files",
    .missingWithNames = u"forget --missing takes no names",
    .fromWithFiles = u"--from and files cannot be used together",
    .noArguments = u"%s takes no arguments",
    .noSuchFile = u"%s: no such file",
    .notAFile = u"%s: not a file",
    .namedTwice = u"%s: the same file is named twice",
    .notUtf8 = u"%s: the name is not UTF-8, so the log cannot hold it; the file was left as it is",
    .folderNotUtf8 = u"%s: a folder's name is not UTF-8, so the log cannot hold it; the file was left as it is",
    .workingFolderUnreadable = u"%s: cannot read the working folder: %s",
    .nameNotTakenAsWritten = u"%s: the name or a folder's name ends in a dot or a space, or holds a character no Windows name can hold (\\ / : * ? \" < > | or a control character), which Windows does not take as written; the file was left as it is",
    .deviceName = u"%s: the name is one Windows keeps for a device (CON, NUL, COM1 and the like), which Windows does not take as written; the file was left as it is",
    .cannotReadList = u"%s: cannot read the list of files: %s",
    .entryFileMissing = u"%s: file not found; its entry stays in the log",
    .notInLog = u"%s: not in the log",
    .stillPresent = u"%s: the file is there, so its entry stays (use --force to remove it)",
    .logReadInPart = u"the file %s could be read only in part; the %s entries shown are those of the part read",
    .writeError = u"write error: %s",
    .progress = u"%s of %s",
    .waitingForLock = u"waiting for %s to finish with the log in the folder %s...",
    .holderWindow = u"the dovetailmoss window (Windows process %s)",
    .holderConsole = u"another dovetailmoss-cli (process %s)",
    .holderWindowsConsole = u"another dovetailmoss-cli (Windows process %s)",
    .holderUnknown = u"another dovetailmoss",
    .notices = {
        .cannotOpenFile = u"cannot open the file %s: %s",
        .cannotCreateFile = u"cannot create the file \"%s\": %s",
        .cannotWriteFile = u"cannot write to the file \"%s\": %s",
        .fileLocked = u"the file is locked",
        .cannotRename = u" cannot be renamed",
        .notInLog = u"not in the log; stopping",
        .damagedLogKept = u"the file %s could be read only in part; its original content was kept in the file %s",
        .logBusy = u"the file %s is in use by another dovetailmoss; try again in a moment",
        .nameNotLoggable = u"%s: the name holds a line break or another character the log cannot hold; the file was left as it is",
        .ownFile = u"%s: dovetailmoss keeps its log in this file; the file was left as it is",
        .logReplaced = u"the file %s or its lock file was deleted or replaced while in use; stopping",
        .oldNameIsDevice = u"%s: the logged old name %s is one Windows keeps for a device (CON, NUL, COM1 and the like), so the file cannot be given it back; the file and its entry were left as they are",
        .folderNotReachable = u"%s: the logged folder %s is on a drive this system cannot follow (from Linux only Wine's drive Z:, which is /, "
        u"can be followed); its entry stays in the log",
        .logTooLarge = u"the file %s is too large: there is not enough memory to load or change it; its entries were left as they are",
        .anotherUsersFile = u"the file %s belongs to another user, %s: dovetailmoss uses no other user's log or lock, and left it as it is "
        u"(see ANOTHER USER'S FILES in dovetailmoss-cli(1))",
        .notARegularFile = u"not a regular file (a link, a pipe, a device or the like)",
        .hardLinked = u"the file has another name too (a hard link); writing to it would change the file under that name as well",
        .noSafeRename = u"its file system has neither a rename that refuses to replace an existing file (RENAME_NOREPLACE) nor hard links, "
        u"so it cannot be renamed without the risk of replacing a file that takes the new name meanwhile; the file was left as it is",
    },
};

// Points at one of the two tables above and is not null from the start, so texts asked for before
// ChooseLanguage come out in English. It is a plain pointer without a lock: changing it while
// another thread makes messages would be a data race.
const CliTexts* chosen = &kEnglish;

}  // namespace

// The reference is to the table in use at the time of the call. A caller that keeps it across a
// later ChooseLanguage goes on reading the earlier language; the reference itself stays valid,
// since both tables last as long as the program.
const CliTexts& Texts() { return *chosen; }
// Only the pointer moves, so this can be called again to switch back, and messages already made
// keep their language.
void ChooseLanguage(bool japanese) { chosen = japanese ? &kJapanese : &kEnglish; }
// This and EnglishTexts give a fixed table whatever language is chosen, and leave the choice as it
// is.
const CliTexts& JapaneseTexts() { return kJapanese; }
const CliTexts& EnglishTexts() { return kEnglish; }

namespace {

// The program's own refusal behind a notice in the chosen language, or the
// system's words for its code, asked for here; empty where it has neither.
std::u16string Reason(const Notice& n, const CliTexts::Notices& say) {
    // The program's own refusal is looked at before the system's code: if a notice has both, the
    // refusal's words win and the code is not mentioned. There is no default case, so a compiler
    // that checks switches over enums can point out a refusal added without words here.
    switch (n.refusal) {
    // Leaves the switch rather than the function, so that the system's code below gets its turn.
    case OwnRefusal::kNone: break;
    case OwnRefusal::kNotARegularFile: return std::u16string(say.notARegularFile);
    case OwnRefusal::kHardLinked: return std::u16string(say.hardLinked);
    // Said by a notice of its own, which names the owner.
    case OwnRefusal::kAnotherUsersFile: return {};
    case OwnRefusal::kNoSafeRename: return std::u16string(say.noSafeRename);
    }
    // Code 0 stands for no system error and gives an empty text. NoticeText relies on that
    // emptiness to decide whether a colon and a cause follow the sentence.
    return n.code == 0 ? std::u16string() : SystemErrorText(n.code);
}

}  // namespace

// The kinds fall into two groups. Those that return inside the switch are complete as they stand:
// their sentence either has a mark for the cause or is given without one. Those that break leave
// their sentence in said, and the cause is added after the switch. A new kind has to join one of
// the groups; without a case, said would stay empty and at most a colon and the cause would come
// out.
std::u16string NoticeText(const Notice& n) {
    const CliTexts::Notices& say = chosen->notices;
    // Worked out before the switch for every kind, though some cases, such as kLogBusy and
    // kLogTooLarge, do not put it in their message.
    const std::u16string reason = Reason(n, say);
    // For sentences without a %s of their own. With the path a.txt and the English notInLog it
    // gives "a.txt: not in the log; stopping". A text that already has a mark for the path must go
    // through FormatText instead, or the path would appear twice and the mark would stay unfilled.
    const auto led = [&](std::u16string_view text) { return n.path + u": " + std::u16string(text); };
    std::u16string said;
    switch (n.kind) {
    case NoticeKind::kCannotOpenFile: return FormatText(say.cannotOpenFile, {n.path, reason});
    case NoticeKind::kCannotCreateFile: return FormatText(say.cannotCreateFile, {n.path, reason});
    case NoticeKind::kCannotWriteFile: return FormatText(say.cannotWriteFile, {n.path, reason});
    // What n.other holds depends on the kind: here it is the file in which the damaged log's
    // original content was kept.
    case NoticeKind::kDamagedLogKept: return FormatText(say.damagedLogKept, {n.path, n.other});
    case NoticeKind::kLogBusy: return FormatText(say.logBusy, {n.path});
    case NoticeKind::kLogReplaced: return FormatText(say.logReplaced, {n.path});
    case NoticeKind::kLogTooLarge: return FormatText(say.logTooLarge, {n.path});
    // Here n.other is the owner's name. Reason returns nothing for the matching refusal, because
    // this sentence already tells the cause.
    case NoticeKind::kAnotherUsersFile: return FormatText(say.anotherUsersFile, {n.path, n.other});
    // The window says only that the file is locked; here the system says why.
    case NoticeKind::kFileLocked: return led(reason.empty() ? say.fileLocked : std::u16string_view(reason));
    // No separator is added, so the table's text must bring any space it needs. With the refusal
    // kNoSafeRename the English message becomes "a.txt cannot be renamed: its file system has
    // neither a rename that refuses to replace an existing file" and so on.
    case NoticeKind::kCannotRename: said = n.path + std::u16string(say.cannotRename); break;
    case NoticeKind::kNotInLog: said = led(say.notInLog); break;
    case NoticeKind::kNameNotLoggable: said = FormatText(say.nameNotLoggable, {n.path}); break;
    case NoticeKind::kOwnFile: said = FormatText(say.ownFile, {n.path}); break;
    // Here n.other is the old name from the log, the one that cannot be given back; n.path comes
    // first, as the file the message is about.
    case NoticeKind::kOldNameIsDevice: said = FormatText(say.oldNameIsDevice, {n.path, n.other}); break;
    // For this kind n.other is the folder as the log has it.
    case NoticeKind::kFolderNotReachable: said = FormatText(say.folderNotReachable, {n.path, n.other}); break;
    }
    // Reached only by the kinds that broke out of the switch. The test keeps a message without a
    // cause from ending in a bare colon: an ownFile notice with code 0 and no refusal stays just
    // its sentence, while a code that has words adds them after ": ".
    if (!reason.empty()) said.append(u": ").append(reason);
    return said;
}

}  // namespace dtm::cli
