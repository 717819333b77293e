// Numbers (entries, rows) by the hash of their key, held in one flat array:
// open addressing with linear probing, so that adding one allocates nothing
// and a look-up reads one or two neighbouring slots. Equal hashes may belong
// to unequal keys, and one hash may hold several numbers: the caller
// compares the keys of the numbers it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace dtm {

// FNV-1a, fed piece by piece: pieces hash as the one text they make.
class Fnv1a {
public:
    template <class Unit>
    void Add(std::basic_string_view<Unit> units) noexcept {
        for (const Unit unit : units) Mix(static_cast<std::make_unsigned_t<Unit>>(unit));
    }
    // A number, mixed in as one unit: HashIndex spreads the result again.
    void AddNumber(std::uint64_t number) noexcept { Mix(number); }
    std::uint64_t Value() const noexcept { return value_; }

private:
    void Mix(std::uint64_t unit) noexcept { value_ = (value_ ^ unit) * 1099511628211ull; }
    std::uint64_t value_ = 14695981039346656037ull;
};

class HashIndex {
public:
    void Clear() noexcept {
        slots_.clear();
        used_ = 0;
    }
    // Room for count numbers in all without growing.
    void Reserve(std::size_t count) {
        if (count * 2 > slots_.size()) Grow(count);
    }
    std::size_t Size() const noexcept { return used_; }

    void Insert(std::size_t hash, std::uint32_t number) {
        if (number == kEmpty) throw std::length_error("hash index number");
        Reserve(used_ + 1);
        Place({Tag(hash), number});
        ++used_;
    }

    // Calls each(number) for every number held under hash, in no order.
    template <class Each>
    void ForEach(std::size_t hash, Each&& each) const {
        if (slots_.empty()) return;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t at = Home(tag);; at = Next(at)) {
            const Slot& slot = slots_[at];
            if (slot.number == kEmpty) return;
            if (slot.tag == tag) each(slot.number);
        }
    }

    // Takes number out from under hash; false when it is not there.
    bool Erase(std::size_t hash, std::uint32_t number) noexcept {
        if (slots_.empty()) return false;
        const std::uint32_t tag = Tag(hash);
        std::size_t hole = Home(tag);
        for (;; hole = Next(hole)) {
            const Slot& slot = slots_[hole];
            if (slot.number == kEmpty) return false;
            if (slot.tag == tag && slot.number == number) break;
        }
        // The slots after the hole move back into it, each that its probe
        // from home would otherwise no longer reach.
        for (std::size_t at = Next(hole);; at = Next(at)) {
            const Slot slot = slots_[at];
            if (slot.number == kEmpty) break;
            const std::size_t home = Home(slot.tag);
            const bool reachesHole = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
            if (reachesHole) {
                slots_[hole] = slot;
                hole = at;
            }
        }
        slots_[hole] = Slot{};
        --used_;
        return true;
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = kEmpty;
    };

    // The hash spread over all 32 bits (the key's own hash may leave some
    // fixed); the slot a tag starts at is taken from its top bits.
    static std::uint32_t Tag(std::size_t hash) noexcept {
        const std::uint64_t mixed = static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::uint32_t>(mixed >> 32);
    }
    std::size_t Home(std::uint32_t tag) const noexcept { return static_cast<std::size_t>(tag >> shift_); }
    std::size_t Next(std::size_t at) const noexcept { return (at + 1) & (slots_.size() - 1); }

    void Place(Slot slot) noexcept {
        std::size_t at = Home(slot.tag);
        while (slots_[at].number != kEmpty) at = Next(at);
        slots_[at] = slot;
    }

    // At least twice as many slots as count, a power of two and at least 16,
    // so that probes stay short.
    void Grow(std::size_t count) {
        int bits = 4;
        while ((std::size_t{1} << bits) < count * 2) {
            if (++bits > 31) throw std::length_error("hash index too large");
        }
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::size_t{1} << bits));
        shift_ = 32 - bits;
        for (const Slot& slot : old) {
            if (slot.number != kEmpty) Place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    int shift_ = 28;
};

}  // namespace dtm
