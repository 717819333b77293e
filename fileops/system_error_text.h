// The system's own words for what went wrong.
#pragma once

#include <string>

namespace dtm {

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);

// Why a file the program keeps for itself is refused when a link, a pipe, a
// device or the like stands in its place.
inline std::u16string NotARegularFileText() { return u"通常のファイルではありません (リンク、パイプ、デバイスなど)"; }

// Why the log or its lock is refused when the file has another name too (a
// hard link): writing to it would change the file under that other name.
inline std::u16string HardLinkedText() {
    return u"ほかの名前 (ハードリンク) もあるファイルです。書き込むと、その名前のファイルも変わります";
}

}  // namespace dtm
