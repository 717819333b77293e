#include "cli/output.h"

#include <cstdint>

#include "cli/arguments.h"
#include "cli/console.h"
#include "fileops/path_rules.h"
#include "fileops/unit_words.h"

namespace dtm::cli {
namespace {

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u < 0xE000; }
bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

std::u16string JsonString(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string out = u"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        const bool paired = (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) ||
                            (IsLow(u) && i > 0 && IsHigh(text[i - 1]));
        if (u == u'"' || u == u'\\') {
            out += u'\\';
            out += u;
        } else if (u == u'\n') {
            out += u"\\n";
        } else if (u == u'\r') {
            out += u"\\r";
        } else if (u == u'\t') {
            out += u"\\t";
        } else if (u < 0x20 || (IsSurrogate(u) && !paired)) {
            // A unit no UTF-8 can carry stays exact as an escape.
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
        } else {
            out += u;
        }
    }
    out += u'"';
    return out;
}

// Escaped's text, added at the end of out.
void AppendEscaped(std::u16string& out, std::u16string_view field) {
    // Where the backslash separates folders it is no name's, and stays as it is.
    const bool backslashInNames = path::Separator() != u'\\';
    // Runs without any of the four go out whole. They are looked for a
    // word of four units at a time: a word with no unit below U+000E and no
    // backslash holds none.
    const auto special = [](char16_t u) { return u == u'\t' || u == u'\n' || u == u'\r' || u == u'\\'; };
    std::size_t start = 0;
    for (std::size_t at = 0; at < field.size();) {
        if (at + 4 <= field.size()) {
            const std::uint64_t word = words::At(field.data() + at);
            if (!words::HoldsUnitBelow(word, u'\r' + 1) && !words::HoldsUnit(word, u'\\')) {
                at += 4;
                continue;
            }
        }
        if (!special(field[at])) {
            ++at;
            continue;
        }
        out.append(field.substr(start, at - start));
        switch (field[at]) {
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        default: out += backslashInNames ? u"\\\\" : u"\\"; break;
        }
        start = ++at;
    }
    out.append(field.substr(start));
}

// The record as it goes out, line end included, added to line.
void AppendRecord(std::u16string& line, std::span<const Field> record, OutputForm form) {
    switch (form) {
    case OutputForm::kText:
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) line += u'\t';
            AppendEscaped(line, record[i].second);
        }
        line += u'\n';
        break;
    case OutputForm::kNull:
        for (const auto& field : record) {
            line += field.second;
            line += u'\0';
        }
        break;
    case OutputForm::kJson:
        line += u'{';
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) line += u',';
            line += JsonString(std::u16string(record[i].first.begin(), record[i].first.end()));
            line += u':';
            line += JsonString(record[i].second);
        }
        line += u"}\n";
        break;
    }
}

}  // namespace

OutputForm FormOf(const Options& options) {
    if (options.json) return OutputForm::kJson;
    return options.null ? OutputForm::kNull : OutputForm::kText;
}

std::u16string Escaped(std::u16string_view field) {
    std::u16string out;
    out.reserve(field.size());
    AppendEscaped(out, field);
    return out;
}

std::u16string FormatRecord(std::span<const Field> record, OutputForm form) {
    std::u16string line;
    AppendRecord(line, record, form);
    return line;
}

void WriteRecord(std::span<const Field> record, OutputForm form) {
    static std::u16string line;
    line.clear();
    AppendRecord(line, record, form);
    WriteFormatted(line, form);
}

void WriteRecord(std::initializer_list<Field> record, OutputForm form) {
    WriteRecord(std::span<const Field>(record.begin(), record.size()), form);
}

void WriteRenameRecord(std::u16string_view folder, std::u16string_view name, std::u16string_view newName,
                       OutputForm form) {
    static std::u16string path, newPath;
    if (form != OutputForm::kText) {
        WriteRecord({{"old", path.assign(folder).append(name)}, {"new", newPath.assign(folder).append(newName)}}, form);
        return;
    }
    // Each unit is escaped on its own: a path escaped is its folder escaped
    // and its name escaped, one after the other.
    static std::u16string lastFolder, escapedFolder, line;
    if (folder != lastFolder || escapedFolder.empty()) {
        lastFolder.assign(folder);
        escapedFolder.clear();
        AppendEscaped(escapedFolder, folder);
    }
    line.assign(escapedFolder);
    AppendEscaped(line, name);
    line += u'\t';
    line += escapedFolder;
    AppendEscaped(line, newName);
    WriteOutputLine(line);
}

void WriteFormatted(std::u16string_view text, OutputForm form) {
    if (form == OutputForm::kNull) {
        WriteOutputText(text);
        return;
    }
    // A line of text ends as the platform ends lines.
    text.remove_suffix(1);
    WriteOutputLine(text);
}

}  // namespace dtm::cli
