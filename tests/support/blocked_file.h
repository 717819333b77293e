// Keeps the lock probe from opening a file for as long as the object lives.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dtm::test {

class BlockedFile {
public:
    explicit BlockedFile(std::u16string_view path);
    ~BlockedFile();
    BlockedFile(const BlockedFile&) = delete;
    BlockedFile& operator=(const BlockedFile&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace dtm::test
