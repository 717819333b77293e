#include "core/log_format.h"

namespace dtm {
namespace {

char16_t UnitAt(std::string_view bytes, std::size_t offset) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

void AppendUnit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

std::vector<std::u16string> DecodeLog(std::string_view bytes) { return DecodeLogChecked(bytes).lines; }

DecodedLog DecodeLogChecked(std::string_view bytes) {
    DecodedLog decoded;
    std::size_t offset = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        offset = 2;
    }
    std::vector<std::u16string>& lines = decoded.lines;
    std::u16string line;
    bool open = false;  // a line has begun that no terminator has ended yet
    char16_t previous = 0;
    for (; offset + 1 < bytes.size(); offset += 2) {
        const char16_t unit = UnitAt(bytes, offset);
        if (unit == 0) {
            decoded.complete = false;
            break;
        }
        if (unit == u'\n' && previous == u'\r') {
            // second half of CR LF: the line already ended at the CR
        } else if (unit == u'\r' || unit == u'\n') {
            lines.push_back(std::move(line));
            line.clear();
            open = false;
        } else {
            line += unit;
            open = true;
        }
        previous = unit;
    }
    if ((bytes.size() - offset) % 2 != 0) decoded.complete = false;
    decoded.terminated = !open;
    if (open) lines.push_back(std::move(line));
    return decoded;
}

std::string EncodeLines(const std::vector<std::u16string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) size += 2 * line.size() + 4;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) {
        for (const char16_t unit : line) AppendUnit(out, unit);
        AppendUnit(out, u'\r');
        AppendUnit(out, u'\n');
    }
    return out;
}

std::string EncodeLog(const std::vector<std::u16string>& lines) { return "\xFF\xFE" + EncodeLines(lines); }

}  // namespace dtm
