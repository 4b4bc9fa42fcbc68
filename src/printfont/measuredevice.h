#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ledger/pagedevice.h"
#include "printfont/fonts.h"

namespace printfont {

// The print run's printer when the reports go to text: it measures the printer font the
// way the program's PDF printer does (Letter paper, a quarter inch of margin, 1,200 dots
// an inch), so that the text is the same as when the printer measures it, and draws
// nothing. Where it cannot be sure of the printer's answer (a font it cannot place with
// certainty, a character another font would draw) it says so once with Exact() false,
// and the run is then done again with the printer itself.
class MeasureDevice : public ledger::PageDevice {
public:
    // Measures with the fonts of the font module (fontsloader.h).
    MeasureDevice();
    // Measures with these fonts (null: none), for tests.
    explicit MeasureDevice(Fonts* fonts);
    ~MeasureDevice() override;

    // True while every answer given is the printer's.
    bool Exact() const { return exact_; }

    ledger::Result<std::vector<std::string>> FontList() override;
    bool SetFontName(const std::string& name) override;
    std::string FontName() const override { return fontName_; }
    void SetFontSize(double points) override;
    double FontSize() const override { return points_; }
    void SetBold(bool on) override;
    void SetItalic(bool on) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;
    int ScaleWidth() const override;
    int ScaleHeight() const override;
    int CurrentX() const override { return x_; }
    int CurrentY() const override { return y_; }
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetCurrentY(int twips) override { y_ = twips; }
    void DrawText(const std::string& text) override { x_ += TextWidth(text); }
    void NewLine() override;
    void DrawLine(int, int, int, int) override {}
    void NewPage() override;
    int Page() const override { return page_; }
    ledger::Status EndDoc() override;
    void KillDoc() override;
    void PrintingOffset(int& x, int& y) const override;
    int ResolutionX() const override { return kDpi; }

    static constexpr int kDpi = 1200;

private:
    struct Measured {
        bool opened = false;
        std::unique_ptr<Face> face;  // null: not measurable here
        std::unordered_map<std::string, int> widths;
    };
    Measured* Current() const;
    void NotExact() const { exact_ = false; }

    Fonts* fonts_;  // null: the font module could not be loaded
    std::string fontName_;
    std::string family_;  // the catalog's family drawing fontName_
    double points_ = 0;  // none until set: the printer's first size is its own
    bool bold_ = false, italic_ = false;
    mutable std::map<std::tuple<std::string, int, bool, bool>, Measured> faces_;
    mutable Measured* current_ = nullptr;
    mutable std::u32string text_;
    mutable bool exact_ = true;
    int x_ = 0, y_ = 0, page_ = 1;
};

}  // namespace printfont
