/*
 * Turns report positions and amounts into drawing calls on the printer, or into a character line
 * that EndLine hands to the screen writer. InitScreen or InitPrinter picks the target by setting
 * or clearing screen_, and the print methods branch on that pointer through ToPrinter. On the
 * screen, line_ collects the text of one row, so pieces must arrive from left to right. Font
 * widths are measured on the printer in both modes.
 */
#include "reports/pageoutput.h"

#include <cmath>
#include <cstdlib>

#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/text.h"

namespace reports {

using ledger::Money;

namespace {
// Money counts ten-thousandths here, so 99,999,999.99 is 999,999,999,900; one unit more already
// prints as ">>>>>".
constexpr Money kLargest = 999'999'999'900;  // 99,999,999.99
}

void PageOutput::InitScreen(ScreenTextWriter& writer)
{
    screen_ = &writer;
    line_.clear();
    rightColX_ = kRightColX;
    centsWidth_ = printer_.TextWidth("00");
}

// rightColX_ goes back to the 10-point value first, so that a 12-point report leaves nothing
// behind for the next one. centsWidth_ is measured last because it depends on the font and size
// just set.
ledger::Status PageOutput::InitPrinter(bool twelvePoint, std::vector<std::string>* notices)
{
    screen_ = nullptr;
    line_.clear();
    rightColX_ = kRightColX;
    if (auto s = ledger::SetupPrinterFont(ledger_, printer_, notices); !s) return s;
    printer_.SetFontSize(twelvePoint ? 12 : 10);
    if (twelvePoint) rightColX_ = kRightColX12;
    centsWidth_ = printer_.TextWidth("00");
    return {};
}

std::string PageOutput::AmountText(Money amount)
{
    if (amount > kLargest || amount < -kLargest) return ">>>>>";
    return ledger::ReportAmountText(amount);
}

void PageOutput::PrintAt(int x, const std::string& text)
{
    if (ToPrinter()) {
        printer_.SetCurrentX(x - ledger_.PrinterOffsetX());
        printer_.DrawText(text);
        return;
    }
    // For example x = 720 gives (720 - 590) / 130 = column 1. Positions left of column 0 are
    // clamped to it.
    int c = (x - 590) / kScreenColumn;
    if (c < 0) c = 0;
    const auto col = static_cast<std::size_t>(c);
    if (col > line_.size() || line_.empty()) {
        line_.resize(col, ' ');
    } else {
        // Text that would start inside or right after earlier text is cut in after a
        // blank, so that neighbouring columns never run together.
        line_.resize(col);
        // With "ABCDE" in the line and column 3 asked for, the line is cut to "ABC", gets a blank,
        // and the new text starts in column 4.
        line_ += ' ';
    }
    line_ += text;
}

void PageOutput::PrintAmount(int x, Money amount)
{
    const std::string text = AmountText(amount);
    if (ToPrinter()) {
        // Everything up to and including the decimal point lies left of x; ">>>>>" counts
        // as if its last two characters were the cents.
        const std::string lead = text.size() > 2 && text != ">>>>>" ? text.substr(0, text.find('.') + 1)
                                                                    : text.substr(0, text.size() - 2);
        printer_.SetCurrentX(x - ledger_.PrinterOffsetX() - printer_.TextWidth(lead));
        printer_.DrawText(text);
        return;
    }
    // The decimal point lands in column c. For x = 2020, c is 10: "12.50" on an empty line gets 10
    // + 3 - 5 = 8 blanks, which puts the point at index 10. "(12.50)" gets 6 + 1 = 7 blanks and
    // its point is at index 10 too.
    const int c = (x - 720) / kScreenColumn;
    int pad = c + 3 - static_cast<int>(text.size()) - static_cast<int>(line_.size());
    if (pad < 0) pad = 0;
    // One more blank for every negative amount: the closing parenthesis stands right of
    // the cents, and a negative ">>>>>" keeps to the same columns.
    if (amount < 0) ++pad;
    line_.append(static_cast<std::size_t>(pad), ' ');
    line_ += text;
}

void PageOutput::PrintCentered(const std::string& raw)
{
    const std::string text = ledger::Trim(raw);
    if (ToPrinter()) {
        printer_.SetCurrentX(72 + (printer_.ScaleWidth() - printer_.TextWidth(text)) / 2);
        printer_.DrawText(text);
        EndLine();
        return;
    }
    long blanks = std::lround((kScreenWidth - static_cast<double>(text.size())) / 2);
    if (blanks < 0) blanks = 0;
    PrintAt(720, std::string(static_cast<std::size_t>(blanks), ' ') + text);
    EndLine();
}

void PageOutput::PrintDoubleRule()
{
    if (ToPrinter()) {
        // A zero width would divide by zero, so it yields a single "=" instead. The second EndLine
        // below leaves a blank line after the rule.
        const int w = printer_.TextWidth("=");
        PrintAt(720, std::string(static_cast<std::size_t>((w > 0 ? 11040 / w : 0) + 1), '='));
    } else {
        PrintAt(720, std::string(95, '='));
    }
    EndLine();
    EndLine();
}

void PageOutput::PrintPageNumber()
{
    const std::string text = "Page " + std::to_string(printer_.Page());
    // Ends the text at the right edge of the cents of an amount printed in the right column.
    PrintAt(rightColX_ + centsWidth_ - printer_.TextWidth(text), text);
}

void PageOutput::PrintUnderline(char c, int x, Money amount)
{
    const int w = printer_.TextWidth(")");
    const int target = printer_.TextWidth(AmountText(amount)) + w;
    std::string rule(9, c);
    // Bounded in case a printer reports zero widths.
    while (printer_.TextWidth(rule) < target && rule.size() < 200) rule += c;
    // The last two characters of the rule lie under the cents, and the rest ends one parenthesis
    // width right of x.
    PrintAt(x + w - printer_.TextWidth(rule.substr(0, rule.size() - 2)), rule);
}

void PageOutput::EndLine()
{
    if (ToPrinter()) {
        printer_.NewLine();
        return;
    }
    screen_->WriteLine(line_);
    line_.clear();
}

int PageOutput::LinesLeft() const
{
    const int h = printer_.TextHeight("1");
    if (h <= 0) return 0;
    // Rounds to the nearest line: with a height of 240, 130 twips left count as one line and 100
    // as none.
    return static_cast<int>(std::lround(static_cast<double>(printer_.ScaleHeight() - printer_.CurrentY()) / h));
}

void PageOutput::PageStart(bool first, const std::string& progressText)
{
    if (!first && ToPrinter()) {
        printer_.NewPage();
        // Asked after NewPage, so the progress text names the page now starting.
        if (ShowProgress) ShowProgress(progressText + "Page " + std::to_string(printer_.Page()));
    }
    printer_.SetCurrentY(kPageTop - ledger_.PrinterOffsetY());
}

}  // namespace reports
