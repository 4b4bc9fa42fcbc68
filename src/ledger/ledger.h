#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles.h"
#include "fileerror.h"
#include "recordfile.h"
#include "records.h"

namespace ledger {

// The open ledger of one client: the configuration record, the chart of accounts and the
// transaction file. There is exactly one for the run; it is passed by reference, never copied.
class Ledger {
public:
    Ledger() = default;
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // The data directory; every ledger file is a bare name inside it.
    std::filesystem::path Dir = ".";
    std::filesystem::path File(std::string_view name) const { return Dir / std::string(name); }
    // Opened read-only (another program holds the books): the saves of the configuration
    // and the chart keep what changed in memory and write nothing, and every change of
    // the books is refused (folderlock.h).
    bool ReadOnly = false;

    ConfigRecord Cfg;
    // Coa[1] .. Coa[AcctCount] in ascending order of the padded account number; Coa[0] is
    // unused so that indices match the record numbers of "VOZE.COA". Coa.size() is
    // CoaCapacity + 1.
    std::vector<AccountRecord> Coa;
    int AcctCount = 0;
    int CoaCapacity = 0;

    RecordFile TrnFile;  // "VOZE.TRN", open from ReadData to SaveAll
    int TrnCount = 0;    // last transaction record in use

    int PrinterOffsetX = 0;  // twips
    int PrinterOffsetY = 0;
    std::string CalcResult;

    // The remembered first printer font (identifies the printer between loads).
    std::string RememberedFirstFont;

    // Transaction record n (1-based) of the open file.
    Result<TransactionRecord> ReadTrn(int n) const { return TrnFile.Read<TransactionRecord>(n); }
    Status WriteTrn(int n, const TransactionRecord& r) { return TrnFile.Write(n, r); }

    // Index 1..AcctCount of the account, or 0. Binary search on the padded number.
    int FindAccount(std::string_view acctNo) const;
    // First and last record of period p (p 1..15); empty when first > last.
    int PeriodFirst(int p) const { return Cfg.PeriodBreak(p - 1) + 1; }  // as periodtable.h's
    int PeriodLast(int p) const { return Cfg.PeriodBreak(p); }
    int CurrentPeriod() const { return Cfg.CurrentPeriod(); }
    // Number of opened periods, empty ones included (periodtable.h's PeriodCount).
    int PeriodCount() const;
};

inline constexpr int kMaxTransactions = 32760;
inline constexpr int kMaxPeriods = 15;

}  // namespace ledger
