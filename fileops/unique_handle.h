// A move-only owner of a handle of the system's, defined by its traits: the
// handle's type, its invalid value and its close function.
#pragma once

#include <type_traits>
#include <utility>

namespace dtm {

template <typename Traits>
class UniqueHandle {
public:
    using Type = typename Traits::Type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Type handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Type get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }
    // Ownership passes to the caller.
    Type release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    void reset(Type handle = Traits::Invalid()) noexcept {
        if (handle_ != Traits::Invalid()) Traits::Close(handle_);
        handle_ = handle;
    }
    // Closes now and says whether the system closed it cleanly: a close can
    // be the first to report a write that failed. A close that reports
    // nothing counts as clean.
    bool Close() noexcept {
        if (!*this) return false;
        if constexpr (std::is_void_v<decltype(Traits::Close(handle_))>) {
            Traits::Close(release());
            return true;
        } else {
            return Traits::Close(release());
        }
    }

private:
    Type handle_ = Traits::Invalid();
};

}  // namespace dtm
