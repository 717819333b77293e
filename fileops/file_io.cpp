#include "fileops/file_io.h"

#include <utility>

#include "fileops/file_reading.h"
#include "fileops/new_file.h"
#include "fileops/temporary_name.h"

namespace dtm {
namespace {

// The whole file into text, a string of bytes or of two-byte units that
// takes the bytes as they lie; size receives how many were read.
template <typename Text>
FileError ReadWholeFileInto(std::u16string_view name, Text& text, std::size_t& size, unsigned long long maxBytes) {
    constexpr std::size_t kUnit = sizeof(typename Text::value_type);
    Text content;
    const auto room = [&content](std::size_t bytes) {
        content.resize((bytes + kUnit - 1) / kUnit);
        // Bytes may be written into any object.
        return reinterpret_cast<char*>(content.data());
    };
    std::size_t done = 0;
    if (FileError error = ReadFileBytes(name, maxBytes, room, done)) return error;
    char* const at = room(done);
    // A last odd byte fills half a unit; the other half is zero.
    if (done % kUnit != 0) at[done] = 0;
    text = std::move(content);
    size = done;
    return {};
}

}  // namespace

FileError ReadWholeFile(std::u16string_view name, std::string& bytes, unsigned long long maxBytes) {
    std::size_t size = 0;
    return ReadWholeFileInto(name, bytes, size, maxBytes);
}

FileError ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes,
                        unsigned long long maxBytes) {
    return ReadWholeFileInto(name, units, bytes, maxBytes);
}

FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content) {
    NewFile temporary(FileOperation::kReplace, name);
    for (int attempt = 0;; ++attempt) {
        FileError error = temporary.Make(TemporaryNameFor(name));
        if (!error) break;
        if (!NewFile::Taken(error) || attempt == 8) return error;
    }
    if (FileError error = content([&](std::string_view piece) { return temporary.Write(piece); })) return error;
    if (FileError error = temporary.Finish()) return error;
    if (FileError error = MoveIntoPlace(temporary.path(), name)) return error;
    temporary.Keep();
    return {};
}

FileError CreateNewFile(std::u16string_view name, std::string_view bytes) {
    NewFile file(FileOperation::kCreate, name);
    FileError error = file.Make(std::u16string(name));
    if (!error) error = file.Write(bytes);
    if (!error) error = file.Finish();
    if (!error) file.Keep();
    return error;
}

}  // namespace dtm
