// A temporary working folder for the console program, with helpers to make
// files in it and to read its output and its rename log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/language.h"
#include "cli/texts.h"
#include "cli_run.h"
#include "core/rename_log.h"
#include "fileops/utf.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"
#include "texts/format_text.h"

namespace dtm::test {

// The texts the program speaks, in the language it will choose: the test
// runs in the environment the program inherits.
inline const cli::CliTexts& ProgramTexts() {
    cli::ChooseLanguage(cli::UserReadsJapanese());
    return cli::Texts();
}

class CliFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::u16string log = dir.Path(kRenameLogFileName);
    const cli::CliTexts& say = ProgramTexts();

    // A text as the program says it, in UTF-8: one of its own filled in, or
    // a notice in its language.
    static std::string Say(std::u16string_view pattern, std::initializer_list<std::u16string_view> values = {}) {
        return ToUtf8(FormatText(pattern, values));
    }
    static std::string Say(const Notice& notice) { return ToUtf8(cli::NoticeText(notice)); }

    CliResult Run(const std::vector<std::string>& args) const { return RunCli(dir.folder(), args); }
    // A file's full path as the program writes it, in UTF-8.
    std::string PathOf(std::u16string_view name) const { return ToUtf8(dir.Path(name)); }
    void Make(std::u16string_view name) const { WriteFile(dir.Path(name), ToUtf8(name)); }
    bool Holds(std::u16string_view name) const { return Exists(dir.Path(name)) && ReadFile(dir.Path(name)) == ToUtf8(name); }
    std::vector<std::u16string> LogLines() const {
        return Exists(log) ? DecodeLog(ReadFile(log)) : std::vector<std::u16string>{};
    }
};

// The lines of an output, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// "a\tb\tc" as its fields.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == '\t') fields.emplace_back();
        else fields.back() += c;
    }
    return fields;
}

}  // namespace dtm::test
