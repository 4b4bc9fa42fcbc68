#pragma once
#include <QDialog>
#include <vector>

#include "import/importplan.h"
#include "import/statement.h"
#include "ledger/ledger.h"

class QLabel;
class QLineEdit;

// Asked when a file's statements are not all known: one line per statement (shown by its
// kind and last four digits, with its number of lines) and the account of the chart it
// goes to. An empty account leaves that statement out of the import. A card statement
// must go to a liability account; every account must be an entry account.
class StatementMapFrm : public QDialog {
    Q_OBJECT
public:
    StatementMapFrm(const ledger::Ledger& books, const bankimport::Statement& statement,
                    bankimport::StatementMapping proposal, QWidget* parent = nullptr);
    // The mapping as answered: every statement known, left out ones with no account.
    bankimport::StatementMapping Mapping() const;

private:
    void Check();
    // Why the account typed for statement i cannot take it, or empty.
    QString Refusal(std::size_t i) const;

    const ledger::Ledger& books_;
    const bankimport::Statement& statement_;
    bankimport::StatementMapping proposal_;
    std::vector<QLineEdit*> accounts_;
    std::vector<QLabel*> names_;
    QLabel* problemLbl_ = nullptr;
};
