// The error object raised by file input and output of the log and the
// settings; it carries the text the user is shown.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dtm {

class AppError : public std::exception {
public:
    explicit AppError(std::u16string message);
    const std::u16string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

// Fills each "%s" of the pattern with the next argument, in order.
std::u16string FormatText(std::u16string_view pattern, std::initializer_list<std::u16string_view> args);

}  // namespace dtm
