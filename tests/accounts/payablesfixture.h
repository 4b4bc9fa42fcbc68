#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/records.h"

// Fixtures of all seven files an account number lives in, built so that the same
// fixture can be made with the old and with the new number: a renumbering is right when
// the files it leaves are byte-identical to the fixture made with the new number.
namespace accountstest {

// Bytes of n records of length len filled with a fixed pattern (so kept bytes show).
std::string Filler(std::size_t len, int n, std::uint8_t seed);
void PutText(std::string& bytes, std::size_t at, const std::string& padded);

// One "ZURI.VND" record: vendor account, two distribution accounts, their amounts (as
// Money) and values (Int16), everything else filler.
std::string VendorRecord(int i, const std::string& acct, const std::string& d1, const std::string& d2,
                         std::int64_t a1 = 1234500, std::int64_t a2 = 67800, std::int16_t v1 = 7, std::int16_t v2 = -3);
std::string InvoiceRecord(int i, const std::string& acct);

struct FixtureOptions {
    bool priorTrn = true, priorCoa = true, newerTrn = true, newerCoa = true, payables = true;
};

// A ledger in dir whose account `no` (the one that moves) is used everywhere:
// chart 100, 1029, <no>, 104, 200 (entries sorted by the caller's choice of no);
// transactions posted to it before and after TrnCount; the year files and the payables
// files hold it in some records and other accounts in others.
void WriteFixture(const std::filesystem::path& dir, const std::string& no, const FixtureOptions& opt = {});
// The chart of the fixture in sorted order (as the program keeps it).
std::vector<ledger::AccountRecord> FixtureChart(const std::string& no);

}  // namespace accountstest
