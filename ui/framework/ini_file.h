// An INI file read and written through the system's private-profile functions.
#pragma once

#include <string>
#include <string_view>

namespace dtm::ui {

class TIniFile {
public:
    explicit TIniFile(std::u16string fileName) : fileName_(std::move(fileName)) {}

    // At most 2047 units of the value are read.
    std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view fallback) const;
    int ReadInteger(std::u16string_view section, std::u16string_view key, int fallback) const;
    // Creates the file and the section when they are missing. Throws AppError
    // with the window's text::kCannotWriteSettings when the file cannot be
    // written.
    void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) const;
    void WriteInteger(std::u16string_view section, std::u16string_view key, int value) const;

private:
    std::u16string fileName_;
};

}  // namespace dtm::ui
