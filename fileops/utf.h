// Conversions between the program's UTF-16 text and UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// The same, added at the end of out: a buffer kept from one text to the
// next is allocated once.
void AppendUtf8(std::u16string_view text, std::string& out);
// Malformed sequences become U+FFFD.
std::u16string FromUtf8(std::string_view text);

// The same conversions, exact or not at all: false, with out undefined, for
// an unpaired surrogate or a malformed sequence.
bool ToUtf8Exactly(std::u16string_view text, std::string& out);
bool FromUtf8Exactly(std::string_view text, std::u16string& out);
// The exact conversion written at out, which has room for three bytes a
// unit of text: the end of what was written, or null.
char* ToUtf8ExactlyAt(std::u16string_view text, char* out);

}  // namespace dtm
