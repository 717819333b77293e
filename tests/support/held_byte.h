// An exclusive lock on one byte of a file, taken through a handle of its own
// and held for as long as the object lives: what a holder of the log's lock
// on Windows takes for a moment when it looks for copies that wait.
#pragma once

#include <memory>
#include <string_view>

namespace dtm::test {

class HeldByte {
public:
    HeldByte(std::u16string_view path, unsigned long long offset);
    ~HeldByte();
    HeldByte(const HeldByte&) = delete;
    HeldByte& operator=(const HeldByte&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace dtm::test
