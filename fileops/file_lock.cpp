#include "fileops/file_lock.h"

#include <chrono>
#include <cstdint>

namespace dtm {
namespace {

// The holder's record: a tag, the kind, whose process ids ('W' Windows',
// 'P' POSIX'), two zero bytes, the id, and a check of the rest, each number
// little-endian. A record torn by a read beside its write fails the check.
constexpr unsigned char kHolderTag[4] = {'D', 'T', 'M', 'H'};
constexpr unsigned char kWindowsIds = 'W';
constexpr unsigned char kPosixIds = 'P';

std::uint32_t CheckOf(std::uint32_t pid, unsigned char kind, unsigned char ids) {
    return (pid ^ 0x5A17C0DEu) + (static_cast<std::uint32_t>(kind) << 16) + (static_cast<std::uint32_t>(ids) << 24);
}

void PutWord(unsigned char* at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(word >> (8 * i));
}

std::uint32_t WordAt(const unsigned char* at) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return word;
}

// How many looks a waiter takes for a holder that has not written itself
// in yet (it has only just taken the lock) before it says it waits for one
// it cannot name.
constexpr int kLooksForHolder = 20;

}  // namespace

LockAttempt FileLock::Acquire(std::u16string_view lockPath, unsigned timeoutMs, const std::function<void()>& pause) {
    LockWaitPlan plan;
    plan.timeoutMs = timeoutMs;
    plan.pause = pause;
    return Acquire(lockPath, plan);
}

LockAttempt FileLock::Acquire(std::u16string_view lockPath, const LockWaitPlan& plan) {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    const auto past = [&](unsigned ms) { return std::chrono::steady_clock::now() - start >= milliseconds(ms); };
    // The lock file as this copy waits on it: its mark, and where it reads the holder.
    UniqueFileHandle waiting;
    if (plan.pause && plan.yieldMs > 0) {
        // Those waiting take the lock and then let go of their marks.
        waiting = OpenToWait(lockPath);
        while (MarkedByOthers(waiting) && !past(plan.yieldMs)) plan.pause();
    }
    bool marked = false;
    int looks = 0;
    for (;;) {
        LockAttempt attempt = TryAcquire(lockPath);
        if (attempt.result != LockResult::kBusy || !plan.pause ||
            (plan.timeoutMs != LockWaitPlan::kNoTimeout && past(plan.timeoutMs))) {
            return attempt;
        }
        if (!waiting) waiting = OpenToWait(lockPath);
        // Tried at every look until it is made: the holder's own look for
        // marks can keep it out for a moment.
        if (!marked) marked = MarkWaiting(waiting);
        if (plan.waiting && looks <= kLooksForHolder) {
            const LockHolder holder = ReadHolder(waiting);
            if (holder.kind != HolderKind::kUnknown || looks == kLooksForHolder) plan.waiting(holder);
            looks = holder.kind != HolderKind::kUnknown ? kLooksForHolder + 1 : looks + 1;
        }
        plan.pause();
    }
}

void FileLock::Release() noexcept {
    // The record goes with the lock: a waiter never names a holder that has gone.
    if (file_) {
        const unsigned char none[kHolderBytes] = {};
        WriteAt(file_, kHolderAt, none, kHolderBytes);
    }
    file_.reset();
}

void FileLock::WriteHolder(HolderKind kind) const noexcept {
    const LockHolder me = Myself(kind);
    const auto pid = static_cast<std::uint32_t>(me.pid);
    const auto kindByte = static_cast<unsigned char>(kind);
    const unsigned char ids = me.windowsProcess ? kWindowsIds : kPosixIds;
    unsigned char record[kHolderBytes] = {kHolderTag[0], kHolderTag[1], kHolderTag[2], kHolderTag[3], kindByte, ids};
    PutWord(record + 8, pid);
    PutWord(record + 12, CheckOf(pid, kindByte, ids));
    WriteAt(file_, kHolderAt, record, kHolderBytes);
}

LockHolder FileLock::ReadHolder(const UniqueFileHandle& file) noexcept {
    unsigned char record[kHolderBytes] = {};
    if (!ReadAt(file, kHolderAt, record, kHolderBytes)) return {};
    for (int i = 0; i < 4; ++i) {
        if (record[i] != kHolderTag[i]) return {};
    }
    const unsigned char kind = record[4];
    const unsigned char ids = record[5];
    const std::uint32_t pid = WordAt(record + 8);
    const bool known = kind == static_cast<unsigned char>(HolderKind::kWindow) ||
                       kind == static_cast<unsigned char>(HolderKind::kConsole);
    if (!known || (ids != kWindowsIds && ids != kPosixIds) || record[6] != 0 || record[7] != 0 ||
        WordAt(record + 12) != CheckOf(pid, kind, ids)) {
        return {};
    }
    return {static_cast<HolderKind>(kind), ids == kWindowsIds, pid};
}

}  // namespace dtm
