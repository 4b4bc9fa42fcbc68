#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ledger/fileerror.h"
#include "ledger/ledger.h"
#include "ledger/money.h"
#include "ledger/prompter.h"

// The plain logic behind the chart-of-accounts editor: the choice lists, the field rules,
// the number check, the row texts, the Total display and the remembered position.
namespace accounts {

// Entries of TypeLst and TitleLst; each begins with its one-digit code.
const std::vector<std::string>& TypeEntries();
const std::vector<std::string>& TitleEntries();

// First entry that begins with text (case-insensitive, as a list box searches), or -1.
// An empty text matches the first entry.
int FindPrefix(const std::vector<std::string>& entries, std::string_view text);

// The integer value of a box text as the editor reads it ("12x" -> 12, "x" -> 0).
int IntValue(std::string_view text);

// Level box after a change: anything whose value is not 1..9 becomes "0".
std::string LevelAfterChange(std::string_view text);
// Texts the coded boxes take when they receive focus.
std::string TypeOnFocus(std::string_view text);   // value 0 (or empty) -> "1"
std::string TitleOnFocus(std::string_view text);  // value 0 or above 6 -> "0"
std::string LevelOnFocus(std::string_view text);  // blank -> "1"

// A number as the grid prints it: a blank in place of the plus sign, one blank after.
std::string NumberColumnText(int v);

// The columns of one grid row, at their x positions in twips.
struct RowColumn {
    int X;
    std::string Text;
};
std::vector<RowColumn> RowColumns(const ledger::AccountRecord& a);

// Result of checking the number typed for an account.
enum class NumberCheck { Ok, Blank, Exists };
// editedIndex is the account being edited (its own number is accepted), 0 for a new one.
// The comparison is on the four padded characters, case and blanks counting.
NumberCheck CheckAccountNumber(const ledger::Ledger& l, std::string_view text, int editedIndex);
// "Account number cannot be blank." / "Account number already exists." ("" for Ok).
std::string NumberCheckText(NumberCheck c);
// CheckAccountNumber, and on failure a beep and the message.
bool ValidateAccountNumber(const ledger::Ledger& l, ledger::Prompter& prompt, std::string_view text,
                           int editedIndex);

// What Total shows for one account.
struct BalanceReport {
    int Index = 0;           // first account with the number, 0 when none
    ledger::Money Current = 0;  // this period, year-to-date entries left out
    ledger::Money Ytd = 0;      // BeginBalance plus every posting up to the period's end
    ledger::Money All = 0;      // all amounts of records 1 .. end of the current period
};
// answer is the input-box answer (already trimmed and in capitals). Reads the records
// 1 .. PeriodBreak(CurrentPeriod) of the transaction file in one block.
ledger::Result<BalanceReport> AccountBalance(const ledger::Ledger& l, std::string_view answer);
struct TotalMessage {
    std::string Text;
    int Size = 0;
};
TotalMessage TotalText(const ledger::Ledger& l, std::string_view answer, const BalanceReport& r);
inline constexpr const char* kTotalPrompt =
    "Display the Current and YTD balance of the account number entered below.";

// The tag remembered on closing: the index of the first account with the number of the
// record at the scroll position, or "" at the append row.
std::string RememberedPosition(const ledger::Ledger& l, int scrollValue, int scrollMax);
// The record to open at from the tag, or 0 (open at the append row).
int PositionFromTag(const ledger::Ledger& l, std::string_view tag);

}  // namespace accounts
