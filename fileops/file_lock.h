// The lock that lets one copy of the program at a time change the rename log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dtm {

// An exclusive lock shared by every process that uses the same lock path,
// released when the object goes or the process ends, however it ends. The
// lock file stays, so what it holds outlives its holders.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&&) noexcept = default;
    // Lets go of the lock held before, if any.
    FileLock& operator=(FileLock&&) noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // One try; 0 once the lock is held. On failure busy says whether another
    // holder has it, the one failure worth waiting out, and error holds the
    // system's text.
    int TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error);
    // Waits up to timeoutMs while another holder has the lock; 0 once it is held.
    int Acquire(std::u16string_view lockPath, unsigned timeoutMs, std::u16string& error);
    void Release() noexcept { impl_.reset(); }
    bool held() const noexcept { return impl_ != nullptr; }

    // A value kept in the lock file for the holders that come after: 0 when
    // none was written yet (or the file was made anew).
    unsigned long long ReadToken() const noexcept;
    int WriteToken(unsigned long long token, std::u16string& error) const;

private:
    // The platform's open lock file, there only while the lock is held. It is
    // defined with the platform's code, as is its deleter, which closes the
    // file and so lets the lock go.
    struct Impl;
    struct DeleteImpl {
        void operator()(Impl* impl) const noexcept;
    };
    std::unique_ptr<Impl, DeleteImpl> impl_;
};

}  // namespace dtm
