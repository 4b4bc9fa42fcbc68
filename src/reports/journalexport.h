#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ledger/day.h"
#include "ledger/ledger.h"
#include "reports/rangefigures.h"

namespace reports {

// The whole year as a plain-text accounting journal that ledger-cli and hledger read:
// - an `account` directive per entry account, named "<Type>:<number> <description>" (the
//   number keeps the names unique, a suffix where cleaned texts would meet) and typed
//   for hledger (A, L, E, R, X);
// - an opening-balances entry on the first day of the year from the chart's opening
//   balances, balanced against "Equity:Opening Balances";
// - one entry per run of records with the same date and check number inside a period
//   (the runs the transaction editor's check total adds up): the description is the
//   payee and the check number the code; the entry's comment tags its period
//   ("period: 3", so "tag:period=^3$" picks it) and names its records, and a
//   year-to-date entry's posting is tagged "ytd:". A run that does not add up to zero gets a
//   posting to "Equity:Unbalanced" and a comment saying so, so nothing is lost or hidden.
// year holds every record of the file (ReadRange over 1 .. TrnCount); firstDay is the
// first day of the year.
std::string JournalExport(const ledger::Ledger& l, const RangeFigures& year, ledger::Day firstDay);

// True for the first line of a journal this export wrote (the company name, then what
// the file is), without its line end.
bool IsJournalExportFirstLine(std::string_view line);

// The first day of the year of the books: the first of the month of the first record's
// date, else January 1 of fallbackYear.
ledger::Day FirstDayOfYear(const RangeFigures& year, int fallbackYear);

// The journal names of the chart's accounts, by index (1 .. AcctCount; 0 unused):
// "Assets:1030 Checking Account", every text made safe (journaltext.h). No two accounts
// share a name, and none is "Equity:Opening Balances" or "Equity:Unbalanced": where the
// cleaned texts meet, the later account in the chart gets " ~2" (" ~3", ...) after it.
std::vector<std::string> JournalAccountNames(const ledger::Ledger& l);

}  // namespace reports
