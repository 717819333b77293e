// Makes a file with a Japanese name in the folder given and finds it again by
// listing the folder. Under Wine that works only where Wine can name the file
// in the Unix file system, which the locale it was started in decides.
//   name_round_trip FOLDER    (FOLDER in ASCII; prints the name it made)
#include <windows.h>

#include <cstdio>
#include <string>

#include "fileops/win32/unique_handle.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: name_round_trip FOLDER\n");
        return 2;
    }
    std::wstring folder;
    for (const char* p = argv[1]; *p; ++p) folder += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    const std::wstring name = L"\u30D5\u30A1\u30A4\u30EB \u540D\u524D.txt";  // ファイル 名前.txt
    const dtm::win32::UniqueFile made(::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!made) {
        std::fprintf(stderr, "name_round_trip: cannot make the file: error %lu\n", ::GetLastError());
        return 1;
    }
    WIN32_FIND_DATAW found;
    const dtm::win32::UniqueFind find(::FindFirstFileW((folder + L"\\*.txt").c_str(), &found));
    if (!find) {
        std::fprintf(stderr, "name_round_trip: the folder lists no file: error %lu\n", ::GetLastError());
        return 1;
    }
    if (found.cFileName != name) {
        std::fprintf(stderr, "name_round_trip: the file is listed under another name:");
        for (const wchar_t* c = found.cFileName; *c; ++c) std::fprintf(stderr, " U+%04X", static_cast<unsigned>(*c));
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::printf("made and found again\n");
    return 0;
}
