/*
 * Both constructors convert to UTF-8 from the member already filled, not from the moved-from
 * argument.
 */
#include "core/app_error.h"

#include "fileops/utf.h"

namespace dtm {

AppError::AppError(Notice notice) : notice_(std::move(notice)), utf8_(ToUtf8(notice_->path)) {}

AppError::AppError(std::u16string message) : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

}  // namespace dtm
