/*
 * Joins the program's name and the message first, so WriteErrorLine gets them as one line.
 */
#include "cli/report.h"

#include <string>

#include "cli/console.h"
#include "cli/texts.h"

namespace dtm::cli {

void Report(std::u16string_view text) { WriteErrorLine(std::u16string(kProgram) + u": " + std::u16string(text)); }

}  // namespace dtm::cli
