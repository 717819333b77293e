// The texts the program shows, exactly as the user sees them.
#pragma once

#include <string_view>

namespace dtm::text {

inline constexpr std::u16string_view kCannotOpenFile = u"ファイル %s は開けません。 %s ";
inline constexpr std::u16string_view kCannotCreateFile = u"ファイル \"%s\" を作成できません。%s";
inline constexpr std::u16string_view kFileLocked = u"ファイルがロックされています。";
// Follows the source path directly, without a space.
inline constexpr std::u16string_view kCannotRename = u"をリネームできません";
inline constexpr std::u16string_view kNotInLog = u"メモリー上に保存されていません。中断します";

}  // namespace dtm::text
