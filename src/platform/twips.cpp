/*
 * Turns twips into pixels, rounding position and size each separately.
 */
#include "platform/twips.h"

namespace platform {
QRect TwipsRect(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }
}  // namespace platform
