#include "ui/command_line.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm::ui {
namespace {

// CommandLineToArgvW's array is released with LocalFree.
struct ArgvTraits {
    using Type = LPWSTR*;
    static LPWSTR* Invalid() noexcept { return nullptr; }
    static void Close(LPWSTR* argv) noexcept { ::LocalFree(argv); }
};
using UniqueArgv = win32::UniqueHandle<ArgvTraits>;

}  // namespace

std::vector<std::u16string> CommandLineFiles(const wchar_t* commandLine) {
    std::vector<std::u16string> files;
    // An empty command line would give the executable's own path.
    if (commandLine == nullptr || *commandLine == L'\0') return files;
    int count = 0;
    const UniqueArgv argv(::CommandLineToArgvW(commandLine, &count));
    if (!argv) return files;
    for (int i = 1; i < count; ++i) files.push_back(win32::FromWide(argv.get()[i]));
    return files;
}

}  // namespace dtm::ui
