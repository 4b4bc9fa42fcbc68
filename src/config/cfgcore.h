#pragma once
#include <array>
#include <string>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/pagedevice.h"
#include "ledger/records.h"

// What the configuration window edits, without the window: moving the configuration
// record into the boxes and back, the bank-account check and the printer font list.
namespace config {

// The boxes of the configuration window, in their tab order. Texts are Windows-1252.
struct CfgFields {
    std::string CompanyName;
    std::string IncHeading1, IncHeading2, IncFooter;
    std::string BalHeading1, BalHeading2, BalFooter;
    std::string BankAccount;
    // The three check boxes: descriptions on the transaction listing, balances on the
    // chart listing, zero-balance accounts on the statements.
    std::array<bool, 3> Check{};
    std::string FontName;
};

// The first box the bank account shows when the configured one is not an entry account.
inline constexpr const char* kInitialBankText = "103";
inline constexpr int kFieldMaxLength[] = {32, 60, 60, 80, 60, 60, 80, 4};

// True when the chart has an entry account (title type 0) with this number.
bool IsEntryAccount(const ledger::Ledger& ledger, const std::string& acctNo);

// The boxes as the window opens. A configured bank account that is not an entry account
// is blanked in Cfg and written to VOZE.CFG at once (the error, if any, is returned
// with the fields, which are valid either way); the box then keeps its initial "103".
struct Opening {
    CfgFields Fields;
    bool BankBlanked = false;
    ledger::Status Saved;  // the result of that rewrite
};
Opening OpenFields(ledger::Ledger& ledger);

// Moves the edits into cfg: the company name without leading and trailing blanks, the
// headings and footers as typed, a bank account only when it is an entry account of the
// chart (else blank), the flags with the first two stored inverted. Returns the bank
// account text the box ends with ("" when refused).
std::string ApplyFields(ledger::ConfigRecord& cfg, const CfgFields& fields, const ledger::Ledger& ledger);

// Characters of the configuration record's FontName field.
inline constexpr std::size_t kFontNameWidth = 20;

// The fonts the printer offers for reports: those whose "0" and "1" print less than
// 5 twips apart in the configured size (reports line figures up in columns), whose
// name has no "CPI" (fixed-pitch printer fonts named for their pitch) and fits the
// record's FontName whole (at most kFontNameWidth characters). Selected is the
// configured font's position, or -1. The printer's font and size are restored after.
struct FontChoice {
    std::vector<std::string> Names;
    int Selected = -1;
};
ledger::Result<FontChoice> BuildFontList(ledger::PageDevice& printer, const ledger::ConfigRecord& cfg);

}  // namespace config
