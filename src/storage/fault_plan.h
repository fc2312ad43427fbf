// Tests tell the file layer to fail, or to end the process, at its N-th change of a file: a
// write, a flush, a rename or a removal; and count how often a save was opened and read.
// Without a plan the file layer only does its work.
#pragma once

#include <cstdint>
#include <vector>

namespace kova {

class FaultPlan {
public:
    enum class Action { CountOnly, Fail, EndProcess };
    // What the file layer does with the change it is about to make.
    enum class Step { Go, Fail, EndProcess };

    // The exit status of a process the plan ended.
    static constexpr int EndProcessStatus = 86;

    FaultPlan() = default;  // counts the changes, never interferes
    FaultPlan(Action action, int at) : action_(action), at_(at) {}

    Step Next() {
        ++changes_;
        if (changes_ != at_) return Step::Go;
        return action_ == Action::Fail ? Step::Fail : action_ == Action::EndProcess ? Step::EndProcess : Step::Go;
    }
    int Changes() const { return changes_; }
    // Opens of a save and reads in it, by offset.
    void Opened() { ++opens_; }
    void ReadAt(std::uint64_t offset) { reads_.push_back(offset); }
    int Opens() const { return opens_; }
    const std::vector<std::uint64_t>& Reads() const { return reads_; }

    // Ends the process at once, as a kill would: no destructors, no buffers flushed.
    [[noreturn]] static void EndProcessNow();

private:
    Action action_ = Action::CountOnly;
    int at_ = 0;
    int changes_ = 0;
    int opens_ = 0;
    std::vector<std::uint64_t> reads_;
};

}  // namespace kova
