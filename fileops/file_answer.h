// What a probe or a shell operation answers: its 0 or 1, as the plain
// routines give it, together with why a 1 came back, where the system said
// (its code, or a refusal of the program's own). The reason travels with
// the answer, so no one asks for it afterwards.
#pragma once

#include "fileops/file_error.h"

namespace dtm {

struct [[nodiscard]] FileAnswer {
    int answer = 0;
    // Empty for a 0, and for a 1 the system gave no reason for.
    FileError failure;
};

}  // namespace dtm
