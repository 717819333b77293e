// File names compared as the file system compares them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dtm {

// Whether two names in one folder name the same file: exactly, unit for
// unit, on POSIX; on Windows without regard to letter case, ordinally, as
// NTFS upper-cases, never by a linguistic comparison that skips characters.
bool SameFileName(std::u16string_view a, std::u16string_view b);
// A key for hashing: names that SameFileName calls equal have equal keys.
std::string FileNameKey(std::u16string_view name);
// The same promise as a number, made without a copy of the name where the
// comparison is exact.
std::size_t FileNameHash(std::u16string_view name);

}  // namespace dtm
