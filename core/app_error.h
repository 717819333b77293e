// The error object raised by file input and output of the log and the
// settings. From the log it carries a notice, which each front end words;
// the window's own layer raises it with a text already in the window's words.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "core/notice.h"

namespace dtm {

class AppError : public std::exception {
public:
    explicit AppError(Notice notice);
    explicit AppError(std::u16string message);
    // The notice, for an error of the log's; none for a text of the window's.
    const std::optional<Notice>& notice() const noexcept { return notice_; }
    // The window's text; empty for a notice.
    const std::u16string& message() const noexcept { return message_; }
    // The notice's file, for a log (the front ends word the notice); the
    // text, as UTF-8.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::optional<Notice> notice_;
    std::u16string message_;
    std::string utf8_;
};

}  // namespace dtm
