// The folder a rename went through last, held open by what makes the
// renames (the core's file operations) and handed to each rename and to the
// look at its outcome: a pass renames many files in one folder, and through
// the handle a folder moved, or replaced by another or by a link, after its
// file was seen cannot send the rename, or the look, elsewhere. Where
// renames go by path alone (Windows) it holds nothing.
#pragma once

#include <memory>

namespace dtm {

class HeldFolder {
public:
    HeldFolder() noexcept;
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // The platform's own; none until a rename holds a folder.
    struct State;
    State* state() const noexcept { return state_.get(); }
    State& Made();

private:
    std::unique_ptr<State> state_;
};

}  // namespace dtm
