// Runs a function when the scope it was made in ends, however it ends: the
// end of a state begun by hand (a list view's update, a busy window, a
// wait's notice) that must end on every way out, an exception's too.
#pragma once

#include <utility>

namespace dtm {

template <typename Function>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Function function) : function_(std::move(function)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { function_(); }

private:
    Function function_;
};

}  // namespace dtm
