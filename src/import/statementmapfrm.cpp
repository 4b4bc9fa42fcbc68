/*
 * Shows one row per statement with a box for its account, and lets the dialog close with OK only
 * when no row is refused. OK runs the check, which asks for each row's refusal in turn and stops
 * at the first, leaving the dialog open with the reason shown. The answer is read from the boxes
 * on request, not stored. Boxes, statement accounts and proposal are matched by position, so their
 * order must stay the same.
 */
#include "import/statementmapfrm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ledger/text.h"
#include "platform/text1252.h"

// The books and the statement are kept by reference and must outlive the dialog; the proposal is
// the dialog's own.
StatementMapFrm::StatementMapFrm(const ledger::Ledger& books, const bankimport::Statement& statement,
                                 bankimport::StatementMapping proposal, QWidget* parent)
    : QDialog(parent), books_(books), statement_(statement), proposal_(std::move(proposal))
{
    setObjectName("StatementMapFrm");
    setWindowTitle("Statements of the Bank File");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    setMinimumWidth(440);
    auto* intro = new QLabel("Which account of the books does each statement go to? "
                             "Leave the account empty to leave a statement out.",
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("<b>Statement</b>", this), 0, 0);
    grid->addWidget(new QLabel("<b>Lines</b>", this), 0, 1);
    grid->addWidget(new QLabel("<b>Account</b>", this), 0, 2);
    for (std::size_t i = 0; i < statement.Accounts.size(); ++i) {
        const auto& a = statement.Accounts[i];
        // A line belongs to the statement whose index is its Part, so a statement without lines
        // still gets a row, with 0.
        const int lines = static_cast<int>(std::count_if(statement.Lines.begin(), statement.Lines.end(),
                                                         [&](const bankimport::StatementLine& l) {
                                                             return l.Part == static_cast<int>(i);
                                                         }));
        auto* name = new QLabel(platform::FromAnsi(a.Shown()), this);
        name->setToolTip(platform::FromAnsi(a.Id));
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("AcctTxt%1").arg(i));
        box->setMaxLength(4);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("00000") + 12);
        // The proposal may be shorter than the list of statements; the boxes beyond it start
        // empty.
        if (i < proposal_.Accounts.size()) box->setText(platform::FromAnsi(proposal_.Accounts[i]));
        name->setBuddy(box);
        // Row 0 holds the headings, so statement 0 is in row 1.
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(name, row, 0);
        grid->addWidget(new QLabel(QString::number(lines), this), row, 1);
        grid->addWidget(box, row, 2);
        accounts_.push_back(box);
        names_.push_back(name);
    }
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);
    problemLbl_ = new QLabel(this);
    problemLbl_->setObjectName("ProblemLbl");
    problemLbl_->setWordWrap(true);
    layout->addWidget(problemLbl_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    layout->addWidget(buttons);
    // Connected to Check instead of accept, because accept would close the dialog with accounts
    // that were not tested.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Check(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!accounts_.empty()) accounts_.front()->setFocus();
}

// Builds one entry per box, empty boxes included, so that index i still means statement i.
bankimport::StatementMapping StatementMapFrm::Mapping() const
{
    bankimport::StatementMapping m;
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        m.Accounts.push_back(platform::ToAnsi(accounts_[i]->text().trimmed()));
        // The proposal's reason survives only while its account is unchanged: a proposed "1020"
        // left alone keeps its reason, while "1030" typed over it becomes "chosen".
        const bool same = i < proposal_.Accounts.size() && proposal_.Accounts[i] == m.Accounts.back();
        m.Why.push_back(same && i < proposal_.Why.size() ? proposal_.Why[i] : std::string("chosen"));
        m.Unknown.push_back(false);
    }
    return m;
}

QString StatementMapFrm::Refusal(std::size_t i) const
{
    const std::string acct = platform::ToAnsi(accounts_[i]->text().trimmed());
    // An empty box is a valid answer, so it passes before any lookup.
    if (acct.empty()) return {};
    // The number is padded before the search, and an index of 0 means not found. The test for 0
    // must come first, since the chart is indexed with k right after it.
    const int k = books_.FindAccount(ledger::PadAcct(acct));
    const QString name = platform::FromAnsi(statement_.Accounts[i].Shown());
    if (k == 0 || !books_.Coa()[static_cast<std::size_t>(k)].IsEntryAccount())
        return QString("%1 is not an entry account (%2).").arg(platform::FromAnsi(acct), name);
    // Only card statements are held to account type 2; a bank statement may go to any entry
    // account. By now k is known to be a found entry account.
    if (statement_.Accounts[i].Kind == bankimport::StatementKind::Card && books_.Coa()[static_cast<std::size_t>(k)].AcctType() != 2)
        return QString("A card statement goes to a liability account; %1 is not one (%2).").arg(platform::FromAnsi(acct), name);
    return {};
}

void StatementMapFrm::Check()
{
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        const QString why = Refusal(i);
        if (why.isEmpty()) continue;
        problemLbl_->setText(why);
        adjustSize();  // room for the refusal
        // Focus and selection go to the refused box, so typing replaces the wrong number at once.
        accounts_[i]->setFocus();
        accounts_[i]->selectAll();
        QApplication::beep();
        return;
    }
    accept();
}
