// The installer as a user meets it: msiexec installs it for this user, the
// "Send To" shortcut starts the installed window on a file, the window renames
// it, and msiexec takes the program away again while the rename log and the
// settings stay. Runs in a Wine prefix of its own (run_installer_tests.sh).
#include <windows.h>
#include <msi.h>
#include <commctrl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileops/utf.h"
#include "fileops/win32/wide.h"
#include "program_run.h"
#include "support/bytes.h"
#include "support/child_process.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

// The installer's fixed upgrade code (packaging/dovetailmoss.wxs).
constexpr wchar_t kUpgradeCode[] = L"{1CA342EB-762B-4E90-9AF9-F3BC7448D9CB}";

// A folder of the user's profile, whether or not it exists: Wine's uninstall
// removes the "Send To" folder once it empties it.
std::u16string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return {};
    }
    return win32::FromWide(path) + u"\\";
}

std::u16string Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    if (::GetEnvironmentVariableW(name, value, MAX_PATH) == 0) {
        ADD_FAILURE() << "the environment variable " << ToUtf8(win32::FromWide(name)) << " is not set";
        return {};
    }
    return win32::FromWide(value);
}

// Runs msiexec quietly with one action on a package; its exit code.
int Msiexec(const char16_t* action, const std::u16string& package) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    test::ChildProcess msiexec(win32::FromWide(system) + u"\\msiexec.exe", {action, package, u"/qn"});
    return msiexec.Wait();
}

// The installed products of the upgrade code, with their versions, all
// required to be installed for this user.
std::vector<std::u16string> InstalledVersions() {
    std::vector<std::u16string> versions;
    wchar_t product[39];
    for (DWORD i = 0; ::MsiEnumRelatedProductsW(kUpgradeCode, 0, i, product) == ERROR_SUCCESS; ++i) {
        wchar_t version[64] = {};
        DWORD size = 64;
        const UINT found = ::MsiGetProductInfoExW(product, nullptr, MSIINSTALLCONTEXT_USERUNMANAGED,
                                                   INSTALLPROPERTY_VERSIONSTRING, version, &size);
        EXPECT_EQ(found, static_cast<UINT>(ERROR_SUCCESS)) << "not installed for this user: " << ToUtf8(win32::FromWide(product));
        versions.push_back(win32::FromWide(version));
    }
    return versions;
}

struct Shortcut {
    std::u16string target, workingFolder;
};

// Reads a .lnk as Explorer does, through the shell's own link object.
Shortcut ReadShortcut(const std::u16string& lnk) {
    Shortcut read;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link)))) {
        ADD_FAILURE() << "no shell link object";
        return read;
    }
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(win32::Wide(lnk), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) read.target = win32::FromWide(text);
            text[0] = L'\0';
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) read.workingFolder = win32::FromWide(text);
        } else {
            ADD_FAILURE() << "cannot load " << ToUtf8((lnk));
        }
        file->Release();
    }
    link->Release();
    return read;
}

// The file names in the first column of the window's list, read across
// processes through a buffer in the window's own process, as the list view
// writes only into its own memory.
std::vector<std::u16string> ListedNames(HWND window) {
    std::vector<std::u16string> names;
    const HWND list = ::FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    if (!list) {
        ADD_FAILURE() << "the window has no list";
        return names;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    const HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process) {
        ADD_FAILURE() << "cannot open the window's process";
        return names;
    }
    constexpr SIZE_T kChars = 512;
    auto* remote = static_cast<char*>(
        ::VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + kChars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE));
    const auto count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; remote && i < count; ++i) {
        LVITEMW item{};
        item.iSubItem = 0;
        item.cchTextMax = kChars;
        item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof item);
        wchar_t text[kChars] = {};
        ::WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
        ::SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(remote));
        ::ReadProcessMemory(process, remote + sizeof item, text, sizeof text - sizeof(wchar_t), nullptr);
        names.push_back(win32::FromWide(text));
    }
    if (remote) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    ::CloseHandle(process);
    return names;
}

class InstallerTest : public ::testing::Test {
protected:
    const std::u16string package = Environment(L"DTM_MSI");
    const std::u16string version = Environment(L"DTM_VERSION");
    const std::u16string localAppData = ShellFolder(CSIDL_LOCAL_APPDATA);
    const std::u16string programFolder = localAppData + u"Programs\\dovetailmoss\\";
    const std::u16string exe = programFolder + u"dovetailmoss.exe";
    const std::u16string settings = programFolder + u"dovetailmoss.ini";
    // As the installer writes a folder: with the separator at the end.
    const std::u16string logFolder = localAppData + u"dovetailmoss\\";
    const std::u16string log = logFolder + u"dovetailmoss_rename.txt";
    const std::u16string sendTo = ShellFolder(CSIDL_SENDTO) + u"dovetailmoss.lnk";
    const std::u16string startMenu = ShellFolder(CSIDL_PROGRAMS) + u"dovetailmoss.lnk";

    void SetUp() override {
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_FALSE(localAppData.empty());
        ASSERT_NE(sendTo, u"dovetailmoss.lnk");
        ASSERT_NE(startMenu, u"dovetailmoss.lnk");
        ASSERT_TRUE(InstalledVersions().empty()) << "dovetailmoss is installed before the test";
        // What an earlier test's runs left behind, as a user's would be.
        fs::remove(test::FsPath(log));
        fs::remove(test::FsPath(settings));
    }
    void TearDown() override {
        // A test that stopped half-way leaves nothing installed for the next.
        wchar_t product[39];
        while (::MsiEnumRelatedProductsW(kUpgradeCode, 0, 0, product) == ERROR_SUCCESS) {
            ASSERT_EQ(Msiexec(u"/x", win32::FromWide(product)), 0);
        }
        ::CoUninitialize();
    }

    void ExpectShortcutStartsTheWindowInTheLogFolder(const std::u16string& lnk) {
        SCOPED_TRACE(ToUtf8((lnk)));
        ASSERT_TRUE(test::Exists(lnk));
        const Shortcut read = ReadShortcut(lnk);
        EXPECT_EQ(read.target, exe);
        EXPECT_EQ(read.workingFolder, logFolder);
    }
    void ExpectProgramAndShortcutsGone() {
        EXPECT_TRUE(InstalledVersions().empty());
        for (const char16_t* name : {u"dovetailmoss.exe", u"dovetailmoss-cli.exe", u"README.md", u"LICENSE",
                                     u"docs\\window.png"}) {
            EXPECT_FALSE(test::Exists(programFolder + name)) << ToUtf8((programFolder + name));
        }
        EXPECT_FALSE(test::Exists(sendTo));
        EXPECT_FALSE(test::Exists(startMenu));
    }
};

TEST_F(InstallerTest, InstallsForThisUserStartsFromSendToAndUninstallsKeepingTheLog) {
    ASSERT_EQ(Msiexec(u"/i", package), 0);
    EXPECT_EQ(InstalledVersions(), std::vector<std::u16string>{version});
    for (const char16_t* name : {u"dovetailmoss.exe", u"dovetailmoss-cli.exe", u"README.md", u"LICENSE",
                                 u"docs\\window.png", u"docs\\window-144dpi.png"}) {
        EXPECT_TRUE(test::Exists(programFolder + name)) << ToUtf8((programFolder + name));
    }
    EXPECT_TRUE(fs::is_directory(test::FsPath(logFolder)));
    EXPECT_FALSE(test::Exists(log));
    ExpectShortcutStartsTheWindowInTheLogFolder(sendTo);
    ExpectShortcutStartsTheWindowInTheLogFolder(startMenu);

    // "Send To" starts the shortcut's target in its working folder with the
    // selected files as arguments.
    test::TempDir files;
    const std::u16string chosen = files.Path(u"報告 書.pdf");
    test::WriteFile(chosen, "report");
    const Shortcut shortcut = ReadShortcut(sendTo);
    {
        test::ProgramRun run(shortcut.target, shortcut.workingFolder, {chosen});
        EXPECT_EQ(ListedNames(run.Window()), std::vector<std::u16string>{u"報告 書.pdf"});
        run.Press(L"実行");
        EXPECT_TRUE(ListedNames(run.Window()).empty());
        EXPECT_EQ(run.Close(), 0u);
        EXPECT_TRUE(run.boxes->Take().empty());
    }
    ASSERT_TRUE(test::Exists(log));
    const std::string logged = test::ReadFile(log);
    const std::vector<std::u16string> lines = DecodeLog(logged);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], files.folder());
    EXPECT_EQ(lines[1], u"報告 書.pdf");
    EXPECT_FALSE(test::Exists(chosen));
    EXPECT_TRUE(test::Exists(files.Path(lines[2])));
    ASSERT_TRUE(test::Exists(settings));
    const std::string placed = test::ReadFile(settings);

    ASSERT_EQ(Msiexec(u"/x", package), 0);
    ExpectProgramAndShortcutsGone();
    // The user's runs wrote the log and the settings: both stay as they were.
    EXPECT_EQ(test::ReadFile(log), logged);
    EXPECT_EQ(test::ReadFile(settings), placed);
}

TEST_F(InstallerTest, ANewerVersionReplacesTheOlderOneAndLeavesTheLog) {
    ASSERT_EQ(Msiexec(u"/i", Environment(L"DTM_LOWER_MSI")), 0);
    EXPECT_EQ(InstalledVersions(), std::vector<std::u16string>{Environment(L"DTM_LOWER_VERSION")});
    const std::string entry = test::kBom + test::Utf16Le(u"C:\\写真\\\r\nold.jpg\r\ndovetailmoss20261215-093000-00001000.jpg\r\n");
    test::WriteFile(log, entry);

    ASSERT_EQ(Msiexec(u"/i", package), 0);
    EXPECT_EQ(InstalledVersions(), std::vector<std::u16string>{version});
    EXPECT_TRUE(test::Exists(exe));
    ExpectShortcutStartsTheWindowInTheLogFolder(sendTo);
    EXPECT_EQ(test::ReadFile(log), entry);

    // Nothing of the older version holds the program in place: uninstalling
    // this one removes it all, the program's folder with it, as no run left
    // settings there.
    ASSERT_EQ(Msiexec(u"/x", package), 0);
    ExpectProgramAndShortcutsGone();
    EXPECT_FALSE(fs::exists(test::FsPath(programFolder)));
    EXPECT_EQ(test::ReadFile(log), entry);
}

}  // namespace
}  // namespace dtm
