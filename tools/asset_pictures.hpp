#pragma once
// The program's own pictures, drawn as vectors: the bird of the icon and the mascot, the help
// button, and the right and wrong marks. Each call draws anew; nothing is cached or read.
#include <QImage>

#include <vector>

namespace assets {

// The 16 colours of the icon (the classic Windows palette, which has the bird's maroon,
// white and grey).
std::vector<QRgb> icon_palette();

// The bird facing left, on a transparent ground, drawn smoothly at any size.
QImage bird(int size);

// The same bird in the icon's 16 colours without antialiasing, 32 x 32.
QImage bird_icon16();

// The cheerful bird with big eyes on a sky background, 81 x 81.
QImage mascot();

// A yellow question mark on a blue square, 33 x 33.
QImage help_button();

// A thick red ring (right), 81 x 81.
QImage maru();

// A blue cross (wrong), 81 x 81.
QImage batsu();

} // namespace assets
