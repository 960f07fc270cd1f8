#include "asset_sounds.hpp"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<std::size_t>(seconds * kSoundRate), 0.0);
}

// A struck note: a short attack, then an exponential decay. `partials` pairs a frequency ratio
// with its loudness; non-integer ratios make it ring like a bell.
void add_note(std::vector<double>& out, double start, double frequency, double loudness,
              double decay, std::initializer_list<std::pair<double, double>> partials) {
    const auto first = static_cast<std::size_t>(start * kSoundRate);
    const double attack = 0.006;
    for (std::size_t i = first; i < out.size(); ++i) {
        const double t = double(i - first) / kSoundRate;
        const double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        double v = 0;
        for (const auto& [ratio, level] : partials)
            v += level * std::sin(2 * kPi * frequency * ratio * t);
        out[i] += loudness * envelope * v;
    }
}

// The last few milliseconds fall to zero, so that no sound ends in a click.
void fade_out(std::vector<double>& out, double seconds) {
    const auto n = std::min(out.size(), static_cast<std::size_t>(seconds * kSoundRate));
    for (std::size_t k = 0; k < n; ++k) out[out.size() - 1 - k] *= double(k) / n;
}

} // namespace

std::vector<double> maru_sound() {
    auto out = silence(0.6);
    const double notes[] = {1046.50, 1318.51, 1567.98};
    for (int i = 0; i < 3; ++i)
        add_note(out, 0.12 * i, notes[i], 0.4, i == 2 ? 0.22 : 0.12,
                 {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.06}});
    fade_out(out, 0.05);
    return out;
}

std::vector<double> batsu_sound() {
    auto out = silence(0.4);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSoundRate;
        phase += 2 * kPi * (150.0 - 25.0 * t / 0.4) / kSoundRate; // sags a little, like "buu"
        const double envelope = std::min(1.0, t / 0.015) * std::min(1.0, (0.4 - t) / 0.08);
        // A softened square: rich in odd harmonics without the harshness of hard edges.
        out[i] = 0.35 * envelope * std::tanh(3.0 * std::sin(phase));
    }
    return out;
}

std::vector<double> chime_sound() {
    auto out = silence(1.2);
    const std::initializer_list<std::pair<double, double>> bell{
        {1.0, 1.0}, {2.0, 0.3}, {2.76, 0.12}, {4.07, 0.05}};
    add_note(out, 0.0, 659.26, 0.4, 0.35, bell);
    add_note(out, 0.42, 523.25, 0.4, 0.45, bell);
    fade_out(out, 0.08);
    return out;
}

} // namespace assets
