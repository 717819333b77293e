// The bytes tests write and expect in files: UTF-16LE text and the
// byte-order mark the rename log starts with.
#pragma once

#include <string>
#include <string_view>

namespace dtm::test {

// The UTF-16LE bytes of the text, without a byte-order mark; also distinct
// file contents made from a name.
inline std::string Utf16Le(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

inline const std::string kBom = "\xFF\xFE";

}  // namespace dtm::test
