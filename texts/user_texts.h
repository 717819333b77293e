// The window's texts for what the passes, the log and its settings file
// tell, exactly as the user sees them; the console program's Japanese table
// shares them.
#pragma once

#include <string_view>

namespace dtm::text {

inline constexpr std::u16string_view kCannotOpenFile = u"ファイル %s は開けません。 %s ";
inline constexpr std::u16string_view kCannotCreateFile = u"ファイル \"%s\" を作成できません。%s";
inline constexpr std::u16string_view kAnotherUsersFile =
    u"ファイル %s はほかのユーザー (%s) のものです。ほかのユーザーの記録とロックは使わず、そのままにしました。";
inline constexpr std::u16string_view kFileLocked = u"ファイルがロックされています。";
// Follows the source path directly, without a space.
inline constexpr std::u16string_view kCannotRename = u"をリネームできません";
inline constexpr std::u16string_view kNotInLog = u"メモリー上に保存されていません。中断します";
// The log file and where its original bytes were kept.
inline constexpr std::u16string_view kDamagedLogKept =
    u"ファイル %s は途中までしか読み込めませんでした。元の内容をファイル %s に残しました。";
// Files the log could not give back exactly, or that the program keeps for
// itself; the pass stops before them, as for a locked file.
inline constexpr std::u16string_view kNameNotLoggable =
    u"%s: 名前に改行などの記録できない文字が含まれています。このファイルはそのままにしました。";
inline constexpr std::u16string_view kOwnFile =
    u"%s: dovetailmoss が記録に使うファイルです。このファイルはそのままにしました。";
// A path handed in whose name or a folder's ends in a dot or a space, or
// holds a character no Windows name holds (a Linux name, seen under Wine by
// a short name), which the system would read as another path.
inline constexpr std::u16string_view kNameNotTakenAsWritten =
    u"ファイル %s は、名前かフォルダー名の末尾がピリオドか空白か、名前かフォルダー名に Windows の名前に使えない文字 (\\ / : * ? \" < > | や制御文字) があるため、リネームも復元もできません。リストには加えませんでした。";
// The log or its lock deleted or replaced while this copy held the lock:
// another copy may have taken a lock of its own and changed the log.
inline constexpr std::u16string_view kLogReplaced =
    u"ファイル %s かそのロックファイルが、使用中に削除されたか置き換えられました。中断します。";
// A path handed in whose own name Windows reserves for a device (nul.txt,
// CON, COM1.log), which the system would read as the device, not the file.
inline constexpr std::u16string_view kNameIsDevice =
    u"ファイル %s は、名前が Windows の予約するデバイス名 (CON、NUL、COM1 など) のため、リネームも復元もできません。リストには加えませんでした。";
// A file whose logged old name Windows reserves for a device: the file, then
// that name. Its entry stays.
inline constexpr std::u16string_view kOldNameIsDevice =
    u"%s: 記録にある元の名前 %s は Windows の予約するデバイス名 (CON、NUL、COM1 など) のため、この名前には戻せません。ファイルと記録はそのままにしました。";
// The log file when memory ran out while it was loaded or changed: in the
// 32-bit build, which the 64-bit build can load it in; in the 64-bit build.
// The file is replaced only whole, so its entries stay as they were.
inline constexpr std::u16string_view kLogTooLargeFor32Bit =
    u"ファイル %s は大きすぎて、この 32 ビット版の dovetailmoss ではメモリーが足りず、読み込むことも変えることもできません。64 ビット版の dovetailmoss なら読み込めます。ファイルの記録はそのままです。";
inline constexpr std::u16string_view kLogTooLarge =
    u"ファイル %s は大きすぎて、メモリーが足りず、読み込むことも変えることもできません。ファイルの記録はそのままです。";
// An entry whose logged folder lies where this system cannot follow it (a
// Windows drive seen from Linux): the entry's logged path, then its folder.
inline constexpr std::u16string_view kFolderNotReachable =
    u"%s: 記録のフォルダー %s は、このシステムからはたどれないドライブにあります (Linux からは Wine のドライブ Z: (/) だけをたどれます)。記録は残しました。";
// The window's settings file, which it could not write.
inline constexpr std::u16string_view kCannotWriteSettings = u"%s に書き込めません";
inline constexpr std::u16string_view kLogBusy =
    u"ファイル %s は別の dovetailmoss が使用中です。しばらくしてからもう一度お試しください。";

// The program's own refusals of a file (OwnRefusal), said where the system's
// words would be.
inline constexpr std::u16string_view kNotARegularFileText = u"通常のファイルではありません (リンク、パイプ、デバイスなど)";
// Followed by the owner's name.
inline constexpr std::u16string_view kAnotherUsersFileText = u"ほかのユーザーのファイルです。所有者: ";
inline constexpr std::u16string_view kHardLinkedText =
    u"ほかの名前 (ハードリンク) もあるファイルです。書き込むと、その名前のファイルも変わります";
inline constexpr std::u16string_view kNoSafeRenameText =
    u"このファイルシステムでは、新しい名前のファイルを上書きするおそれなしに名前を変えられません";

// The window's caption during a pass, once progress is drawn: the title,
// then files done and files in all.
inline constexpr std::u16string_view kProgressCaption = u"%s - 処理中 %s / %s";
// The caption while another copy of the program holds the log's lock.
inline constexpr std::u16string_view kWaitingCaption = u"%s - 待機中 (別の dovetailmoss がログを使用中です)";
// The same where the lock file says which copy holds it: its words in the
// place of "別の dovetailmoss", each with its process id.
inline constexpr std::u16string_view kWaitingForCaption = u"%s - 待機中 (%s がログを使用中です)";
inline constexpr std::u16string_view kHolderWindow = u"別の dovetailmoss (プロセス ID %s)";
inline constexpr std::u16string_view kHolderConsole = u"dovetailmoss-cli (プロセス ID %s)";
inline constexpr std::u16string_view kHolderNativeConsole = u"Linux の dovetailmoss-cli (プロセス ID %s)";

}  // namespace dtm::text
