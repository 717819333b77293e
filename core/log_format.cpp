#include "core/log_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "fileops/unit_words.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

char16_t UnitAt(std::string_view bytes, std::size_t offset) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// count units from bytes[offset]: one copy where the host is little-endian too.
std::u16string UnitsAt(std::string_view bytes, std::size_t offset, std::size_t count) {
    std::u16string units(count, u'\0');
    if constexpr (kLittleEndian) {
        std::memcpy(units.data(), bytes.data() + offset, 2 * count);
    } else {
        for (std::size_t i = 0; i < count; ++i) units[i] = UnitAt(bytes, offset + 2 * i);
    }
    return units;
}

// Writes the units as UTF-16LE at out and returns the end.
char* PutUnits(char* out, std::u16string_view units) {
    if constexpr (kLittleEndian) {
        std::memcpy(out, units.data(), 2 * units.size());
        return out + 2 * units.size();
    }
    for (const char16_t unit : units) {
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    }
    return out;
}

// Cuts units[from, end) into lines. Units above CR are never terminators:
// a word of four units none of which is at most CR is passed over whole.
void CutLines(LogText& decoded, std::size_t from, std::size_t end) {
    const std::u16string& units = decoded.units;
    // Room that is never used costs no memory the system has to find.
    decoded.lines.reserve((end - from) / 16);
    // One pass: each line is cut out when its terminator is reached.
    std::size_t at = from;
    while (at < end) {
        std::size_t stop = at;
        while (stop < end) {
            // Eight units a turn through the body of a line, then four.
            if (stop + 8 <= end && !words::HoldsUnitBelow(words::At(units.data() + stop), u'\r' + 1) &&
                !words::HoldsUnitBelow(words::At(units.data() + stop + 4), u'\r' + 1)) {
                stop += 8;
                continue;
            }
            if (stop + 4 <= end && !words::HoldsUnitBelow(words::At(units.data() + stop), u'\r' + 1)) {
                stop += 4;
                continue;
            }
            const char16_t unit = units[stop];
            if (unit <= u'\r' && (unit == u'\r' || unit == u'\n' || unit == 0)) break;
            ++stop;
        }
        const char16_t terminator = stop < end ? units[stop] : 0;
        if (terminator == 0) {
            if (stop != end) decoded.complete = false;
            if (stop != at) {
                decoded.lines.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(stop - at)});
                decoded.terminated = false;
            }
            break;
        }
        decoded.lines.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(stop - at)});
        // CR LF ends one line, not two.
        at = stop + 1;
        if (terminator == u'\r' && at < end && units[at] == u'\n') ++at;
    }
}

}  // namespace

std::u16string Utf16LeUnits(std::string_view bytes) { return UnitsAt(bytes, 0, bytes.size() / 2); }

LogText DecodeLogText(std::string_view bytes) {
    LogText decoded;
    std::size_t offset = 0;
    const bool utf16Mark = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (utf16Mark) {
        offset = 2;
        if ((bytes.size() - offset) % 2 != 0) decoded.complete = false;  // an odd last byte
        decoded.units = UnitsAt(bytes, offset, (bytes.size() - offset) / 2);
    } else {
        const bool noZero = !bytes.empty() && bytes.find('\0') == std::string_view::npos;
        std::string_view text = bytes;
        if (noZero && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        if (noZero && FromUtf8Exactly(text, decoded.units)) {
            decoded.fromUtf8 = true;
        } else {
            // Bytes that are neither a log's UTF-16 nor UTF-8 count as damaged.
            if (noZero || bytes.size() % 2 != 0) decoded.complete = false;
            decoded.units = UnitsAt(bytes, 0, bytes.size() / 2);
        }
    }
    CutLines(decoded, 0, decoded.units.size());
    return decoded;
}

LogText DecodeLogText(std::u16string& units, std::size_t bytes) {
    const bool utf16Mark = kLittleEndian && bytes >= 2 && units[0] == 0xFEFF;
    if (!utf16Mark) return DecodeLogText(std::string_view(reinterpret_cast<const char*>(units.data()), bytes));
    // The text stays where it was read: the mark, and an odd last byte,
    // stay before and after the lines.
    LogText decoded;
    decoded.units = std::move(units);
    if (bytes % 2 != 0) decoded.complete = false;
    CutLines(decoded, 1, bytes / 2);
    if (!decoded.complete) units = decoded.units;
    return decoded;
}

void AppendLine(std::string& out, std::u16string_view line) {
    const std::size_t at = out.size();
    out.resize(at + 2 * line.size() + 4);
    PutUnits(PutUnits(out.data() + at, line), u"\r\n");
}

LogWriter::LogWriter(const PieceWriter& write) : write_(write), buffer_(kPieceBytes, '\0') { Put(u"\uFEFF"); }

void LogWriter::Line(std::u16string_view line) {
    if (buffer_.size() - used_ >= 2 * line.size() + 4) {
        // Most lines fit whole.
        char* const end = PutUnits(PutUnits(buffer_.data() + used_, line), u"\r\n");
        used_ = static_cast<std::size_t>(end - buffer_.data());
        return;
    }
    Put(line);
    Put(u"\r\n");
}

void LogWriter::Put(std::u16string_view units) {
    // The buffer's size and every write into it are whole units.
    while (!units.empty()) {
        if (used_ == buffer_.size()) HandOver();
        const std::size_t count = std::min(units.size(), (buffer_.size() - used_) / 2);
        PutUnits(buffer_.data() + used_, units.substr(0, count));
        used_ += 2 * count;
        units.remove_prefix(count);
    }
}

void LogWriter::HandOver() {
    if (!error_ && used_ > 0) error_ = write_(std::string_view(buffer_.data(), used_));
    used_ = 0;
}

FileError LogWriter::Finish() {
    HandOver();
    return std::move(error_);
}

}  // namespace dtm
