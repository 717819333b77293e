#include "core/app_error.h"

#include "fileops/utf.h"

namespace dtm {

AppError::AppError(Notice notice)
    : notice_(std::move(notice)), utf8_(ToUtf8(notice_->system.empty() ? notice_->path : notice_->path + u": " + notice_->system)) {}

AppError::AppError(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

std::u16string FormatText(std::u16string_view pattern, std::initializer_list<std::u16string_view> args) {
    std::u16string out;
    auto arg = args.begin();
    std::size_t at = 0;
    for (;;) {
        const std::size_t hole = pattern.find(u"%s", at);
        if (hole == std::u16string_view::npos || arg == args.end()) break;
        out.append(pattern.substr(at, hole - at)).append(*arg++);
        at = hole + 2;
    }
    out.append(pattern.substr(at));
    return out;
}

}  // namespace dtm
