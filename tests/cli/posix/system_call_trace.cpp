/*
 * Turns strace's text into a list of calls, in the order of the trace. ReadTrace cuts it into
 * lines and each line into name, arguments and result; DescriptorPath reads the path of a leading
 * descriptor and decodes it through Unquote, as ReadTrace does the quoted arguments. A line
 * without the shape of a finished call is skipped.
 */
#include "posix/system_call_trace.h"

#include <cctype>

namespace dtm::test {
namespace {

// A quoted argument as strace escapes it, from just after its opening quote
// up to its closing one; pos ends after the closing quote.
std::string Unquote(std::string_view line, std::size_t& pos) {
    std::string text;
    while (pos < line.size() && line[pos] != '"') {
        char c = line[pos++];
        if (c == '\\' && pos < line.size()) {
            c = line[pos++];
            switch (c) {
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case 'r': c = '\r'; break;
            case 'v': c = '\v'; break;
            case 'f': c = '\f'; break;
            case 'x': {
                int value = 0;
                for (int i = 0; i < 2 && pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos])); ++i) {
                    value = value * 16 + (std::isdigit(static_cast<unsigned char>(line[pos])) ? line[pos] - '0'
                                                                                            : (line[pos] | 0x20) - 'a' + 10);
                    ++pos;
                }
                c = static_cast<char>(value);
                break;
            }
            default:
                // Octal, up to three digits: \303 gives 3, then 3 * 8 + 0 = 24, then 24 * 8 + 3 =
                // 195. Other characters, such as a backslash or a quote, stand for themselves.
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    for (int i = 0; i < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++i) {
                        value = value * 8 + (line[pos++] - '0');
                    }
                    c = static_cast<char>(value);
                }
            }
        }
        text += c;
    }
    ++pos;
    return text;
}

// "3</a/b>" at pos: the path between the angle brackets, decoded as a
// quoted string is.
std::string DescriptorPath(std::string_view line, std::size_t pos) {
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    // A first argument that is not a number followed by <, such as a quoted path or AT_FDCWD,
    // gives an empty path.
    if (pos >= line.size() || line[pos] != '<') return {};
    // A path may itself hold >, so its end is looked for together with the comma after it, or with
    // the parenthesis where no comma follows.
    const std::size_t end = line.find(">,", pos);
    const std::size_t close = end != std::string_view::npos ? end : line.find(">)", pos);
    if (close == std::string_view::npos) return {};
    std::string quoted(line.substr(pos + 1, close - pos - 1));
    quoted += '"';
    std::size_t at = 0;
    return Unquote(quoted, at);
}

}  // namespace

std::vector<SystemCall> ReadTrace(std::string_view text) {
    std::vector<SystemCall> calls;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // "PID name(arguments) = result"
        // strace pads the PID to a width: the name starts after every space.
        std::size_t pos = line.find(' ');
        // In "12   write(" the name starts at 5, so pos is 4, the last space before it, and the
        // name's length is 10 - 4 - 1 = 5.
        if (pos != std::string_view::npos) pos = line.find_first_not_of(' ', pos) - 1;
        const std::size_t open = line.find('(');
        if (pos == std::string_view::npos || open == std::string_view::npos || open < pos) continue;
        SystemCall call;
        call.name = std::string(line.substr(pos + 1, open - pos - 1));
        call.descriptorPath = DescriptorPath(line, open + 1);
        pos = open + 1;
        // Searched from the end, because a quoted path may hold the same characters.
        std::size_t argumentsEnd = line.rfind(") = ");
        if (argumentsEnd == std::string_view::npos) continue;  // unfinished or resumed: not a call of ours
        while (pos < argumentsEnd) {
            if (line[pos] == '"') {
                ++pos;
                call.strings.push_back(Unquote(line, pos));
            } else {
                call.flags += line[pos++];
            }
        }
        const std::string_view result = line.substr(argumentsEnd + 4);
        // strace writes a failure as -1 with the error's name, and ? where there is no result to
        // show.
        call.succeeded = !result.empty() && result[0] != '-' && result[0] != '?';
        calls.push_back(std::move(call));
    }
    return calls;
}

}  // namespace dtm::test
