// Stand-ins for the window's list, message box and the system clock.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/seams.h"
#include "texts/window_text.h"

namespace dtm::test {

class VectorList final : public PendingList {
public:
    std::deque<PendingRow> rows;
    // A stop is asked for once this many files or fewer are left to be
    // done (renamed ones count as done before they are said); never when 0.
    std::size_t stopWhenLeft = 0;

    void Add(std::u16string folder, std::u16string name) { rows.push_back({std::move(name), std::move(folder)}); }
    std::size_t Count() const override { return rows.size(); }
    void CopyRow(std::size_t i, PendingRow& row) const override { row = rows[i]; }
    void Renamed(std::u16string_view) override {
        --unsaid_;
        RemoveFirst();
    }
    void Renaming() override { ++unsaid_; }
    void Restored(std::u16string_view) override { RemoveFirst(); }
    void RemoveFirst() override { rows.pop_front(); }
    bool StopAsked() const override { return rows.size() - unsaid_ <= stopWhenLeft; }

private:
    std::size_t unsaid_ = 0;  // files renamed and not yet said to be
};

// Keeps each notice, and the window's words for it.
class RecordingSink final : public MessageSink {
public:
    std::vector<Notice> notices;
    std::vector<std::u16string> texts;
    void Tell(const Notice& notice) override {
        notices.push_back(notice);
        texts.push_back(WindowText(notice));
    }
};

// An error as the window says it.
inline std::u16string Said(const AppError& error) {
    return error.notice() ? WindowText(*error.notice()) : error.message();
}

// Stands still until a test moves it.
class FrozenClock final : public Clock {
public:
    ClockReading reading;

    FrozenClock(int year, int month, int day, int hour, int minute, int second, std::uint32_t tick) {
        reading.local.tm_year = year - 1900;
        reading.local.tm_mon = month - 1;
        reading.local.tm_mday = day;
        reading.local.tm_hour = hour;
        reading.local.tm_min = minute;
        reading.local.tm_sec = second;
        reading.tick = tick;
    }
    ClockReading Read() override { return reading; }
};

}  // namespace dtm::test
