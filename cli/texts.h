// The console program's own texts. Where the window has words for a case
// (core/user_texts.h) the console program uses those.
#pragma once

#include <string_view>

namespace dtm::cli::text {

inline constexpr std::u16string_view kProgram = u"dovetailmoss-cli";

inline constexpr std::u16string_view kUsage =
    u"使い方:\n"
    u"  dovetailmoss-cli rename FILE...    ファイルの名前を dovetailmoss + 日時 + 拡張子 に変え、記録します\n"
    u"  dovetailmoss-cli restore FILE...   変えた名前のファイルを、記録にある元の名前に戻します\n"
    u"  dovetailmoss-cli restore --all     記録にあるファイルのうち、見つかるものをすべて元に戻します\n"
    u"  dovetailmoss-cli list              記録を一覧にします (フォルダー、元の名前、新しい名前、present/missing)\n"
    u"  dovetailmoss-cli --help | --version\n"
    u"\n"
    u"記録は作業フォルダーの dovetailmoss_rename.txt で、ウィンドウ版と共有します。\n"
    u"FILE が - で始まるときは、その前に -- を置いてください。\n"
    u"終了コード: 0 すべて済んだ、1 処理できなかったファイルがある、2 使い方の誤り。";

// Usage errors; the usage text follows them.
inline constexpr std::u16string_view kUnknownCommand = u"不明なコマンドです: %s";
inline constexpr std::u16string_view kUnknownOption = u"不明なオプションです: %s";
inline constexpr std::u16string_view kNoCommand = u"コマンドを指定してください。";
inline constexpr std::u16string_view kNoFiles = u"%s にはファイルを指定してください。";
inline constexpr std::u16string_view kAllWithFiles = u"restore --all にはファイルを指定できません。";
inline constexpr std::u16string_view kNoArguments = u"%s には引数を指定できません。";

// Files refused before a pass; each ends the command there.
inline constexpr std::u16string_view kNoSuchFile = u"%s: ファイルが見つかりません。";
inline constexpr std::u16string_view kNotAFile = u"%s: ファイルではありません。";
inline constexpr std::u16string_view kNotUtf8 =
    u"%s: 名前が UTF-8 ではないため記録できません。このファイルはそのままにしました。";
inline constexpr std::u16string_view kFolderNotUtf8 =
    u"%s: フォルダーの名前が UTF-8 ではないため記録できません。このファイルはそのままにしました。";
inline constexpr std::u16string_view kNameNotTakenAsWritten =
    u"%s: 名前かフォルダー名の末尾がピリオドか空白のため、Windows ではそのままの名前で扱えません。このファイルはそのままにしました。";

// restore --all: an entry whose file is not in its folder under its new name.
inline constexpr std::u16string_view kEntryFileMissing = u"%s: ファイルが見つかりません。記録は残しました。";

inline constexpr std::u16string_view kPresent = u"present";
inline constexpr std::u16string_view kMissing = u"missing";

// Files done and files in all, on the terminal while a batch runs.
inline constexpr std::u16string_view kProgress = u"処理中 %s / %s";

}  // namespace dtm::cli::text
