#pragma once
// The program's own sounds, synthesised: mono samples in -1..1 at kSoundRate. Nothing is read.
#include <vector>

namespace assets {

constexpr int kSoundRate = 22050;

// A bright rising chime, C6 E6 G6 (right answer), about 0.6 s.
std::vector<double> maru_sound();

// A short low buzz (wrong answer), about 0.4 s.
std::vector<double> batsu_sound();

// A two-tone "pin-pon", E5 then C5 (time is up), about 1.2 s.
std::vector<double> chime_sound();

} // namespace assets
