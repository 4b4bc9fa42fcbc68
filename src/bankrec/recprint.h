#pragma once
#include <string>

#include "bankrec/worksheet.h"
#include "ledger/fileerror.h"
#include "ledger/pagedevice.h"

// The printed reconciliation: a heading, the figures of the window, then the outstanding
// items in up to two columns per page.
namespace bankrec {

// The window's captions, printed in front of their figures.
inline constexpr const char* kStatementCaption = "Balance from Bank Statement:";
inline constexpr const char* kAdjustmentsCaption = "Plus Adjustments to Balance:";
inline constexpr const char* kOutstandingCaption = "Less Outstanding Checks:";
inline constexpr const char* kReconciledCaption = "Balance Per Bank Reconciliation:";
inline constexpr const char* kGlCaption = "GL Balance for Account:";

struct PrintInput {
    std::string CompanyName;
    std::string PeriodEnd;  // the period-ending date text, e.g. "January 31, 1994"
    std::string GlText;     // the general-ledger balance as its label shows it
    Figures Result;         // the reconciliation as the window shows it
};

// Prints on a device whose font is already set up; positions are twips from the paper's
// edge, corrected by the printer's unprintable margins offsetX / offsetY. Ends the
// document and returns what ending it returned.
ledger::Status PrintReconciliation(ledger::PageDevice& printer, int offsetX, int offsetY, const Worksheet& ws,
                                   const PrintInput& in);

}  // namespace bankrec
