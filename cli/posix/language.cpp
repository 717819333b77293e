/*
 * Judges the user's language by the first non-empty variable alone, so LC_ALL=C outweighs
 * LANG=ja_JP.UTF-8.
 */
#include "cli/language.h"

#include <cstdlib>
#include <string_view>

namespace dtm::cli {

bool UserReadsJapanese() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string_view(value).starts_with("ja");
    }
    return false;
}

}  // namespace dtm::cli
