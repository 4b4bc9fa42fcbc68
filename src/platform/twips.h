#pragma once
#include <QRect>

// Windows and controls are laid out in twips, 15 to a logical pixel; Qt's high-DPI
// scaling then enlarges everything evenly.
namespace platform {
inline constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
constexpr int Twips(int pixels) { return pixels * kTwipsPerPixel; }
QRect TwipsRect(int left, int top, int width, int height);
}  // namespace platform
