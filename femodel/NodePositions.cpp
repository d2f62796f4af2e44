/*
 * Lists a table's elements by pointer and works out an order of visiting them by memory address.
 * The second function takes the list the first one makes and returns indices into it, leaving the
 * list itself as it was. It sorts packed 64-bit keys digit by digit, or compares addresses
 * directly when offset and index do not fit into one key.
 */
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace ZTools {

std::vector<const Fem::Elem*> ElemsInTableOrder(const Dict<int, Fem::Elem>& elems)
{
    std::vector<const Fem::Elem*> order;
    order.reserve(static_cast<std::size_t>(elems.Count()));
    for (const auto entry : elems)
        order.push_back(&entry.value);
    return order;
}

std::vector<std::uint32_t> PlacesByAddress(const std::vector<const Fem::Elem*>& elems)
{
    const std::size_t count = elems.size();
    std::vector<std::uint32_t> places(count);
    std::iota(places.begin(), places.end(), 0u);
    // An empty list has no element 0 for the address look-ups below, and a single element is
    // already in order.
    if (count < 2)
        return places;
    const auto address = [&elems](std::uint32_t place) { return reinterpret_cast<std::uintptr_t>(elems[place]); };
    std::uintptr_t low = address(0), high = low;
    for (std::uint32_t place = 1; place < count; ++place) {
        low = std::min(low, address(place));
        high = std::max(high, address(place));
    }
    // Records lie at least a word apart; the place rides below the offset,
    // so that one key a record is sorted by digits of 11 bits from the lowest
    // offset digit up (a stable pass each). An address range too wide for that
    // goes to a comparison sort.
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) / alignof(Fem::Elem);
    // The smallest width, at least 1, that holds every place: 5 elements need 3 bits.
    int placeBits = 1;
    while ((std::uint64_t {1} << placeBits) < count)
        ++placeBits;
    int spanBits = 0;
    while (spanBits < 64 && (span >> spanBits) != 0)
        ++spanBits;
    if (placeBits + spanBits > 64) {
        std::sort(places.begin(), places.end(),
                  [&address](std::uint32_t a, std::uint32_t b) { return address(a) < address(b); });
        return places;
    }
    std::vector<std::uint64_t> keys(count), sorted(count);
    for (std::uint32_t place = 0; place < count; ++place)
        keys[place] = (static_cast<std::uint64_t>(address(place) - low) / alignof(Fem::Elem)) << placeBits | place;
    constexpr int kDigitBits = 11;
    std::vector<std::size_t> starts(std::size_t {1} << kDigitBits);
    // With 10 place bits and 24 offset bits the passes shift by 10, 21 and 32.
    for (int shift = placeBits; shift < placeBits + spanBits; shift += kDigitBits) {
        const std::uint64_t mask = (std::uint64_t {1} << kDigitBits) - 1;
        std::fill(starts.begin(), starts.end(), 0);
        for (const std::uint64_t key : keys)
            ++starts[(key >> shift) & mask];
        std::size_t total = 0;
        // Turns the digit counts into first slots: counts 2, 0, 3 become 0, 2, 2.
        for (std::size_t& start : starts)
            total += std::exchange(start, total);
        // Walking the keys forward keeps equal digits in their earlier order, on which the next
        // pass relies.
        for (const std::uint64_t key : keys)
            sorted[starts[(key >> shift) & mask]++] = key;
        // The newest order is now in keys, so the unpacking below reads it after however many
        // passes.
        keys.swap(sorted);
    }
    const std::uint64_t placeMask = (std::uint64_t {1} << placeBits) - 1;
    for (std::size_t k = 0; k < count; ++k)
        places[k] = static_cast<std::uint32_t>(keys[k] & placeMask);
    return places;
}

} // namespace ZTools
