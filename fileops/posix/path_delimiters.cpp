/*
 * Makes '/' the sole path delimiter; a backslash stays in names.
 */
#include "fileops/path_rules.h"

namespace dtm::path {

// The view is of a literal, so it never dangles.
std::u16string_view Delimiters() { return u"/"; }

}  // namespace dtm::path
