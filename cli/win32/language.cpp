/*
 * Tells whether the user's Windows display language is Japanese, whatever its regional variant.
 */
#include "cli/language.h"

#include <windows.h>

namespace dtm::cli {

bool UserReadsJapanese() { return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE; }

}  // namespace dtm::cli
