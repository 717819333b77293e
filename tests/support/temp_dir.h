// A real temporary folder for a test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dtm::test {

class TempDir {
public:
    TempDir();
    // In parent rather than the system's temporary folder.
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The folder as the program writes it: ending with the separator.
    std::u16string folder() const;
    std::u16string Path(std::u16string_view name) const { return folder() + std::u16string(name); }

private:
    std::filesystem::path root_;
};

std::filesystem::path FsPath(std::u16string_view path);
void WriteFile(std::u16string_view path, std::string_view bytes);
std::string ReadFile(std::u16string_view path);
bool Exists(std::u16string_view path);

}  // namespace dtm::test
