#include "core/log_view.h"

#include <string>
#include <utility>

#include "core/log_format.h"
#include "core/rename_log_file.h"

namespace dtm {

FileError LogView::Read(std::u16string_view fileName) {
    log_.Clear();
    whole_ = true;
    const std::u16string name(fileName);
    if (!VersionOf(name).exists) return {};
    // Read straight into units, as the log itself reads: a large log's text
    // is then never held twice.
    std::u16string units;
    std::size_t size = 0;
    if (const FileError error = ReadWholeFile(name, units, size, RenameLogFile::MaxLogFileBytes())) return error;
    LogText text = DecodeLogText(units, size);
    whole_ = text.complete;
    log_.Assign(std::move(text));
    // An entry cut short at its end is shown with what it has; one cut by
    // the damage is not an entry of the log's.
    while (whole_ && log_.Count() % TRenameLog::kEntryLines != 0) log_.Add(u"");
    return {};
}

}  // namespace dtm
