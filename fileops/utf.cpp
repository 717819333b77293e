#include "fileops/utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "fileops/unit_words.h"

namespace dtm {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The bits of a word of four units that are clear where each unit is ASCII.
constexpr std::uint64_t kNotAscii = 0xFF80FF80FF80FF80ULL;
// The bits of eight bytes that are clear where each byte is ASCII.
constexpr std::uint64_t kNotAsciiBytes = 0x8080808080808080ULL;

// Writes c as UTF-8 at out and returns the end.
char* PutUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The four units of a word, all ASCII, as four bytes at out.
void PutAsciiWord(char* out, std::uint64_t word) {
    const std::uint64_t pairs = (word | (word >> 8)) & 0x0000FFFF0000FFFFULL;
    const auto bytes = static_cast<std::uint32_t>(pairs | (pairs >> 16));
    std::memcpy(out, &bytes, sizeof bytes);
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// The text as UTF-8 at start, which has room for three bytes a unit: paths
// go through here on their way to every system call. An unpaired surrogate
// becomes U+FFFD, or with exact makes the conversion fail (null returned in
// place of the end of what was written).
char* Utf8At(std::u16string_view text, char* const start, bool exact) {
    char* at = start;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // Paths are mostly ASCII: each run of it, before and after every
        // other character, is copied eight units a turn while it lasts, then
        // four, the four low bytes of a word moved side by side (in either
        // byte order).
        while (i + 8 <= size) {
            const std::uint64_t first = words::At(text.data() + i);
            const std::uint64_t second = words::At(text.data() + i + 4);
            if (((first | second) & kNotAscii) != 0) break;
            PutAsciiWord(at, first);
            PutAsciiWord(at + 4, second);
            at += 8;
            i += 8;
        }
        while (i + 4 <= size) {
            const std::uint64_t word = words::At(text.data() + i);
            if ((word & kNotAscii) != 0) break;
            PutAsciiWord(at, word);
            at += 4;
            i += 4;
        }
        // The word that held other characters, unit by unit (a pair of
        // units may end past it).
        const std::size_t wordEnd = std::min(size, i + 4);
        while (i < wordEnd) {
            const char16_t u = text[i++];
            if (u < 0x80) {
                *at++ = static_cast<char>(u);
            } else if (IsHigh(u) && i < size && IsLow(text[i])) {
                at = PutUtf8(at, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i] - 0xDC00));
                ++i;
            } else if (IsHigh(u) || IsLow(u)) {
                if (exact) return nullptr;
                at = PutUtf8(at, kReplacement);
            } else {
                at = PutUtf8(at, u);
            }
        }
    }
    return at;
}

// The same at the end of out (out as it was after a failure).
bool Utf8Into(std::u16string_view text, std::string& out, bool exact) {
    const std::size_t kept = out.size();
    // A unit takes at most three bytes; a pair of units four.
    out.resize(kept + 3 * text.size());
    const char* const end = Utf8At(text, out.data() + kept, exact);
    out.resize(end ? static_cast<std::size_t>(end - out.data()) : kept);
    return end != nullptr;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    Utf8Into(text, out, false);
    return out;
}

namespace {

// The text as UTF-16 in out, in place of what it held. A malformed sequence
// becomes U+FFFD, or with exact makes the conversion fail.
bool Utf16Into(std::string_view text, std::u16string& out, bool exact) {
    // No byte makes more than one unit: the units are written in place, in
    // room for as many as there are bytes, which is then cut to what was used.
    out.resize(text.size());
    char16_t* at = out.data();
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, as most paths and lists of them are, eight bytes a turn.
        while (i + 8 <= text.size()) {
            std::uint64_t eight;
            std::memcpy(&eight, text.data() + i, sizeof eight);
            if ((eight & kNotAsciiBytes) != 0) break;
            for (std::size_t k = 0; k < 8; ++k) at[k] = static_cast<unsigned char>(text[i + k]);
            at += 8;
            i += 8;
        }
        // The eight bytes that held others, character by character (the
        // last may end past them).
        const std::size_t wordEnd = std::min(text.size(), i + 8);
        while (i < wordEnd) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            int extra = 0;
            char32_t c = 0;
            char32_t min = 0;
            if (lead < 0x80) {
                *at++ = lead;
                ++i;
                continue;
            }
            if ((lead & 0xE0) == 0xC0) { extra = 1; c = lead & 0x1F; min = 0x80; }
            else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; min = 0x800; }
            else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; min = 0x10000; }
            else {
                if (exact) return false;
                *at++ = char16_t(kReplacement);
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            for (; j <= i + extra; ++j) {
                if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) break;
                c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
            }
            if (j != i + extra + 1 || c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
                if (exact) return false;
                *at++ = char16_t(kReplacement);
                i = j > i + 1 ? j : i + 1;
                continue;
            }
            // Four bytes make a pair of units; fewer make one.
            if (c < 0x10000) {
                *at++ = static_cast<char16_t>(c);
            } else {
                c -= 0x10000;
                *at++ = static_cast<char16_t>(0xD800 + (c >> 10));
                *at++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            }
            i = j;
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return true;
}

}  // namespace

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    Utf16Into(text, out, false);
    return out;
}

void AppendUtf8(std::u16string_view text, std::string& out) { Utf8Into(text, out, false); }

char* ToUtf8ExactlyAt(std::u16string_view text, char* out) { return Utf8At(text, out, true); }

bool ToUtf8Exactly(std::u16string_view text, std::string& out) {
    out.clear();
    return Utf8Into(text, out, true);
}

bool FromUtf8Exactly(std::string_view text, std::u16string& out) { return Utf16Into(text, out, true); }

}  // namespace dtm
