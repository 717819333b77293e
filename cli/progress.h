// How far a long batch has got, as one status line redrawn in place. A
// batch that is over within a moment shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/pacer.h"
#include "core/seams.h"

namespace dtm::cli {

class Progress {
public:
    static constexpr std::uint32_t kDelayMs = 500;     // before the line first shows
    static constexpr std::uint32_t kIntervalMs = 100;  // between redraws

    // write receives the text for the terminal; without one nothing shows.
    Progress(std::size_t total, Clock& clock, std::function<void(std::u16string_view)> write);
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One more file is done.
    void Step();
    // Takes the line off the terminal, so that other text starts on a clean
    // line; it shows again at the next redraw.
    void Clear() noexcept;

private:
    std::size_t total_;
    std::size_t done_ = 0;
    std::function<void(std::u16string_view)> write_;
    Pacer pacer_;
    bool drawn_ = false;
    std::size_t width_ = 0;  // of the line on the terminal, in columns
};

}  // namespace dtm::cli
