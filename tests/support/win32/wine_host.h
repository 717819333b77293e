// The host beside Wine, for the tests that meet it: the Unix path a Windows
// path names, and files the host makes under names Windows cannot hold.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fileops/utf.h"
#include "support/temp_dir.h"

namespace dtm::test {

// Wine's export: a path on one of its drives as the Unix path it names, in
// memory of the process heap. Absent on Windows itself.
using UnixFileName = char*(CDECL*)(const WCHAR*);

inline UnixFileName WineUnixFileName() {
    return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

inline std::string UnixPath(const std::u16string& path) {
    char* unix = WineUnixFileName()(reinterpret_cast<const WCHAR*>(path.c_str()));
    if (!unix) throw std::runtime_error("Wine has no Unix path for " + ToUtf8(path));
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

// Text as a shell's printf writes it back byte for byte: every byte in octal.
inline std::string OctalEscaped(const std::string& bytes) {
    std::string escaped;
    for (const unsigned char c : bytes) {
        const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                               static_cast<char>('0' + (c & 7)), '\0'};
        escaped += digits;
    }
    return escaped;
}

// Runs shell commands on the host, in folder (a Unix path), as a native
// program beside this one. Wine starts it with no handle to wait on: the
// script says it is over with a file of its own. False when it did not end
// within a minute; why in the test's output.
inline bool RunOnHost(const TempDir& scripts, const std::string& folder, const std::string& commands) {
    static int runs = 0;
    const std::u16string name = u"host" + FromUtf8(std::to_string(++runs));
    const std::string done = UnixPath(scripts.Path(name + u".done"));
    WriteFile(scripts.Path(name + u".sh"),
                    "PATH=/usr/bin:/bin\ncd '" + folder + "' || exit 1\n" + commands + "\n: > '" + done + "'\n");
    std::u16string commandLine = u"/bin/sh " + FromUtf8(UnixPath(scripts.Path(name + u".sh")));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &info)) {
        ADD_FAILURE() << "cannot start the host's shell: error " << ::GetLastError();
        return false;
    }
    if (info.hProcess) ::CloseHandle(info.hProcess);
    if (info.hThread) ::CloseHandle(info.hThread);
    for (int i = 0; i < 3000; ++i) {
        if (Exists(scripts.Path(name + u".done"))) return true;
        ::Sleep(20);
    }
    ADD_FAILURE() << "the host's shell did not end within a minute";
    return false;
}

// Files (and folders, named with a trailing '/') made by the host under
// names no Windows name can hold, each holding "odd"; removed by the host
// when the object goes.
class HostNames {
public:
    HostNames(const TempDir& dir, const std::vector<std::string>& names) : folder_(UnixPath(dir.folder())) {
        std::string commands;
        for (const std::string& name : names) {
            const std::string made = "\"$(printf '" + OctalEscaped(name) + "')\"";
            commands += name.ends_with('/') ? "mkdir " + made + "\n" : "printf odd > " + made + "\n";
            made_.push_back(made);
        }
        made_all_ = RunOnHost(scripts_, folder_, commands);
    }
    HostNames(const HostNames&) = delete;
    HostNames& operator=(const HostNames&) = delete;
    ~HostNames() {
        std::string commands = "rm -rf";
        for (const std::string& made : made_) commands += " " + made;
        if (!made_.empty()) RunOnHost(scripts_, folder_, commands);
    }
    bool Made() const { return made_all_; }

private:
    TempDir scripts_;
    std::string folder_;
    std::vector<std::string> made_;
    bool made_all_ = false;
};

}  // namespace dtm::test
