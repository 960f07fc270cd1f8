#pragma once
// Which image of an icon file is shown: the one Windows would use for its standard 32 x 32 icon,
// the entry nearest 32 x 32 (the larger one on a tie), and among those the deepest colour.
// Both bitmap decoders (Qt's on the desktop, our own in the browser) choose with this.
#include <cstdlib>
#include <vector>

namespace media {

// Entry: anything with int width, height and bit_count; entries must not be empty.
template <class Entry> const Entry& choose_icon_entry(const std::vector<Entry>& entries) {
    constexpr int kWantedSize = 32;
    const auto distance = [](const Entry& e) {
        return std::abs(e.width - kWantedSize) + std::abs(e.height - kWantedSize);
    };
    const Entry* best = &entries.front();
    for (const Entry& e : entries) {
        const int d = distance(e), best_d = distance(*best);
        const int area = e.width * e.height, best_area = best->width * best->height;
        if (d < best_d || (d == best_d && area > best_area) ||
            (d == best_d && area == best_area && e.bit_count > best->bit_count))
            best = &e;
    }
    return *best;
}

} // namespace media
