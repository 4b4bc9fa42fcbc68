#pragma once
#include <string>

namespace reports {

class PrintRun;

// The statements: their sections, subtotals, underlines and page breaks come from the
// chart's account types, levels and title types.
void PrintBalanceSheet(PrintRun& run);
void PrintIncomeStatement(PrintRun& run);

// The listings.
void PrintCoaListing(PrintRun& run);
void PrintGeneralLedger(PrintRun& run);
// account empty: the Transaction Listing; otherwise the Account Summary of that account.
void PrintTransactionListing(PrintRun& run, const std::string& account);

}  // namespace reports
