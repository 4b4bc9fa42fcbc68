#pragma once
#include <string>

#include "ledger/books.h"
#include "ledger/ledger.h"
#include "ledger/prompter.h"

// The logic of "Change Period Breaks": which period holds the highlighted transaction,
// and the four changes of the period table (split here, combine with the next or the
// prior period, rebuild from the dates). The books (ledger/books.h) make each change:
// only the configuration record is written, at once and flushed.
namespace periods {

inline constexpr const char* kChooseAutoResetText = "Choose the AUTO RESET option first.";
inline constexpr const char* kMaxPeriodsText = "There is a maximum of 15 accounting periods each year.";
inline constexpr const char* kAlreadyStartText = "This is already the start of a period.";
inline constexpr const char* kLastPeriodText = "This is the last period.";
inline constexpr const char* kFirstPeriodText = "This is the first period.";
inline constexpr const char* kResetQuestion =
    "This selection will reset the period breaks based upon the TRN dates.\nContinue?";
inline constexpr const char* kResetEmptyText = "The transaction file is empty. Reset is not possible.";

class BreakEditor {
public:
    BreakEditor(ledger::Ledger& l, ledger::Prompter& prompt) : l_(l), prompt_(prompt) {}

    // Opening: the last transaction is current.
    void Open();
    // The highlighted transaction changed (1 .. TrnCount).
    void MoveTo(int record);

    int CurrentRecord() const { return currentRecord_; }
    int SelPeriod() const { return selPeriod_; }
    int PeriodCount() const { return periodCount_; }
    // "Period 2 of 3\nTransaction No. 5", or the hint to rebuild the breaks.
    std::string StatusText() const;

    // Each returns true when the period table changed (and was saved).
    bool StartNewPeriodHere();
    bool CombineWithNext();
    bool CombineWithPrior();

    enum class Reset { Cancelled, Done, Empty, Failed };
    // Empty: the file holds no transaction; the table is cleared and the window closes.
    Reset AutoReset();

private:
    void FindSelPeriod();
    // Periods p and p+1 become one.
    bool CombinePeriods(int p);
    // true when the change was made; otherwise tells the user (the table is as it was).
    bool Saved(const ledger::PeriodStatus& s);

    ledger::Ledger& l_;
    ledger::Prompter& prompt_;
    int currentRecord_ = 0;
    int selPeriod_ = 0;
    int periodCount_ = 0;
};

}  // namespace periods
