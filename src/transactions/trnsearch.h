#pragma once
#include <string>

// The Find and Total commands of the transaction editor.
namespace transactions {

class TrnEditor;

// Asks for a text and shows, one after the other, each record of the period whose
// description, check number, date, account number or amount contains it (any case),
// asking "Continue searching?" at each. findText is the text kept while the window is
// open: offered as the default, emptied after "End of list.".
void Find(TrnEditor& editor, std::string& findText);

// Asks for an account number (default: the account box being edited, else the account of
// the current row or of the last transaction) and shows its current-period balance
// (without year-to-date entries) and its year-to-date balance up to the end of the
// current period.
void Total(TrnEditor& editor);

}  // namespace transactions
