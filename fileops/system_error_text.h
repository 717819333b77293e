// The system's own words for what went wrong.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);

// The refusals of the program's own that the system has no code for, each
// about one of the files the program keeps for itself (the log, its lock).
// They travel as values: each front end words them in its own language.
enum class OwnRefusal : unsigned char {
    kNone,
    kNotARegularFile,  // a link, a pipe, a device or the like stands in its place
    kHardLinked,       // it has another name too: writing to it would change that file
    kAnotherUsersFile, // it belongs to another user, who could change or empty it
};

// The window's words for them.
inline constexpr std::u16string_view kNotARegularFileText = u"通常のファイルではありません (リンク、パイプ、デバイスなど)";
inline constexpr std::u16string_view kAnotherUsersFileText = u"ほかのユーザーのファイルです。所有者: ";
inline constexpr std::u16string_view kHardLinkedText =
    u"ほかの名前 (ハードリンク) もあるファイルです。書き込むと、その名前のファイルも変わります";

}  // namespace dtm
