/*
 * Makes a folder with a random name for a test and removes it with its contents on destruction,
 * and gives tests simple file access by UTF-16 path. Making the folder, writing and reading throw
 * on failure, so that a test stops at the cause, while the clean-up ignores errors.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace dtm::test {

namespace fs = std::filesystem;

TempDir::TempDir() : TempDir(fs::temp_directory_path()) {}

TempDir::TempDir(const fs::path& parent) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = parent / ("dtm-test-" + std::to_string(random()));
        // False means that a folder of this name already exists, so another number is tried.
        if (fs::create_directory(candidate)) {
            root_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
    // Errors are dropped because an exception leaving a destructor would end the test program.
    std::error_code ignored;
    // Read-only files would stop the removal on Windows.
    for (auto it = fs::recursive_directory_iterator(root_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

std::u16string TempDir::folder() const {
    std::u16string text = root_.u16string();
    text += static_cast<char16_t>(fs::path::preferred_separator);
    return text;
}

fs::path FsPath(std::u16string_view path) { return fs::path(std::u16string(path)); }

void WriteFile(std::u16string_view path, std::string_view bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed explicitly because the stream's destructor would hide a failed write.
    if (!out.flush()) throw std::runtime_error("cannot write a test file");
}

std::string ReadFile(std::u16string_view path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read a test file");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(std::u16string_view path) {
    // With an error code instead of an exception, a path that cannot be examined counts as
    // missing.
    std::error_code ignored;
    return fs::exists(FsPath(path), ignored);
}

}  // namespace dtm::test
