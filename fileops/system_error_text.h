// The system's own words for what went wrong.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);

// The refusals of the program's own that the system has no code for: about
// one of the files the program keeps for itself (the log, its lock), or a
// rename the file system cannot make safely. They travel as values: each
// front end words them in its own language.
enum class OwnRefusal : unsigned char {
    kNone,
    kNotARegularFile,  // a link, a pipe, a device or the like stands in its place
    kHardLinked,       // it has another name too: writing to it would change that file
    kAnotherUsersFile, // it belongs to another user, who could change or empty it
    kNoSafeRename,     // its file system can rename only by replacing a file under the new name
};

// The window's words for them.
inline constexpr std::u16string_view kNotARegularFileText = u"通常のファイルではありません (リンク、パイプ、デバイスなど)";
inline constexpr std::u16string_view kAnotherUsersFileText = u"ほかのユーザーのファイルです。所有者: ";
inline constexpr std::u16string_view kHardLinkedText =
    u"ほかの名前 (ハードリンク) もあるファイルです。書き込むと、その名前のファイルも変わります";
inline constexpr std::u16string_view kNoSafeRenameText =
    u"このファイルシステムでは、新しい名前のファイルを上書きするおそれなしに名前を変えられません";

}  // namespace dtm
