/*
 * Checks where the printed reconciliation puts its texts. PrintReconciliation draws on a
 * FixedPageDevice, which keeps the page, position and text of what is drawn, in order, so a test
 * can compare the whole page or pick out single texts. Positions are in twips, 1440 to the inch,
 * and with a fixed character width they can be worked out by hand. The worksheet, its Reconcile
 * result and the ledger balance text go in together and have to belong to each other.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "bankrec/checklist.h"
#include "bankrec/recprint.h"
#include "bankrecfixture.h"
#include "ledger/format.h"
#include "support/fixedpagedevice.h"

using namespace bankrec;
using namespace bankrectest;
using ledger::FormatAmount;

namespace {

// Every drawn text as "page x y text", in drawing order.
std::vector<std::string> Drawn(const testsupport::FixedPageDevice& p)
{
    std::vector<std::string> out;
    for (const auto& d : p.drawn)
        out.push_back(std::to_string(d.Page) + " " + std::to_string(d.X) + " " + std::to_string(d.Y) + " " + d.Text);
    return out;
}

// Has to build the same form as Drawn, since the two are compared as strings.
std::string Row(int page, int x, int y, const std::string& text)
{
    return std::to_string(page) + " " + std::to_string(x) + " " + std::to_string(y) + " " + text;
}

PrintInput Input(const Worksheet& ws, const std::string& gl)
{
    PrintInput in;
    in.CompanyName = "Demo Co";
    in.PeriodEnd = "February 28, 2026";
    in.GlText = gl;
    // Works out the result from the same worksheet and balance text that are printed, so the
    // page's totals agree with its lines.
    in.Result = Reconcile(ws.Amounts, ws.OutstandingTotal(), gl);
    return in;
}

TEST(RecPrintTest, PrintsTheFiguresAndTheOutstandingItems)
{
    UsDates();
    Worksheet ws;
    ws.SetChecks({ItemText("101", Feb(5), Cents(50000)), ItemText("102", Feb(6), Cents(-123456))});
    ws.ToggleCheck(0);
    ws.ToggleCheck(1);
    ws.Descriptions = {"Service charge", " ", "Interest", "", ""};
    // The first amount is the statement balance; amount i + 1 belongs to description i. 1000.00 -
    // 15.00 + 2.50 less the outstanding -734.56 gives 1,722.06, and less the ledger's -220.96
    // leaves 1,943.02.
    ws.Amounts = {"1000", "-15", "", "2.50", "", ""};
    testsupport::FixedPageDevice p;
    // Characters are 120 twips wide and lines 240 high at 12 points; margins 90 x 60.
    ASSERT_TRUE(PrintReconciliation(p, 90, 60, ws, Input(ws, FormatAmount(Cents(-22096)))).has_value());
    EXPECT_EQ(p.jobsEnded, 1);
    EXPECT_EQ(p.FontSize(), 12);

    const std::string rule(92, '=');  // 11000 / 120 + 1
    // The text starts at 720, 480 less the margins: 630, 420. Decimal points end at 6720 - 90 =
    // 6630, so 1,000.00, with six characters up to and including the point, starts 6 * 120 before
    // that. The items' amounts do the same at 4300 from the text's left edge.
    const std::vector<std::string> expected{
        Row(1, 630, 420, "Bank Reconciliation for Demo Co"),
        Row(1, 630, 660, "For Period Ending February 28, 2026"),
        Row(1, 630, 900, rule),
        Row(1, 630, 1140, "Balance from Bank Statement:"),
        Row(1, 6630 - 6 * 120, 1140, "1,000.00"),
        Row(1, 630, 1620, "Plus Adjustments to Balance:"),
        Row(1, 630, 1860, "Service charge"),
        Row(1, 6630 - 4 * 120, 1860, "(15.00)"),
        // The second adjustment is blank: its line stays empty.
        Row(1, 630, 2340, "Interest"),
        Row(1, 6630 - 2 * 120, 2340, "2.50"),
        Row(1, 630, 3300, "Less Outstanding Checks:"),
        Row(1, 6630 - 5 * 120, 3300, "(734.56)"),
        Row(1, 630, 3780, "Balance Per Bank Reconciliation:"),
        Row(1, 6630 - 6 * 120, 3780, "1,722.06"),
        Row(1, 630, 4260, "GL Balance for Account:"),
        Row(1, 6630 - 5 * 120, 4260, "(220.96)"),
        Row(1, 630, 4740, "Out of balance by:"),
        Row(1, 6630 - 6 * 120, 4740, "1,943.02"),
        Row(1, 630, 5220, "Outstanding Checks:"),
        Row(1, 630, 5460, rule),
        Row(1, 630, 5700, "101  "),
        Row(1, 630 + 1440, 5700, "02/05/26"),
        Row(1, 630 + 4300 - 4 * 120, 5700, "500.00"),
        Row(1, 630, 5940, "102  "),
        Row(1, 630 + 1440, 5940, "02/06/26"),
        Row(1, 630 + 4300 - 7 * 120, 5940, "(1,234.56)"),
    };
    EXPECT_EQ(Drawn(p), expected);
}

// With the first adjustment blank, the second takes the line right below the caption, 1920, and
// what follows moves up by 240 too. A blank one further down keeps its line: Big, the fifth, is
// three lines below the second.
TEST(RecPrintTest, AnUnusedFirstAdjustmentEndsTheCaptionLine)
{
    UsDates();
    Worksheet ws;
    ws.Descriptions = {"", "Deposit in transit", "", "", ""};
    ws.Amounts = {"", "", "-250", "", "", "99999999.99"};
    ws.Descriptions[4] = "Big";
    testsupport::FixedPageDevice p;
    ASSERT_TRUE(PrintReconciliation(p, 0, 0, ws, Input(ws, "        >>>>>>>>>")).has_value());
    std::map<std::string, std::pair<int, int>> at;
    for (const auto& d : p.drawn) at.emplace(d.Text, std::make_pair(d.X, d.Y));  // first of each text
    // A text that was not drawn reads as 0, 0 from the map and fails here.
    EXPECT_EQ(at["Plus Adjustments to Balance:"], std::make_pair(720, 1680));
    EXPECT_EQ(at["Deposit in transit"], std::make_pair(720, 1920));
    EXPECT_EQ(at["Big"], std::make_pair(720, 2640));
    EXPECT_EQ(at["99,999,999.99"], std::make_pair(6720 - 11 * 120, 2640));
    EXPECT_EQ(at["Less Outstanding Checks:"], std::make_pair(720, 3120));
    // A ledger balance beyond the formatter prints its overflow text from the figure's x.
    EXPECT_EQ(at[">>>>>>>>>"], std::make_pair(6720, 3120 + 480 * 2));
    EXPECT_EQ(at["Overflow"], std::make_pair(720, 3120 + 480 * 3));
}

// The statement balance, the adjustments and the totals are one column of amounts: their
// decimal points stand at the same place, whatever the amounts' widths.
TEST(RecPrintTest, TheAdjustmentsStandInTheColumnOfTheOtherAmounts)
{
    UsDates();
    Worksheet ws;
    ws.SetChecks({ItemText("101", Feb(5), Cents(50000))});
    ws.ToggleCheck(0);
    ws.Descriptions = {"Service charge", "Deposit in transit", "", "", ""};
    ws.Amounts = {"12345.67", "-7.5", "1250", "", "", ""};
    testsupport::FixedPageDevice p;
    ASSERT_TRUE(PrintReconciliation(p, 0, 0, ws, Input(ws, FormatAmount(Cents(100)))).has_value());
    std::set<int> points;
    int amounts = 0;
    for (const auto& d : p.drawn) {
        if (d.Text == "Outstanding Checks:") break;  // the items' own columns follow
        const auto dot = d.Text.find('.');
        // Takes only texts made of digits, commas, points and parentheses, with a point among
        // them; captions drop out.
        if (dot == std::string::npos || d.Text.find_first_not_of("0123456789,.()") != std::string::npos) continue;
        ++amounts;
        // The right edge of the decimal point: 12,345.67 starts at 5880, and seven characters of
        // 120 lead to 6720.
        points.insert(d.X + static_cast<int>(dot + 1) * 120);
    }
    EXPECT_EQ(amounts, 7);  // the balance, two adjustments, the outstanding total, three results
    EXPECT_EQ(points, std::set<int>{6720});
}

struct ColumnCase {
    const char* Name;
    int Items;
    int Pages;
};

class ColumnTest : public ::testing::TestWithParam<ColumnCase> {};

// The items start at 5520 on the first page: 35 fit in a column there (the column ends
// when less than 600 twips remain), 56 on a following page, which starts at the top.
TEST_P(ColumnTest, FillsTwoColumnsAPageThenTurnsThePage)
{
    UsDates();
    Worksheet ws;
    std::vector<std::string> items;
    // Numbers from 10000 up have five characters and start with 1, which is how the loop below
    // finds them; dates are longer, and the items' amounts, 1.00 to 2.82, are shorter.
    for (int i = 0; i < GetParam().Items; ++i) items.push_back(ItemText(std::to_string(10000 + i), Feb(5), Cents(100 + i)));
    ws.SetChecks(items);
    for (std::size_t i = 0; i < items.size(); ++i) ws.ToggleCheck(i);
    testsupport::FixedPageDevice p;
    ASSERT_TRUE(PrintReconciliation(p, 0, 0, ws, Input(ws, "")).has_value());

    int pages = 0;
    int n = 0;
    for (const auto& d : p.drawn) {
        pages = std::max(pages, d.Page);
        if (d.Text.size() != 5 || d.Text[0] != '1') continue;  // the check numbers
        // Page 1 holds 2 * 35 = 70 items and later pages 2 * 56 = 112. Item 126, counted from 0,
        // is number 126 - 70 = 56 on page 2, so it opens the second column at x 7120, y 480.
        const int page = n < 70 ? 1 : 2 + (n - 70) / 112;
        const int onPage = n < 70 ? n : (n - 70) % 112;
        const int perColumn = page == 1 ? 35 : 56;
        const int top = page == 1 ? 5520 : 480;
        SCOPED_TRACE("item " + std::to_string(n));
        EXPECT_EQ(d.Text, std::to_string(10000 + n));
        EXPECT_EQ(d.Page, page);
        EXPECT_EQ(d.X, onPage < perColumn ? 720 : 7120);
        EXPECT_EQ(d.Y, top + 240 * (onPage % perColumn));
        ++n;
    }
    EXPECT_EQ(n, GetParam().Items);
    EXPECT_EQ(pages, GetParam().Pages);
    EXPECT_EQ(p.jobsEnded, 1);
}

// 35 and 70 items just fill a column and a page; 36 and 71 go one over. 183 items put a single one
// on page three.
INSTANTIATE_TEST_SUITE_P(Pages, ColumnTest,
                         ::testing::Values(ColumnCase{"one_column", 35, 1}, ColumnCase{"second_column", 36, 1},
                                           ColumnCase{"page_exactly_full", 70, 1}, ColumnCase{"next_page", 71, 2},
                                           ColumnCase{"second_column_of_page_two", 70 + 57, 2},
                                           ColumnCase{"third_page", 70 + 112 + 1, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
