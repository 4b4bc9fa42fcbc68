#include "ledgerdecode.h"

#include <algorithm>

#include "datafiles.h"

namespace ledger {
namespace {

FileError Damaged(const std::string& file)
{
    return FileError::Make(err::BadRecordLength, "Bad record length", file);
}

// firstBreak: PeriodBreak(0) as the file held it (the ledger holds it at 0).
void CheckPeriodTable(const ConfigRecord& cfg, int firstBreak, std::int64_t trnRecords,
                      std::vector<std::string>& notices)
{
    if (firstBreak != 0) {
        notices.push_back("The period table in VOZE.CFG does not start at record 0 (it reads " +
                          std::to_string(firstBreak) + "). The year is taken to start at transaction 1.");
    }
    const int cp = cfg.CurrentPeriod();
    if (cp < 1 || cp > kMaxPeriods) {
        notices.push_back("The current period in VOZE.CFG is " + std::to_string(cp) +
                          ", outside 1 to 15. Period " + std::to_string(std::clamp(cp, 1, kMaxPeriods)) +
                          " is used instead.");
    }
    bool seenZero = false;
    int highest = 0;
    for (int p = 1; p <= kMaxPeriods; ++p) {
        const int b = cfg.PeriodBreak(p);
        if (b < 0 || (b > 0 && (seenZero || b < highest))) {
            notices.push_back("The period table in VOZE.CFG runs backwards at period " + std::to_string(p) +
                              ". Use Change Period Breaks to repair it.");
            break;
        }
        // Empty periods at the start of the year end at record 0; a 0 after a period
        // that holds records is a hole.
        if (b == 0 && highest > 0) seenZero = true;
        highest = std::max(highest, b);
    }
    if (highest > trnRecords) {
        notices.push_back("The period table in VOZE.CFG points past the end of VOZE.TRN (record " +
                          std::to_string(highest) + " of " + std::to_string(trnRecords) +
                          "). Use Change Period Breaks to repair it.");
    }
}

}  // namespace

LoadedPeriodTable LoadPeriodTable(const ConfigRecord& read, std::int64_t trnRecords)
{
    LoadedPeriodTable out{read, {}};
    // The first period always starts after record 0, whatever the file said.
    const int firstBreak = out.Table.PeriodBreak(0);
    out.Table.SetPeriodBreak(0, 0);
    CheckPeriodTable(out.Table, firstBreak, trnRecords, out.Notices);
    // Keep every later index inside the period table, whatever the file said.
    const int cp = out.Table.CurrentPeriod();
    if (cp < 1 || cp > kMaxPeriods) out.Table.SetCurrentPeriod(static_cast<std::int16_t>(std::clamp(cp, 1, kMaxPeriods)));
    return out;
}

FileError InReadData(FileError e)
{
    if (!e.Where.empty() && e.Where != "ReadData") e.Text += " (" + e.Where + ")";
    e.Where = "ReadData";
    return e;
}

Result<DecodedLedger> DecodeLedger(const RecordFile& trn, const RecordFile& cfgFile, const RecordFile& coaFile)
{
    DecodedLedger out;
    out.Cfg = ConfigRecord::Defaults();
    if (cfgFile.IsOpen()) {
        auto len = cfgFile.LengthBytes();
        if (!len) return std::unexpected(InReadData(len.error()));
        if (*len > 0) {
            if (*len < static_cast<std::int64_t>(ConfigRecord::kSize)) return std::unexpected(InReadData(Damaged(kCfgFile)));
            auto rec = cfgFile.Read<ConfigRecord>(1);
            if (!rec) return std::unexpected(InReadData(rec.error()));
            out.Cfg = *rec;
            out.CfgIsNew = false;
        }
    }
    // Only the configuration says which transactions are in use: without it the first
    // entry would overwrite transaction 1. Defaults are for a new ledger (or a chart
    // copied in to start a client), never for one that holds transactions.
    std::int64_t trnRecords = 0;
    if (trn.IsOpen()) {
        auto len = trn.LengthBytes();
        if (!len) return std::unexpected(InReadData(len.error()));
        if (out.CfgIsNew && *len > 0) return std::unexpected(InReadData(Damaged(kCfgFile)));
        trnRecords = *len / static_cast<std::int64_t>(TransactionRecord::kSize);
    }

    if (coaFile.IsOpen()) {
        auto len = coaFile.LengthBytes();
        if (!len) return std::unexpected(InReadData(len.error()));
        if (*len % static_cast<std::int64_t>(AccountRecord::kSize) != 0)
            return std::unexpected(InReadData(Damaged(kCoaFile)));
        const std::int64_t n = *len / static_cast<std::int64_t>(AccountRecord::kSize);
        if (n > 32000) return std::unexpected(InReadData(Damaged(kCoaFile)));
        std::vector<std::uint8_t> buf(static_cast<std::size_t>(*len));
        if (auto s = coaFile.ReadRecords(1, n, buf.data()); n > 0 && !s) return std::unexpected(InReadData(s.error()));
        out.Accounts.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            out.Accounts.push_back(AccountRecord::Decode(&buf[static_cast<std::size_t>(i) * AccountRecord::kSize]));
    }

    auto table = LoadPeriodTable(out.Cfg, trnRecords);
    out.Cfg = table.Table;
    out.Notices = std::move(table.Notices);

    for (int i = out.Cfg.CurrentPeriod(); i <= kMaxPeriods; ++i)
        if (out.Cfg.PeriodBreak(i) > 0) out.TrnCount = out.Cfg.PeriodBreak(i);
    // Records that are not in the file cannot be in use.
    if (out.TrnCount > trnRecords) out.TrnCount = static_cast<int>(trnRecords);
    return out;
}

void InstallLedger(Ledger& l, DecodedLedger decoded, RecordFile trn)
{
    l.trnFile_ = std::move(trn);
    l.cfg_ = decoded.Cfg;
    l.acctCount_ = static_cast<int>(decoded.Accounts.size());
    l.coaCapacity_ = l.AcctCount() + 50;
    l.coa_.assign(static_cast<std::size_t>(l.CoaCapacity()) + 1, AccountRecord{});
    std::copy(decoded.Accounts.begin(), decoded.Accounts.end(), l.coa_.begin() + 1);
    l.trnCount_ = decoded.TrnCount;
}

Result<LoadResult> LoadLedgerBytes(Ledger& l, LedgerBytes files)
{
    auto inMemory = [](std::optional<std::string>& bytes, std::size_t len, const char* name) {
        return bytes ? RecordFile::InMemory(std::move(*bytes), len, name) : RecordFile{};
    };
    RecordFile trn = inMemory(files.Transactions, TransactionRecord::kSize, kTrnFile);
    const RecordFile cfg = inMemory(files.Configuration, ConfigRecord::kSize, kCfgFile);
    const RecordFile coa = inMemory(files.Chart, AccountRecord::kSize, kCoaFile);
    auto decoded = DecodeLedger(trn, cfg, coa);
    if (!decoded) return std::unexpected(decoded.error());
    // A transaction file that does not exist is an empty one, as the load creates it.
    if (!trn.IsOpen()) trn = RecordFile::InMemory({}, TransactionRecord::kSize, kTrnFile);
    LoadResult out;
    out.Notices = std::move(decoded->Notices);
    InstallLedger(l, std::move(*decoded), std::move(trn));
    return out;
}

}  // namespace ledger
