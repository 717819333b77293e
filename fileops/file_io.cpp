#include "fileops/file_io.h"

#include "fileops/new_file.h"
#include "fileops/temporary_name.h"

namespace dtm {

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
