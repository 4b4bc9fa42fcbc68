/*
 * Measures how well two colours stand apart and shifts highlight backgrounds until their text is
 * readable. The palette functions build on one another: the entry box's highlight is the
 * background worked out for the highlighted line, so both show the same shade.
 */
#include "platform/contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double Channel(int c)
{
    const double v = c / 255.0;
    // Undoes the sRGB curve, because luminance adds up only in linear light.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c)
{
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor BackgroundFor(const QColor& background, const QColor& text, double ratio)
{
    // Light text wants a darker background, dark text a lighter one.
    const bool darken = Luminance(text) >= Luminance(background);
    // Step 0 tries the colour unchanged. Each step starts from the original, so rounding does not
    // build up: at step 3 a channel of 200 becomes 140 when darkening, 217 when lightening.
    for (int step = 0; step <= 10; ++step) {
        const auto moved = [&](int c) {
            return static_cast<int>(std::lround(darken ? c * (10 - step) / 10.0 : c + (255 - c) * step / 10.0));
        };
        const QColor c(moved(background.red()), moved(background.green()), moved(background.blue()));
        if (ContrastRatio(c, text) >= ratio) return c;
    }
    // Reached when even full black or white misses the ratio.
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QPalette HighlightLinePalette(const QPalette& base)
{
    QPalette pal = base;
    const QColor text = base.color(QPalette::Active, QPalette::HighlightedText);
    const QColor back = BackgroundFor(base.color(QPalette::Active, QPalette::Highlight), text);
    // All three groups get the active pair, so the line looks the same without focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, back);
        pal.setColor(group, QPalette::WindowText, text);
    }
    return pal;
}

QPalette FocusHighlightPalette(const QPalette& base)
{
    QPalette pal = base;
    const QColor highlight = HighlightLinePalette(base).color(QPalette::Active, QPalette::Window);
    // The disabled group keeps its base highlight.
    for (auto group : {QPalette::Active, QPalette::Inactive}) pal.setColor(group, QPalette::Highlight, highlight);
    return pal;
}

}  // namespace platform
