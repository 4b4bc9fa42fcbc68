/*
 * Answers the layout questions of a print run from font metrics alone and moves a cursor without
 * drawing. The font setters only drop current_; the next measure goes through Current(), which
 * finds or opens the face and keeps it with its widths, so going back to an earlier font opens
 * nothing again. Measures are computed in pixels at kDpi and handed out in twips. An answer that
 * may differ from the printer's clears exact_, and nothing here sets it again.
 */
#include "printfont/measuredevice.h"

#include <algorithm>

#include "ledger/ansitext.h"
#include "ledger/text.h"
#include "printfont/fontsloader.h"

namespace printfont {

namespace {

// The page of the PDF printer: Letter, 612 by 792 points, less a quarter inch all round.
constexpr double kPaperWidth = 612, kPaperHeight = 792, kMargin = 18;
// One twip is 1200 / 1440 = 0.8333 pixels, so dividing pixels by this gives twips.
constexpr double kDevPerTwip = MeasureDevice::kDpi / 1440.0;

// Rounded the way the printer rounds its measures (halves up).
int Rounded(double d)
{
    if (d >= 0.0) return static_cast<int>(d + 0.5);
    // The cast cuts toward zero, so a negative is first lifted above zero: -2.5 gives below -3,
    // then 1 - 3 = -2, while -2.6 gives 0 - 3 = -3.
    const int below = static_cast<int>(d - 1);
    return static_cast<int>(d - below + 0.5) + below;
}

// Points at the printer's resolution, in whole pixels.
int PaintPixels(double points) { return Rounded(points * MeasureDevice::kDpi / 72.0); }

int PixelSize(double points) { return std::max(1, PaintPixels(points)); }

}  // namespace

MeasureDevice::MeasureDevice() : MeasureDevice(LoadedFonts()) {}

MeasureDevice::MeasureDevice(Fonts* fonts) : fonts_(fonts)
{
    // Unusable fonts are treated as none, so the other methods need only test the pointer.
    if (!fonts_ || !fonts_->Usable()) {
        fonts_ = nullptr;
        NotExact();
    }
}

MeasureDevice::~MeasureDevice() = default;

ledger::Result<std::vector<std::string>> MeasureDevice::FontList()
{
    if (!fonts_ || fonts_->Families().empty()) {
        NotExact();
        return std::unexpected(ledger::FileError::Make(482, "Printer error"));
    }
    return fonts_->Families();
}

bool MeasureDevice::SetFontName(const std::string& name)
{
    if (name.empty()) return false;
    if (!fonts_) {
        NotExact();
        return false;
    }
    // The Windows families are drawn by their metric-compatible stand-ins.
    static const std::map<std::string, std::string> kStandIns{
        {"arial", "Liberation Sans"}, {"times new roman", "Liberation Serif"}, {"courier new", "Liberation Mono"}};
    const auto standIn = kStandIns.find(ledger::ToLower(name));
    std::optional<std::string> family = fonts_->Family(name);
    if (!family && standIn != kStandIns.end() && fonts_->Absent(name)) family = fonts_->Family(standIn->second);
    if (!family) {
        // Missing here may not be missing on the printer, nor the other way round.
        NotExact();
        return false;
    }
    fontName_ = name;
    family_ = *family;
    current_ = nullptr;
    return true;
}

void MeasureDevice::SetFontSize(double points)
{
    points_ = points;
    current_ = nullptr;
}

void MeasureDevice::SetBold(bool on)
{
    bold_ = on;
    current_ = nullptr;
}

void MeasureDevice::SetItalic(bool on)
{
    italic_ = on;
    current_ = nullptr;
}

MeasureDevice::Measured* MeasureDevice::Current() const
{
    if (current_) return current_;
    const int pixels = PixelSize(points_);
    // Map entries do not move when others are added, so current_ may point into faces_.
    Measured& m = faces_[{family_, pixels, bold_, italic_}];
    if (!m.opened) {
        m.opened = true;
        // 10 points make 166.67, so 167 pixels, and the face is opened at 167 * 72 / 1200 = 10.02
        // points. As opened is already set, a failed face is not tried again.
        if (fonts_ && !family_.empty() && points_ > 0) m.face = fonts_->Open(family_, bold_, italic_, pixels, pixels * 72.0 / kDpi);
        if (!m.face) NotExact();
    }
    current_ = &m;
    return current_;
}

int MeasureDevice::TextWidth(const std::string& text) const
{
    Measured* m = Current();
    if (!m->face) return 0;
    if (auto known = m->widths.find(text); known != m->widths.end()) return known->second;
    text_.clear();
    for (unsigned char c : text) text_ += ledger::AnsiToCodePoint(c);
    const auto advance = m->face->Advance(text_);
    if (!advance) {
        NotExact();
        return 0;
    }
    // The advance is in 64ths of a pixel: 64,000 is 1,000 pixels, or 1,200 twips.
    const int width = Rounded(static_cast<double>(*advance) / 64.0 / kDevPerTwip);
    m->widths.emplace(text, width);
    return width;
}

int MeasureDevice::TextHeight(const std::string&) const
{
    const Measured* m = Current();
    return m->face ? Rounded(static_cast<double>(m->face->Height()) / 64.0 / kDevPerTwip) : 0;
}

// 576 points are 9,600 pixels, or 11,520 twips.
int MeasureDevice::ScaleWidth() const { return Rounded(PaintPixels(kPaperWidth - 2 * kMargin) / kDevPerTwip); }
int MeasureDevice::ScaleHeight() const { return Rounded(PaintPixels(kPaperHeight - 2 * kMargin) / kDevPerTwip); }

void MeasureDevice::NewLine()
{
    y_ += TextHeight("X");
    x_ = 0;
}

void MeasureDevice::NewPage()
{
    ++page_;
    x_ = y_ = 0;
}

ledger::Status MeasureDevice::EndDoc()
{
    x_ = y_ = 0;
    page_ = 1;
    return {};
}

void MeasureDevice::KillDoc()
{
    x_ = y_ = 0;
    page_ = 1;
}

void MeasureDevice::PrintingOffset(int& x, int& y) const
{
    x = y = PaintPixels(kMargin);
}

}  // namespace printfont
