// What both benchmarks need: a clock, a median, a scratch folder, its files and a log.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/decimal_text.h"

namespace dtm::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A folder of its own in the system's temporary folder, removed with everything in it.
class Folder {
public:
    explicit Folder(const std::string& name) {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("dtm-bench-" + name + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::u16string Slash() const {
        return path_.u16string() + static_cast<char16_t>(std::filesystem::path::preferred_separator);
    }
    std::u16string Path(std::u16string_view name) const { return Slash() + std::u16string(name); }

private:
    std::filesystem::path path_;
};

// count empty files with Japanese names in folder; their names.
inline std::vector<std::u16string> MakeFiles(const Folder& folder, int count) {
    std::vector<std::u16string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(u"写真 " + DecimalText(100000 + i) + u".jpg");
        std::ofstream(std::filesystem::path(folder.Path(names.back())));
    }
    return names;
}

// A log of entries with Japanese folders and names, as a user's would be.
inline std::vector<std::u16string> LogLines(int entries) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < entries; ++i) {
        lines.push_back(u"C:\\Users\\利用者\\Pictures\\2026年の旅行\\");
        lines.push_back(u"写真 " + DecimalText(i) + u".jpg");
        lines.push_back(u"dovetailmoss20261215-093000-" + DecimalText(10000000 + i) + u".jpg");
    }
    return lines;
}

}  // namespace dtm::bench
