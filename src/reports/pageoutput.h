#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/money.h"
#include "ledger/pagedevice.h"
#include "reports/screentext.h"

namespace reports {

// The page-output layer every report writes through. Positions are twips from the left
// edge of the paper. On paper they are corrected by the printer's unprintable margins;
// on the screen a position becomes a character column: 130 twips a column, x = 590 starts
// column 0. Widths and heights always come from the printer and its current font, also
// for screen output, and screen output never moves the printer's position.
class PageOutput {
public:
    static constexpr int kPageTop = 480;
    static constexpr int kRightColX = 11424;
    static constexpr int kRightColX12 = 11280;
    static constexpr int kScreenColumn = 130;
    static constexpr int kScreenWidth = 96;

    PageOutput(ledger::Ledger& ledger, ledger::PageDevice& printer) : ledger_(ledger), printer_(printer) {}

    // Screen output for the whole run, into writer (already open).
    void InitScreen(ScreenTextWriter& writer);
    // One report to paper: the configured printer font at 10 or 12 points. An error means
    // the printer does not answer. A failure to save a fallback font goes into notices.
    ledger::Status InitPrinter(bool twelvePoint, std::vector<std::string>* notices = nullptr);

    bool ToPrinter() const { return screen_ == nullptr; }
    ledger::PageDevice& Printer() { return printer_; }
    int RightColX() const { return rightColX_; }
    int CentsWidth() const { return centsWidth_; }
    int Width(const std::string& text) const { return printer_.TextWidth(text); }

    void PrintAt(int x, const std::string& text);
    // The decimal point of the amount ends at x.
    void PrintAmount(int x, ledger::Money amount);
    // A sum beyond the Money range prints as ">>>>>" like any amount beyond 99,999,999.99.
    void PrintAmount(int x, const ledger::MoneySum& sum) { PrintAmount(x, sum.Clamped()); }
    void PrintCentered(const std::string& text);
    void PrintDoubleRule();
    void PrintPageNumber();
    // A run of c under an amount printed at x, at least as wide as the amount and ")".
    void PrintUnderline(char c, int x, ledger::Money amount);
    void PrintUnderline(char c, int x, const ledger::MoneySum& sum) { PrintUnderline(c, x, sum.Clamped()); }
    void EndLine();
    int LinesLeft() const;
    // The start of a page of a report: a new sheet unless first (paper only); then the
    // print position goes to the page top, also for screen output.
    void PageStart(bool first, const std::string& progressText);

    // "#,##0.00;(#,##0.00)", or ">>>>>" beyond 99,999,999.99.
    static std::string AmountText(ledger::Money amount);

    // MsgLbl of the window; the page progress of paper runs goes here.
    std::function<void(const std::string&)> ShowProgress;

    // The screen line being built (for tests of the column rules).
    const std::string& LineBuffer() const { return line_; }

private:
    ledger::Ledger& ledger_;
    ledger::PageDevice& printer_;
    ScreenTextWriter* screen_ = nullptr;
    std::string line_;
    int rightColX_ = kRightColX;
    int centsWidth_ = 0;
};

}  // namespace reports
