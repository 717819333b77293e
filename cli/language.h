// Which language the user reads: Japanese, or else English.
#pragma once

namespace dtm::cli {

// On POSIX the first of LC_ALL, LC_MESSAGES and LANG that is set decides;
// on Windows the user's UI language.
bool UserReadsJapanese();

}  // namespace dtm::cli
