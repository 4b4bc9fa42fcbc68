#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles.h"
#include "fileerror.h"
#include "recordfile.h"
#include "records.h"

namespace testsupport {
struct LedgerState;
}

namespace ledger {

class Books;
class Chart;
class PageDevice;
struct DecodedLedger;
struct YearCloseRecords;
struct LoadResult;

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
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }

    // ---- The state, read only. Its writers are the core's operations, each of which changes
    // memory and the files together (the files through one change unit): the books'
    // (Books) and the chart's (Chart) operations, the load (InstallLedger), the save
    // (SaveAll, which closes the transaction file), the year close (CommitYearClose) and
    // the printer set-up (SetupPrinterFont, GetPrinterOffsets). The settings of the
    // configuration record are the features' to change, by SetSettings.

    const ConfigRecord& Cfg() const { return cfg_; }
    // Coa()[1] .. Coa()[AcctCount()] in ascending order of the padded account number;
    // Coa()[0] is unused so that indices match the record numbers of "VOZE.COA".
    // Coa().size() is CoaCapacity() + 1.
    const std::vector<AccountRecord>& Coa() const { return coa_; }
    int AcctCount() const { return acctCount_; }
    int CoaCapacity() const { return coaCapacity_; }
    const RecordFile& TrnFile() const { return trnFile_; }  // "VOZE.TRN", open from ReadData to SaveAll
    int TrnCount() const { return trnCount_; }              // last transaction record in use

    // The settings of the configuration record (the company name, the headings and
    // footers, the flags, the bank account, the printer font and size) become those of
    // settings; the period table (the current period and the breaks) stays the ledger's,
    // which only the period operations change. In memory: SaveCfg or SaveAll writes them.
    void SetSettings(const ConfigRecord& settings);

    // The printer's unprintable margin in twips, and the first printer font remembered
    // (it identifies the printer between loads): SetupPrinterFont and GetPrinterOffsets
    // (persistence.h) set them.
    int PrinterOffsetX() const { return printerOffsetX_; }
    int PrinterOffsetY() const { return printerOffsetY_; }
    const std::string& RememberedFirstFont() const { return rememberedFirstFont_; }
    // Another printer or paper may be in use: the next SetupPrinterFont takes the
    // printer's font and margins afresh.
    void ForgetPrinter() { rememberedFirstFont_.clear(); }

    // The calculator's last display, for the next F10 (the calculator's own memory).
    std::string CalcResult;

    // Transaction record n (1-based) of the open file.
    Result<TransactionRecord> ReadTrn(int n) const { return trnFile_.Read<TransactionRecord>(n); }

    // Index 1..AcctCount of the account, or 0. Binary search on the padded number.
    int FindAccount(std::string_view acctNo) const;
    // First and last record of period p (p 1..15); empty when first > last.
    int PeriodFirst(int p) const { return cfg_.PeriodBreak(p - 1) + 1; }  // as periodtable.h's
    int PeriodLast(int p) const { return cfg_.PeriodBreak(p); }
    int CurrentPeriod() const { return cfg_.CurrentPeriod(); }
    // Number of opened periods, empty ones included (periodtable.h's PeriodCount).
    int PeriodCount() const;

private:
    friend class Books;
    friend class Chart;
    friend void InstallLedger(Ledger& l, DecodedLedger decoded, RecordFile trn);
    friend Status SaveAll(Ledger& l);
    friend Status CommitYearClose(Ledger& l, const YearCloseRecords& year, bool dropNext);
    friend Status SetupPrinterFont(Ledger& l, PageDevice& printer, std::vector<std::string>* notices);
    friend void GetPrinterOffsets(Ledger& l, PageDevice& printer);
    // A reading command's copy of the books holds the transaction file in memory.
    friend std::expected<LoadResult, std::string> LoadForReading(Ledger& l, std::string_view then);
    // The tests' fixtures, which set up states no operation makes (tests/support/ledgerstate.h).
    friend struct ::testsupport::LedgerState;

    ConfigRecord cfg_;
    std::vector<AccountRecord> coa_;
    int acctCount_ = 0;
    int coaCapacity_ = 0;
    RecordFile trnFile_;
    int trnCount_ = 0;
    int printerOffsetX_ = 0;
    int printerOffsetY_ = 0;
    std::string rememberedFirstFont_;
    bool readOnly_ = false;
};

inline constexpr int kMaxTransactions = 32760;
inline constexpr int kMaxPeriods = 15;

}  // namespace ledger
