// The platform's half of reading a whole file (see ReadWholeFile): the
// bytes go into a buffer the caller sizes, so that one read can fill text of
// bytes or of UTF-16 units alike.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "fileops/file_error.h"

namespace dtm {

// Makes the buffer hold at least bytes bytes, keeping those already in it,
// and returns where it starts.
using ReadRoom = std::function<char*(std::size_t bytes)>;

// Reads the whole file into room's buffer, refusing other writers while it
// reads and a file larger than maxBytes before anything is read; done
// receives how many bytes were read.
FileError ReadFileBytes(std::u16string_view name, unsigned long long maxBytes, const ReadRoom& room,
                        std::size_t& done);

}  // namespace dtm
