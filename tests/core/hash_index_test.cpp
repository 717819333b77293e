#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/hash_index.h"

namespace dtm {
namespace {

std::vector<std::uint32_t> Held(const HashIndex& index, std::size_t hash) {
    std::vector<std::uint32_t> numbers;
    index.ForEach(hash, [&](std::uint32_t n) { numbers.push_back(n); });
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Inserts and erases in random order against a plain multimap, with few
// hashes (so that many numbers share one and probes run long and wrap
// around the end of the slots) and with many; every hash is checked after
// each round, and every erase's answer.
TEST(HashIndex, HoldsWhatAMultimapHoldsThroughInsertsAndErases) {
    for (const std::size_t hashes : {std::size_t{3}, std::size_t{40}, std::size_t{100000}}) {
        SCOPED_TRACE(testing::Message() << hashes << " hashes");
        std::mt19937 random(20261216);
        HashIndex index;
        std::multimap<std::size_t, std::uint32_t> expected;
        std::uint32_t next = 0;
        for (int round = 0; round < 60; ++round) {
            for (int i = 0; i < 50; ++i) {
                const std::size_t hash = random() % hashes;
                index.Insert(hash, next);
                expected.emplace(hash, next++);
            }
            for (int i = 0; i < 30; ++i) {
                const std::size_t hash = random() % hashes;
                const auto held = expected.equal_range(hash);
                const bool any = held.first != held.second;
                // Now one that is held under it, now one that never was.
                const std::uint32_t number = any && i % 3 != 0 ? std::next(held.first, random() % std::distance(held.first, held.second))->second : next + 7;
                EXPECT_EQ(index.Erase(hash, number), any && i % 3 != 0);
                if (any && i % 3 != 0) {
                    for (auto at = held.first; at != held.second; ++at) {
                        if (at->second == number) {
                            expected.erase(at);
                            break;
                        }
                    }
                }
            }
            ASSERT_EQ(index.Size(), expected.size());
            // Every hash held, and a few never used.
            std::vector<std::size_t> toCheck{hashes, hashes + 1};
            for (auto at = expected.begin(); at != expected.end(); at = expected.upper_bound(at->first)) toCheck.push_back(at->first);
            for (const std::size_t hash : toCheck) {
                std::vector<std::uint32_t> want;
                for (auto [at, end] = expected.equal_range(hash); at != end; ++at) want.push_back(at->second);
                std::sort(want.begin(), want.end());
                ASSERT_EQ(Held(index, hash), want) << "hash " << hash << ", round " << round;
            }
        }
    }
}

// Numbers under hash 1 start past the middle of the slots, so that 480 of
// them in 1,024 slots run on past the last slot into the first ones, where
// the 20 under hash 0 start too. Erased one by one in random order, the rest
// must stay found: the moves back that close each hole cross the end.
TEST(HashIndex, ErasesInARunThatWrapsPastTheLastSlot) {
    HashIndex index;
    std::vector<std::pair<std::size_t, std::uint32_t>> held;
    for (std::uint32_t n = 0; n < 500; ++n) {
        held.emplace_back(n < 480 ? 1 : 0, n);
        index.Insert(held.back().first, n);
    }
    std::shuffle(held.begin(), held.end(), std::mt19937(20261216));
    while (!held.empty()) {
        ASSERT_TRUE(index.Erase(held.back().first, held.back().second));
        held.pop_back();
        for (const std::size_t hash : {std::size_t{0}, std::size_t{1}}) {
            std::vector<std::uint32_t> want;
            for (const auto& [h, n] : held) {
                if (h == hash) want.push_back(n);
            }
            std::sort(want.begin(), want.end());
            ASSERT_EQ(Held(index, hash), want) << held.size() << " held";
        }
    }
}

TEST(HashIndex, EmptyOrClearedHoldsNothing) {
    HashIndex index;
    EXPECT_TRUE(Held(index, 5).empty());
    EXPECT_FALSE(index.Erase(5, 1));
    index.Insert(5, 1);
    index.Insert(5, 2);
    EXPECT_EQ(Held(index, 5), (std::vector<std::uint32_t>{1, 2}));
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_TRUE(Held(index, 5).empty());
    index.Insert(5, 3);
    EXPECT_EQ(Held(index, 5), std::vector<std::uint32_t>{3});
}

}  // namespace
}  // namespace dtm
