/*
 * Builds ledger, year and payables files as raw bytes that depend only on the arguments, so two
 * calls differing in the account number give files differing only where that number matters.
 * Record builders lay known fields over repeatable filler, Image joins records into file contents,
 * and WriteFixture puts the files in a directory. The main ledger is written first because its
 * transaction file is then replaced by a longer one.
 */
#include "payablesfixture.h"

#include <algorithm>
#include <cstring>

#include "support/templedger.h"

using namespace ledger;
using testsupport::Account;
using testsupport::Transaction;
using testsupport::WriteBytes;

namespace accountstest {

// A 32-bit xorshift generator gives the same bytes for the same seed. Its state must not be zero,
// or it would stay zero; adding a seed of at most 255 to the start value cannot wrap round to
// that.
std::string Filler(std::size_t len, int n, std::uint8_t seed)
{
    std::string s(len * static_cast<std::size_t>(n), '\0');
    std::uint32_t x = 2463534242u + seed;
    for (auto& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return s;
}

// Replaces as many bytes as it inserts, so the record keeps its length provided the text fits
// before the end.
void PutText(std::string& bytes, std::size_t at, const std::string& padded) { bytes.replace(at, padded.size(), padded); }

std::string VendorRecord(int i, const std::string& acct, const std::string& d1, const std::string& d2, std::int64_t a1,
                         std::int64_t a2, std::int16_t v1, std::int16_t v2)
{
    // The index feeds the seed, so each vendor gets its own filler. Fields then occupy bytes 152
    // to 183: account, two 8-byte amounts, two 4-byte account numbers and two 2-byte values.
    std::string r = Filler(190, 1, static_cast<std::uint8_t>(40 + i));
    PutText(r, 152, PadAcct(acct));
    // memcpy is used because offsets such as 156 are not aligned for an 8-byte integer.
    std::memcpy(&r[156], &a1, 8);
    std::memcpy(&r[164], &a2, 8);
    PutText(r, 172, PadAcct(d1));
    PutText(r, 176, PadAcct(d2));
    std::memcpy(&r[180], &v1, 2);
    std::memcpy(&r[182], &v2, 2);
    return r;
}

std::string InvoiceRecord(int i, const std::string& acct)
{
    std::string r = Filler(65, 1, static_cast<std::uint8_t>(90 + i));
    PutText(r, 36, PadAcct(acct));
    return r;
}

namespace {

std::string Image(const std::vector<TransactionRecord>& t)
{
    std::string out;
    for (const auto& r : t) out.append(reinterpret_cast<const char*>(r.Bytes().data()), r.Bytes().size());
    return out;
}

std::string Image(const std::vector<AccountRecord>& c)
{
    std::string out;
    for (const auto& r : c) out.append(reinterpret_cast<const char*>(r.Bytes().data()), r.Bytes().size());
    return out;
}

std::vector<TransactionRecord> YearTransactions(const std::string& no, int salt)
{
    std::vector<TransactionRecord> t;
    for (int i = 0; i < 9; ++i) {
        // Rows 0, 3 and 6 go to the moving account, the others alternate between 100 and 1029.
        // Amounts grow and change sign: 10000, -20000, 30000 and so on.
        const std::string acct = i % 3 == 0 ? no : (i % 3 == 1 ? "100" : "1029");
        t.push_back(Transaction("Y" + std::to_string(salt) + "-" + std::to_string(i), "C" + std::to_string(i),
                                45000 + i, acct, (i + 1) * 10000 * (i % 2 ? -1 : 1)));
    }
    return t;
}

}  // namespace

std::vector<AccountRecord> FixtureChart(const std::string& no)
{
    std::vector<AccountRecord> c = {Account("100", "Cash", 1, 1), Account("1029", "Petty cash", 1, 1),
                                    Account(no, "Checking", 1, 1), Account("104", "Savings", 1, 1),
                                    Account("200", "Payables", 2, 1)};
    // Must precede the sort, after which index 2 may be another account.
    c[2].SetPriorPctSales(123456);  // four decimals: a renumbering must keep them
    // Compares padded text, not numeric value, so 1029 comes before 103.
    std::sort(c.begin(), c.end(),
              [](const AccountRecord& a, const AccountRecord& b) { return a.AcctNoPadded() < b.AcctNoPadded(); });
    return c;
}

void WriteFixture(const std::filesystem::path& dir, const std::string& no, const FixtureOptions& opt)
{
    // Six transactions in use (two periods), then two records after TrnCount: one still
    // posted to the account, one freed.
    std::vector<TransactionRecord> t = {
        Transaction("Deposit", "", 46000, no, 50000),   Transaction("Deposit", "", 46000, "100", -50000),
        Transaction("Rent", "101", 46001, "200", 70000), Transaction("Rent", "101", 46001, no, -70000),
        Transaction("Fee", "", 46030, no, -2500),        Transaction("Fee", "", 46030, "104", 2500),
    };
    // Records four and six are where the two periods end.
    testsupport::WriteLedgerFiles(dir, FixtureChart(no), t, {4, 6}, 2);
    auto stale = Transaction("Old", "", 46031, no, 900);
    auto freed = Transaction("Freed", "", 46031, "dEL ", 0);
    // Overwrites only the transaction file, now eight records, so the count of six written above
    // stays in force.
    WriteBytes(dir / "VOZE.TRN", Image(t) + Image(std::vector{stale, freed}));

    if (opt.priorTrn) WriteBytes(dir / "PRKVGL.TRN", Image(YearTransactions(no, 1)));
    if (opt.newerTrn) WriteBytes(dir / "NKVGL.TRN", Image(YearTransactions(no, 2)));
    // The year charts are in their own order, which a renumbering must keep.
    auto yearChart = [&](int salt) {
        std::vector<AccountRecord> c = {Account("200", "Payables " + std::to_string(salt), 2, 1),
                                        Account(no, "Checking", 1, 1, 0, 0), Account("100", "Cash", 1, 1)};
        return Image(c);
    };
    if (opt.priorCoa) WriteBytes(dir / "PRKVGL.COA", yearChart(1));
    if (opt.newerCoa) WriteBytes(dir / "NKVGL.COA", yearChart(2));

    if (opt.payables) {
        // Three 65-byte records plus 20 bytes make 215, which is not a whole number of records.
        WriteBytes(dir / "ZURI.INV", InvoiceRecord(1, no) + InvoiceRecord(2, "100") + InvoiceRecord(3, no) +
                                         Filler(65, 1, 7).substr(0, 20));  // a partial tail is kept
        // Covers the account as vendor account and first distribution, as second distribution
        // only, and not at all.
        WriteBytes(dir / "ZURI.VND", VendorRecord(1, no, no, "100") + VendorRecord(2, "200", "104", no) +
                                         VendorRecord(3, "200", "100", "104"));
    }
}

}  // namespace accountstest
