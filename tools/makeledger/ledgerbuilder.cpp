/*
 * Builds a complete set of ledger files for a small made-up company: a chart of accounts, a
 * transaction file and a configuration. A fixed chart supplies the accounts and their opening
 * balances, and can be widened with generated ones. Both entry points collect double-entry
 * postings in a Builder, note after each period how many transactions exist so far, and hand these
 * to WriteSet, which encodes and writes the files. Debits are positive and credits negative
 * throughout, so the amounts of a correct set sum to zero.
 */
#include "ledgerbuilder.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ledger/fileops.h"
#include "ledger/format.h"
#include "ledger/records.h"

namespace ledgerbuilder {
namespace {

using ledger::AccountRecord;
using ledger::Money;
using ledger::TransactionRecord;

// One row of the fixed chart. Only rows with title 0 open with a balance, and those balances must
// cancel: the assets net to 94,220 in debits, liabilities and equity to 94,220 in credits. Change
// one opening figure and another has to move with it. Level rises with the reach of a total: 1 for
// entries, 2 for section totals, 3 and 4 for the broader ones.
struct Acct {
    const char* no;
    const char* description;
    int type, level, title;
    double begin;  // opening balance, debits positive
};

// Type: 1 assets, 2 liabilities & equity, 3 income, 4 cost of sales, 5 gross profit,
// 6 operating expenses, 7 other income, 8 other expenses, 9 net profit.
// Title: 0 entry, 1 title, 2 single underline, 3 double underline, 4 page break,
// 5 balance-sheet profit line.
constexpr Acct kChart[] = {
    {"1000", "ASSETS", 1, 1, 1, 0},
    {"1010", "Petty Cash", 1, 1, 0, 250},
    {"1030", "Checking Account", 1, 1, 0, 18450},
    {"1050", "Savings Account", 1, 1, 0, 25000},
    {"1100", "Accounts Receivable", 1, 1, 0, 7320},
    {"1200", "Inventory", 1, 1, 0, 12600},
    {"1290", "Total Current Assets", 1, 2, 2, 0},
    {"1500", "Equipment", 1, 1, 0, 22400},
    {"1510", "Vehicles", 1, 1, 0, 18000},
    {"1550", "Accumulated Depreciation", 1, 1, 0, -9800},
    {"1590", "Net Fixed Assets", 1, 2, 2, 0},
    {"1990", "TOTAL ASSETS", 1, 3, 3, 0},
    {"2000", "LIABILITIES AND EQUITY", 2, 1, 4, 0},
    {"2100", "Accounts Payable", 2, 1, 0, -6430},
    {"2200", "Payroll Taxes Payable", 2, 1, 0, -1820},
    {"2300", "Sales Tax Payable", 2, 1, 0, -940},
    {"2400", "Bank Loan", 2, 1, 0, -15000},
    {"2490", "Total Liabilities", 2, 2, 2, 0},
    {"2500", "Owner's Capital", 2, 1, 0, -40000},
    {"2600", "Retained Earnings", 2, 1, 0, -30030},
    {"2700", "Current Year Profit (Loss)", 2, 1, 5, 0},
    {"2890", "Total Equity", 2, 2, 2, 0},
    {"2990", "TOTAL LIABILITIES & EQUITY", 2, 3, 3, 0},
    {"3000", "INCOME", 3, 1, 1, 0},
    {"3010", "Sales", 3, 1, 0, 0},
    {"3020", "Service Revenue", 3, 1, 0, 0},
    {"3090", "Total Income", 3, 2, 2, 0},
    {"4000", "COST OF SALES", 4, 1, 1, 0},
    {"4010", "Purchases", 4, 1, 0, 0},
    {"4020", "Freight In", 4, 1, 0, 0},
    {"4090", "Total Cost of Sales", 4, 2, 2, 0},
    {"5000", "GROSS PROFIT", 5, 3, 2, 0},
    {"6000", "OPERATING EXPENSES", 6, 1, 1, 0},
    {"6010", "Advertising", 6, 1, 0, 0},
    {"6020", "Bank Charges", 6, 1, 0, 0},
    {"6030", "Insurance", 6, 1, 0, 0},
    {"6040", "Office Supplies", 6, 1, 0, 0},
    {"6050", "Rent", 6, 1, 0, 0},
    {"6060", "Telephone", 6, 1, 0, 0},
    {"6070", "Utilities", 6, 1, 0, 0},
    {"6080", "Wages", 6, 1, 0, 0},
    {"6090", "Payroll Taxes", 6, 1, 0, 0},
    {"6490", "Total Operating Expenses", 6, 2, 2, 0},
    {"7000", "OTHER INCOME AND EXPENSES", 7, 1, 1, 0},
    {"7010", "Interest Income", 7, 1, 0, 0},
    {"8010", "Interest Expense", 8, 1, 0, 0},
    {"8090", "Net Other Income (Expense)", 7, 2, 2, 0},
    {"9000", "NET PROFIT (LOSS)", 9, 4, 3, 0},
};

// Converts to fixed point with four decimals, rounding half away from zero because the cast alone
// would truncate: 41.67 becomes 416700. Rounding is symmetric, so M(-v) equals -M(v) and both
// sides of a posting cancel exactly.
Money M(double v) { return static_cast<Money>(v * 10000.0 + (v < 0 ? -0.5 : 0.5)); }

// An entry account added to the demo chart to make it larger.
struct Spare {
    std::string no;
    int type;
};

// Spare entry accounts in the free numbers of the demo chart's sections, so that every one
// lands among its own kind in the statements: expenses first (they take postings), then
// assets and liabilities. As many as make the chart `accounts` long, at most about 2,000.
std::vector<Spare> SpareAccounts(int accounts)
{
    struct Range {
        int from, to, type;
    };
    // Ranges are used up in this order, so a small request yields expense accounts only: 50
    // accounts means two spares, 6100 and 6101. The bounds stop short of the total rows such as
    // 1290 and 2490, which keeps each spare above the total of its section. Together they hold
    // 2,055 free numbers.
    static constexpr Range kRanges[] = {{6100, 6489, 6}, {1001, 1289, 1}, {1291, 1589, 1}, {1600, 1989, 1},
                                        {2001, 2489, 2}, {3030, 3089, 3}, {4030, 4089, 4}, {6001, 6099, 6}};
    std::vector<Spare> out;
    // Zero or negative when the request is no larger than the fixed chart; the loops then add
    // nothing.
    int wanted = accounts - static_cast<int>(std::size(kChart));
    for (const Range& r : kRanges) {
        for (int n = r.from; n <= r.to && wanted > 0; ++n) {
            const std::string no = std::to_string(n);
            // Numbers the fixed chart already uses are passed over without counting towards the
            // request, so no account number occurs twice.
            if (std::any_of(std::begin(kChart), std::end(kChart), [&](const Acct& a) { return no == a.no; })) continue;
            out.push_back({no, r.type});
            --wanted;
        }
    }
    return out;
}

// Encodes the fixed rows and the spares into one byte string, record after record. Spares are
// appended behind the fixed rows first and reach their sections only through the sort.
std::string ChartImage(const std::vector<Spare>& spares = {})
{
    std::vector<AccountRecord> chart;
    for (const Acct& a : kChart) {
        AccountRecord r;
        r.SetAcctNo(a.no);
        r.SetDescription(a.description);
        r.SetAcctType(static_cast<std::int16_t>(a.type));
        r.SetLevel(static_cast<std::int16_t>(a.level));
        r.SetTitleType(static_cast<std::int16_t>(a.title));
        r.SetBeginBalance(M(a.begin));
        chart.push_back(r);
    }
    // Spare balance-sheet accounts open in pairs of equal and opposite balances (the
    // second like a contra account), so that every one shows and the books still balance;
    // an odd one out opens at zero.
    const auto sheet = std::count_if(spares.begin(), spares.end(), [](const Spare& s) { return s.type <= 2; });
    int opened = 0;
    for (const Spare& s : spares) {
        AccountRecord r;
        r.SetAcctNo(s.no);
        r.SetDescription("Spare account " + s.no);
        r.SetAcctType(static_cast<std::int16_t>(s.type));
        r.SetLevel(1);
        // The limit is the even part of the count. With five balance-sheet spares the first four
        // open at 100, -100, 101 and -101 and the fifth stays at zero. Spares of other types don't
        // advance the counter, so they can't split a pair.
        if (s.type <= 2 && opened < sheet - sheet % 2) {
            const double v = 100.0 + (opened / 2) % 900;
            r.SetBeginBalance(M(opened % 2 ? -v : v));
            ++opened;
        }
        chart.push_back(r);
    }
    // The chart file is kept in account order.
    std::stable_sort(chart.begin(), chart.end(),
                     [](const AccountRecord& a, const AccountRecord& b) { return a.AcctNoPadded() < b.AcctNoPadded(); });
    std::string out;
    for (const AccountRecord& r : chart) ledger::AppendImage(out, r);
    return out;
}

struct Builder {
    std::vector<TransactionRecord> trn;
    // Appends a single line and checks nothing; a caller using it directly must add lines that sum
    // to zero.
    void Add(const std::string& desc, const std::string& check, ledger::Day day, const std::string& acct, Money amount,
             bool ytd = false)
    {
        TransactionRecord t;
        t.SetDescription(desc);
        t.SetCheckNo(check);
        t.SetTrnDate(day);
        t.SetAcctNo(acct);
        t.SetAmount(amount);
        t.SetYtdEntry(ytd);
        trn.push_back(t);
    }
    // A check: the expense (debit) and the bank (credit).
    void Check(const std::string& desc, const std::string& no, ledger::Day day, const std::string& acct, double v)
    {
        Add(desc, no, day, acct, M(v));
        Add(desc, no, day, "1030", -M(v));
    }
    // A deposit: the bank (debit) and the income (credit).
    void Deposit(const std::string& desc, const std::string& no, ledger::Day day, const std::string& acct, double v)
    {
        Add(desc, no, day, "1030", M(v));
        Add(desc, no, day, acct, -M(v));
    }
};

// Writes chart, transactions and configuration in that order and returns the first failure,
// leaving the later files unwritten. Each file is replaced atomically, but the three together are
// not. The breaks are running totals: element p is the number of transactions up to the end of
// period p + 1.
ledger::Status WriteSet(const std::filesystem::path& dir, const std::vector<TransactionRecord>& trn,
                        const std::vector<int>& breaks, int currentPeriod, const std::string& company,
                        const std::vector<Spare>& spares = {})
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string image;
    image.reserve(trn.size() * TransactionRecord::kSize);
    for (const auto& t : trn) ledger::AppendImage(image, t);
    ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults();
    cfg.SetCompanyName(company);
    cfg.SetBankAccount("1030");
    cfg.SetCurrentPeriod(static_cast<std::int16_t>(currentPeriod));
    // Periods count from 1 while the vector counts from 0. The narrowing to 16 bits relies on the
    // transaction count staying at or below 32767.
    for (std::size_t p = 0; p < breaks.size(); ++p) cfg.SetPeriodBreak(static_cast<int>(p + 1), static_cast<std::int16_t>(breaks[p]));
    std::uint8_t cbuf[ledger::ConfigRecord::kSize];
    cfg.Encode(cbuf);
    if (auto s = ledger::fileops::WriteAtomically(dir / "VOZE.COA", ChartImage(spares)); !s) return s;
    if (auto s = ledger::fileops::WriteAtomically(dir / "VOZE.TRN", image); !s) return s;
    // The length is passed explicitly because the encoded record is binary and a zero byte would
    // otherwise end the string early.
    return ledger::fileops::WriteAtomically(dir / "VOZE.CFG", std::string(reinterpret_cast<const char*>(cbuf), sizeof cbuf));
}

}  // namespace

// Posts the same 30 lines in each of three months, with some amounts shifted by the month number.
// January has two opening lines more, so the breaks come out as 32, 62 and 92.
ledger::Status MakeDemo(const std::filesystem::path& dir)
{
    using ledger::DayFromDate;
    Builder b;
    std::vector<int> breaks;
    // Eight numbered checks are drawn per month, so January uses 1041 to 1048 and February starts
    // at 1049. Bank charges and loan interest carry letters instead and leave the counter alone.
    int check = 1041;
    for (int month = 1; month <= 3; ++month) {
        auto d = [&](int day) { return DayFromDate(2026, month, day); };
        if (month == 1) {
            // Opening entries carried in from the books before this program: year to date.
            b.Add("Prior sales to date", "YTD", d(1), "3010", -M(4200), true);
            b.Add("Prior sales to date", "YTD", d(1), "1100", M(4200), true);
        }
        b.Check("Oak Street Properties", std::to_string(check++) + ">", d(1), "6050", 1850.00);
        b.Deposit("Cash sales", "D" + std::to_string(month) + "01", d(3), "3010", 6240.50 + month * 115);
        b.Check("Northern Supply Co.", std::to_string(check++), d(6), "4010", 2315.75 + month * 40);
        b.Check("City Power & Light", std::to_string(check++), d(9), "6070", 212.40 + month * 9);
        b.Deposit("Service contracts", "D" + std::to_string(month) + "02", d(12), "3020", 2890.00);
        b.Check("Bell Telephone", std::to_string(check++), d(14), "6060", 148.22);
        // A payroll check split over wages and taxes.
        const std::string pay = std::to_string(check++);
        // Four lines share one check number and cancel as a group: 4800 and 367.20 in debits
        // against the same two amounts in credits. The tax goes to the liability 2200, so only the
        // wages leave the bank.
        b.Add("Payroll", pay, d(15), "6080", M(4800));
        b.Add("Payroll", pay, d(15), "6090", M(367.20));
        b.Add("Payroll", pay, d(15), "2200", -M(367.20));
        b.Add("Payroll", pay, d(15), "1030", -M(4800));
        b.Check("Printing Plus", std::to_string(check++), d(18), "6010", 325.00);
        b.Deposit("Cash sales", "D" + std::to_string(month) + "03", d(20), "3010", 5120.00 - month * 60);
        b.Check("Office Depot", std::to_string(check++), d(22), "6040", 96.18 + month);
        b.Check("Safe Harbor Insurance", std::to_string(check++), d(25), "6030", 410.00);
        b.Check("First National Bank", "SC", d(28), "6020", 18.50);
        // Posted by hand because Deposit always debits 1030, and this interest belongs to the
        // savings account.
        b.Add("Interest earned", "INT", d(28), "1050", M(41.67));
        b.Add("Interest earned", "INT", d(28), "7010", -M(41.67));
        b.Check("Loan interest", "LN", d(28), "8010", 87.50);
        breaks.push_back(static_cast<int>(b.trn.size()));
    }
    return WriteSet(dir, b.trn, breaks, 3, "Riverside Hardware");
}

ledger::Status MakeSized(const std::filesystem::path& dir, int transactions, std::uint32_t seed, int periods, int year,
                         int accounts)
{
    const std::vector<Spare> spares = SpareAccounts(accounts);
    // Checks go to the demo's expense accounts and, every other one, to a spare expense
    // account; with the demo chart alone the ledger is the same as it always was.
    std::vector<std::string> spareExpense;
    for (const Spare& s : spares)
        if (s.type == 6) spareExpense.push_back(s.no);
    // The upper limit keeps the period breaks within a signed 16-bit value. An odd count is then
    // rounded down, since transactions are only made in pairs: 101 becomes 100.
    transactions = std::clamp(transactions, 0, 32760);
    transactions -= transactions % 2;
    periods = std::clamp(periods, 1, 15);
    // A xorshift generator never leaves zero, so a zero seed is replaced by 1.
    std::uint32_t state = seed ? seed : 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    static const char* const kExpense[] = {"6010", "6020", "6030", "6040", "6050", "6060", "6070", "6080", "4010"};
    // Position matters: the first five names are payees for checks, the last two describe
    // deposits. The moduli further down repeat these sizes as literals and must change along with
    // the tables.
    static const char* const kNames[] = {"Northern Supply Co.", "City Power & Light", "Bell Telephone",
                                         "Printing Plus", "Office Depot", "Cash sales", "Service contracts"};
    Builder b;
    std::vector<int> breaks;
    const int pairs = transactions / 2;
    int check = 1001;
    for (int p = 1; p <= periods; ++p) {
        // A cumulative target rather than a fixed share, so the remainder is spread out and the
        // last period ends exactly on the total. For 50 pairs over 12 periods the targets run 4,
        // 8, 12, 16, 20, 25 and so on to 50.
        const int upto = pairs * p / periods;
        // Periods 13 to 15 wrap round to January to March of the same year.
        const int month = (p - 1) % 12 + 1;
        while (static_cast<int>(b.trn.size()) / 2 < upto) {
            // Stopping at 28 gives a valid date in every month, February included.
            const int day = static_cast<int>(next() % 28) + 1;
            // Whole cents from 1.00 to 5000.99, so no transaction is zero.
            const double amount = static_cast<double>(next() % 500000) / 100.0 + 1.0;
            const auto date = ledger::DayFromDate(year, month, day);
            if (next() % 4 == 0)
                b.Deposit(kNames[5 + next() % 2], "D" + std::to_string(next() % 1000), date, next() % 2 ? "3010" : "3020", amount);
            else
            {
                // Drawn in the order the ledgers of earlier versions drew them.
                std::string acct = kExpense[next() % 9];
                // Without spare accounts the short circuit skips both extra draws, which leaves
                // the random sequence untouched. Any draw added or moved in this loop changes all
                // that follow for a given seed.
                if (!spareExpense.empty() && next() % 2) acct = spareExpense[next() % spareExpense.size()];
                const std::string no = std::to_string(check++ % 100000);
                const char* name = kNames[next() % 5];
                b.Check(name, no, date, acct, amount);
            }
        }
        breaks.push_back(static_cast<int>(b.trn.size()));
    }
    return WriteSet(dir, b.trn, breaks, periods, "Benchmark Company", spares);
}

}  // namespace ledgerbuilder
