/*
 * Locks one byte of an existing file for the life of the object. Reading and writing stay shared,
 * so other programs can open the file and meet the lock only at that byte.
 */
#include "support/held_byte.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm::test {

struct HeldByte::State {
    win32::UniqueFile file;
};

HeldByte::HeldByte(std::u16string_view path, unsigned long long offset) : state_(std::make_unique<State>()) {
    state_->file.reset(::CreateFileW(win32::Wide(std::u16string(path)), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000002 gives Offset 2 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // A byte already locked fails at once instead of waiting; the throw still closes the file, as
    // state_ is already built.
    if (!state_->file ||
        !::LockFileEx(state_->file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        throw std::runtime_error("cannot lock a byte of a test file: error " + std::to_string(::GetLastError()));
    }
}

// Closing the handle lets go of its lock.
HeldByte::~HeldByte() = default;

}  // namespace dtm::test
