/*
 * Builds small ledgers on disk for tests and reads them back. Account and Transaction make
 * records, WriteLedgerFiles encodes them into the three files of a directory, and Load opens that
 * directory as a ledger. ReadTransactions and ReadChart decode the files directly, so a test can
 * compare the disk with the ledger in memory.
 */
#include "support/templedger.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ledger/persistence.h"

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real name
    // afterwards.
    std::string templ = (std::filesystem::temp_directory_path() / "voze-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ledger::AccountRecord Account(const std::string& no, const std::string& description, int type, int level,
                              int titleType, ledger::Money begin)
{
    ledger::AccountRecord a;
    a.SetAcctNo(no);
    a.SetDescription(description);
    a.SetAcctType(static_cast<std::int16_t>(type));
    a.SetLevel(static_cast<std::int16_t>(level));
    a.SetTitleType(static_cast<std::int16_t>(titleType));
    a.SetBeginBalance(begin);
    return a;
}

// Amounts count ten-thousandths: 0.05 is passed as 500.
ledger::TransactionRecord Transaction(const std::string& description, const std::string& checkNo, ledger::Day date,
                                      const std::string& acct, ledger::Money amount, bool ytd)
{
    ledger::TransactionRecord t;
    t.SetDescription(description);
    t.SetCheckNo(checkNo);
    t.SetTrnDate(date);
    t.SetAcctNo(acct);
    t.SetAmount(amount);
    t.SetYtdEntry(ytd);
    return t;
}

// Records lie end to end with no header, record i starting at byte i * kSize; an empty vector
// gives an empty file.
template <typename R>
static std::string Image(const std::vector<R>& records)
{
    std::string out(records.size() * R::kSize, '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        records[i].Encode(reinterpret_cast<std::uint8_t*>(out.data()) + i * R::kSize);
    return out;
}

void WriteLedgerFiles(const std::filesystem::path& dir, const std::vector<ledger::AccountRecord>& chart,
                      const std::vector<ledger::TransactionRecord>& transactions, const std::vector<int>& breaks,
                      int currentPeriod, ledger::ConfigRecord cfg)
{
    WriteBytes(dir / "VOZE.COA", Image(chart));
    WriteBytes(dir / "VOZE.TRN", Image(transactions));
    // All 16 breaks are set, replacing those that came with cfg: {2, 4, 6} fills periods 1 to 3
    // and puts 0 in 4 to 16.
    for (int p = 1; p <= 16; ++p)
        cfg.SetPeriodBreak(p, static_cast<std::int16_t>(p - 1 < static_cast<int>(breaks.size()) ? breaks[static_cast<std::size_t>(p - 1)] : 0));
    cfg.SetCurrentPeriod(static_cast<std::int16_t>(currentPeriod));
    std::vector<ledger::ConfigRecord> one{cfg};
    WriteBytes(dir / "VOZE.CFG", Image(one));
}

void Load(ledger::Ledger& l, const std::filesystem::path& dir)
{
    // ReadData is given no path, so Dir has to be set first.
    l.Dir = dir;
    auto r = ledger::ReadData(l, nullptr);
    // Throwing also leaves a fixture's constructor, so no test body runs on a ledger that failed
    // to load.
    if (!r) throw std::runtime_error("ReadData failed: " + ledger::ReadDataErrorText(r.error()));
}

template <typename R>
static std::vector<R> ReadAllRecords(const std::filesystem::path& file)
{
    const std::string bytes = ReadBytes(file);
    std::vector<R> out;
    // Only whole records are decoded: with 52-byte records, a file of 110 bytes gives two and the
    // last 6 bytes are ignored. A missing file reads as empty and gives no records.
    for (std::size_t off = 0; off + R::kSize <= bytes.size(); off += R::kSize)
        out.push_back(R::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + off));
    return out;
}

std::vector<ledger::TransactionRecord> ReadTransactions(const std::filesystem::path& file)
{
    return ReadAllRecords<ledger::TransactionRecord>(file);
}

std::vector<ledger::AccountRecord> ReadChart(const std::filesystem::path& file)
{
    return ReadAllRecords<ledger::AccountRecord>(file);
}

}  // namespace testsupport
