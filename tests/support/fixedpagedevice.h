#pragma once
#include <string>
#include <vector>

#include "ledger/pagedevice.h"

namespace testsupport {

// A printer with fixed metrics, so that layouts are exact: every character is
// FontSize * 10 twips wide and a line is FontSize * 20 twips high; the printable area is
// 11520 x 14400 twips. Everything drawn is recorded.
class FixedPageDevice : public ledger::PageDevice {
public:
    struct Drawn {
        int Page;
        int X, Y;
        std::string Text;
        bool Bold;
    };
    struct Line {
        int Page, X1, Y1, X2, Y2;
    };

    std::vector<std::string> fonts{"Arial", "Courier New", "Times New Roman"};
    bool failFontList = false;
    std::vector<Drawn> drawn;
    std::vector<Line> lines;
    int jobsEnded = 0;
    int jobsKilled = 0;
    int offsetX = 0, offsetY = 0, resolution = 300;

    ledger::Result<std::vector<std::string>> FontList() override;
    bool SetFontName(const std::string& name) override;
    std::string FontName() const override { return font_; }
    void SetFontSize(double points) override { size_ = points; }
    double FontSize() const override { return size_; }
    void SetBold(bool on) override { bold_ = on; }
    void SetItalic(bool on) override { italic_ = on; }
    int TextWidth(const std::string& text) const override;
    int TextHeight(const std::string& text) const override;
    int ScaleWidth() const override { return 11520; }
    int ScaleHeight() const override { return 14400; }
    int CurrentX() const override { return x_; }
    int CurrentY() const override { return y_; }
    void SetCurrentX(int twips) override { x_ = twips; }
    void SetCurrentY(int twips) override { y_ = twips; }
    void DrawText(const std::string& text) override;
    void NewLine() override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void NewPage() override;
    int Page() const override { return page_; }
    ledger::Status EndDoc() override;
    void KillDoc() override;
    void PrintingOffset(int& x, int& y) const override
    {
        x = offsetX;
        y = offsetY;
    }
    int ResolutionX() const override { return resolution; }

    // The texts of one page, in drawing order.
    std::vector<std::string> PageTexts(int page) const;

private:
    std::string font_ = "Arial";
    double size_ = 12;
    bool bold_ = false, italic_ = false;
    int x_ = 0, y_ = 0, page_ = 1;
};

}  // namespace testsupport
