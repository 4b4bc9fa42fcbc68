#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "printfont/fontcatalog.h"

namespace printfont {

// One face at one size, measured as the printer's text layout measures it: HarfBuzz
// shapes the text (kerning on, one run in one script) over the face's unhinted advances
// from FreeType, on a grid of 1/64 pixel. Only text whose layout is certain is measured:
// the printable characters of Windows-1252 that the face has glyphs for (not the soft
// hyphen, whose width the layout replaces); anything else is "not known" (nullopt).
// Text comes as Unicode code points.
class FaceMeasure {
public:
    // Null when the face cannot be measured exactly here (a bitmap or variable font, a
    // symbol font, one with bitmaps of its own, a file that does not open).
    static std::unique_ptr<FaceMeasure> Open(const FaceFile& face, int pixelSize, double pointSize);
    ~FaceMeasure();
    FaceMeasure(const FaceMeasure&) = delete;
    FaceMeasure& operator=(const FaceMeasure&) = delete;

    // The advance of the text, in 1/64 pixel.
    std::optional<long> Advance(std::u32string_view text);
    // The line height (ascent and descent), in 1/64 pixel.
    long Height() const { return height_; }

    struct Parts;

private:
    explicit FaceMeasure(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
    long height_ = 0;
};

}  // namespace printfont
