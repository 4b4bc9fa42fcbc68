#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/ledger.h"
#include "ledger/records.h"

namespace testsupport {

// A fresh directory under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Bytes of a file ("" when missing).
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

// Building records for fixtures.
ledger::AccountRecord Account(const std::string& no, const std::string& description, int type = 1, int level = 0,
                              int titleType = 0, ledger::Money begin = 0);
ledger::TransactionRecord Transaction(const std::string& description, const std::string& checkNo, ledger::Day date,
                                      const std::string& acct, ledger::Money amount, bool ytd = false);

// Writes a chart, a transaction file and a configuration into dir, the way the program
// stores them. breaks[i] is PeriodBreak(i+1).
void WriteLedgerFiles(const std::filesystem::path& dir, const std::vector<ledger::AccountRecord>& chart,
                      const std::vector<ledger::TransactionRecord>& transactions, const std::vector<int>& breaks,
                      int currentPeriod, ledger::ConfigRecord cfg = ledger::ConfigRecord::Defaults());

// Loads dir into ledger with ReadData (no printer); fails the test on error.
void Load(ledger::Ledger& ledger, const std::filesystem::path& dir);

std::vector<ledger::TransactionRecord> ReadTransactions(const std::filesystem::path& file);
std::vector<ledger::AccountRecord> ReadChart(const std::filesystem::path& file);

}  // namespace testsupport
