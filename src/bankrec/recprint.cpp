#include "bankrec/recprint.h"

#include <array>
#include <string_view>

#include "bankrec/checklist.h"
#include "ledger/format.h"
#include "ledger/text.h"

namespace bankrec {
namespace {

using ledger::Money;

constexpr int kTextLeft = 720;
// The decimal point of every figure, the adjustments' amounts too: one column of amounts.
constexpr int kFigureX = 6720;
constexpr int kTopY = 480;
constexpr int kRuleWidth = 11000;
constexpr std::array<int, 2> kColumnX{720, 7120};
constexpr int kDateOffset = 1440;
constexpr int kAmountOffset = 4300;
constexpr int kBottomReserve = 600;  // a column ends when less than this is left below
constexpr Money kLargestAmount = 999999999900;  // 99,999,999.99

class Page {
public:
    Page(ledger::PageDevice& p, int offsetX, int offsetY) : p_(p), offX_(offsetX), offY_(offsetY) {}

    void Text(int x, const std::string& text)
    {
        p_.SetCurrentX(x - offX_);
        p_.DrawText(text);
    }
    // "#,##0.00;(#,##0.00)" with the decimal point ending at x; out of range, ">>>>>>>>>"
    // starting at x.
    void Amount(int x, const ledger::MoneySum& sum)
    {
        const Money v = sum.Clamped();
        if (v > kLargestAmount || v < -kLargestAmount) {
            Text(x, ">>>>>>>>>");
            return;
        }
        const std::string text = ledger::ReportAmountText(v);
        const auto point = text.find('.');
        p_.SetCurrentX(x - offX_ - p_.TextWidth(text.substr(0, point + 1)));
        p_.DrawText(text);
    }
    // A figure as a label or box shows it; the formatter's ">" text stays an overflow.
    void Figure(int x, std::string_view shown)
    {
        if (shown.find('>') != std::string_view::npos) Text(x, ">>>>>>>>>");
        else Amount(x, AmountOfText(shown));
    }
    void NewLine() { p_.NewLine(); }
    void Top() { p_.SetCurrentY(kTopY - offY_); }

private:
    ledger::PageDevice& p_;
    int offX_, offY_;
};

// The date part of an item: characters 7 to 15, without the tab that ends it.
std::string ItemDate(const std::string& item)
{
    std::string d = item.size() > 6 ? item.substr(6, 9) : std::string{};
    std::erase(d, '\t');
    return d;
}

}  // namespace

ledger::Status PrintReconciliation(ledger::PageDevice& printer, int offsetX, int offsetY, const Worksheet& ws,
                                   const PrintInput& in)
{
    Page page(printer, offsetX, offsetY);
    printer.SetFontSize(12);
    page.Top();
    const std::string rule(static_cast<std::size_t>(kRuleWidth / std::max(1, printer.TextWidth("=")) + 1), '=');

    page.Text(kTextLeft, "Bank Reconciliation for " + in.CompanyName);
    page.NewLine();
    page.Text(kTextLeft, "For Period Ending " + in.PeriodEnd);
    page.NewLine();
    page.Text(kTextLeft, rule);
    page.NewLine();

    page.Text(kTextLeft, kStatementCaption);
    page.Figure(kFigureX, ws.Amounts[0]);
    page.NewLine();
    page.NewLine();

    // Each adjustment in use gets a line of its own; an unused one leaves a blank line,
    // except that an unused first one only ends the caption's line.
    page.Text(kTextLeft, kAdjustmentsCaption);
    for (int k = 0; k < Worksheet::kAdjustments; ++k) {
        const std::string& desc = ws.Descriptions[static_cast<std::size_t>(k)];
        const std::string& amount = ws.Amounts[static_cast<std::size_t>(k + 1)];
        const bool used = AmountOfText(amount) != 0 || amount.find('>') != std::string::npos || !ledger::IsBlank(desc);
        if (used) {
            if (k == 0) page.NewLine();
            page.Text(kTextLeft, desc);
            page.Figure(kFigureX, amount);
        }
        page.NewLine();
    }
    page.NewLine();

    page.Text(kTextLeft, kOutstandingCaption);
    page.Amount(kFigureX, ws.OutstandingTotal());
    page.NewLine();
    page.NewLine();
    page.Text(kTextLeft, kReconciledCaption);
    page.Figure(kFigureX, in.Result.RecText);
    page.NewLine();
    page.NewLine();
    page.Text(kTextLeft, kGlCaption);
    page.Figure(kFigureX, in.GlText);
    page.NewLine();
    page.NewLine();
    page.Text(kTextLeft, in.Result.StatusText);
    page.Figure(kFigureX, in.Result.BalText);
    page.NewLine();
    page.NewLine();

    page.Text(kTextLeft, "Outstanding Checks:");
    page.NewLine();
    page.Text(kTextLeft, rule);
    page.NewLine();

    // The items run down the first column to the foot of the page, then down the second
    // from the height where the first began; a full second column turns the page. The
    // page is turned only when another item follows, so no blank page is printed.
    std::size_t column = 0;
    int columnTop = printer.CurrentY();
    bool pageFull = false;
    for (const auto& item : ws.Outstanding()) {
        if (pageFull) {
            printer.NewPage();
            page.Top();
            columnTop = printer.CurrentY();
            pageFull = false;
        }
        const int x = kColumnX[column];
        page.Text(x, item.substr(0, 5));
        page.Text(x + kDateOffset, ItemDate(item));
        page.Amount(x + kAmountOffset, ItemAmount(item));
        page.NewLine();
        if (printer.ScaleHeight() - printer.CurrentY() < kBottomReserve) {
            if (column == 0) {
                column = 1;
                printer.SetCurrentY(columnTop);
            } else {
                column = 0;
                pageFull = true;
            }
        }
    }
    return printer.EndDoc();
}

}  // namespace bankrec
