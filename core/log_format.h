// The rename log's file format: UTF-16 little-endian text with a byte-order
// mark, every line ended by CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dtm {

// Reads the file's bytes as UTF-16LE whether or not they start with the
// byte-order mark FF FE. CR LF, a lone CR and a lone LF all end a line; text
// after a last terminator makes no extra empty line. Decoding stops at the
// first U+0000 and ignores an odd last byte.
std::vector<std::u16string> DecodeLog(std::string_view bytes);

// The byte-order mark, then every line followed by CR LF.
std::string EncodeLog(const std::vector<std::u16string>& lines);

}  // namespace dtm
