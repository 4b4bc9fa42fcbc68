/*
 * Shows a bank statement as a list of planned ledger entries, lets the user correct them and
 * writes them to the books. OpenImport loads the rules, opens the file, asks about unknown columns
 * and accounts, and then creates the window. The window keeps one plan, plan_, and the table is a
 * view of it: an edit changes the plan, and Fill() redraws the rows, the heading, the totals and
 * the fields below. Rules made here are saved at once, while the entries and the remembered
 * statement accounts are written by Import().
 */
#include "import/importfrm.h"

#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "dialogs/windowkeys.h"
#include "import/csvmapfrm.h"
#include "import/importsession.h"
#include "import/statementfile.h"
#include "import/statementmapfrm.h"
#include "ledger/format.h"
#include "ledger/regional.h"
#include "ledger/text.h"
#include "platform/formlook.h"
#include "platform/text1252.h"
#include "platform/twips.h"

namespace {

constexpr int kFormWidth = 9450, kFormHeight = 6300;
constexpr int kHelpContext = 1060;
// The order is shared by the header labels, the widths in the constructor and the cells in Fill().
// ColCount must stay last, as it gives the number of columns.
enum Column { ColTick, ColDate, ColCheck, ColDesc, ColAmount, ColAcct, ColWhy, ColCount };

QString Amount(const ledger::MoneySum& m)
{
    // The formatted amount comes with blanks on its left, which would spoil it inside a sentence;
    // the table aligns the cell itself.
    return platform::FromAnsi(ledger::TrimLeft(ledger::FormatAmount(m)));
}

// The rules live in the folder of the open ledger, so different books have different rules.
std::filesystem::path RulesPath(services::MainServices& s) { return s.Data().File(bankimport::kRulesFile); }

}  // namespace

// Takes over the statement, rules and mapping, as the window plans again from them when an account
// changes. The controls come first and the plan last, because Fill() writes to nearly all of them.
ImportFrm::ImportFrm(services::MainServices& services, std::filesystem::path statementFile, bankimport::Statement statement,
                     bankimport::ImportRules rules, bankimport::StatementMapping mapping, QWidget* parent)
    : QWidget(parent), services_(services), file_(std::move(statementFile)), statement_(std::move(statement)),
      rules_(std::move(rules)), mapping_(std::move(mapping))
{
    using platform::TwipsRect;
    setObjectName("ImportFrm");
    setWindowTitle("Import Bank Statement");
    platform::SetGreyFace(this);
    setFixedSize(platform::Px(kFormWidth), platform::Px(kFormHeight));

    headLbl_ = new QLabel(this);
    headLbl_->setObjectName("HeadLbl");
    headLbl_->setGeometry(TwipsRect(120, 60, 9200, 300));

    table_ = new QTableWidget(0, ColCount, this);
    table_->setObjectName("LineLst");
    table_->setAccessibleName("Statement lines");
    table_->setGeometry(TwipsRect(120, 400, 9200, 3500));
    table_->setHorizontalHeaderLabels({"", "Date", "Check", "Description", "Amount", "Account", "Why"});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Without this, Tab would walk through the cells and not reach the fields named in the tab
    // order below.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // There are six widths for the columns before ColWhy, which takes the remaining room as the
    // stretched last section.
    const int widths[] = {330, 1000, 700, 2500, 1100, 900};
    for (int c = 0; c < ColWhy; ++c) table_->setColumnWidth(c, platform::Px(widths[c]));
    // Moving to another row loads the fields below from that row, replacing whatever was typed
    // there and not yet taken.
    connect(table_, &QTableWidget::currentCellChanged, this, [this] { ShowCurrent(); });
    // The mouse press has already made the clicked row current, so toggling the current line hits
    // the row under the pointer.
    connect(table_, &QTableWidget::cellClicked, this, [this](int, int col) {
        if (col == ColTick) ToggleCurrent();
    });

    auto label = [this](const char* text, int left, int top, int width, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setGeometry(TwipsRect(left, top, width, 285));
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    acctTxt_ = new QLineEdit(this);
    acctTxt_->setObjectName("AcctTxt");
    acctTxt_->setMaxLength(4);
    acctTxt_->setGeometry(TwipsRect(1500, 4020, 700, 285));
    label("A&ccount", 120, 4040, 1300, acctTxt_);
    acctLbl_ = new QLabel(this);
    acctLbl_->setObjectName("AcctLbl");
    acctLbl_->setGeometry(TwipsRect(2300, 4040, 3000, 285));
    allChk_ = new QCheckBox("For every line &without a rule", this);
    allChk_->setObjectName("AllChk");
    allChk_->setChecked(false);
    allChk_->setGeometry(TwipsRect(5400, 4020, 3900, 285));

    patternTxt_ = new QLineEdit(this);
    patternTxt_->setObjectName("PatternTxt");
    patternTxt_->setGeometry(TwipsRect(1500, 4420, 2800, 285));
    label("Rule &pattern", 120, 4440, 1300, patternTxt_);
    ruleDescTxt_ = new QLineEdit(this);
    ruleDescTxt_->setObjectName("RuleDescTxt");
    // The listing of the command line run pads its description column to the same 21 characters.
    ruleDescTxt_->setMaxLength(21);
    ruleDescTxt_->setGeometry(TwipsRect(5600, 4420, 2300, 285));
    label("&Description", 4420, 4440, 1150, ruleDescTxt_);
    cmdRule_ = new QPushButton("Make &Rule", this);
    cmdRule_->setObjectName("CmdRule");
    cmdRule_->setGeometry(TwipsRect(8000, 4400, 1320, 330));
    cmdRule_->setAutoDefault(false);

    totalLbl_ = new QLabel(this);
    totalLbl_->setObjectName("TotalLbl");
    totalLbl_->setGeometry(TwipsRect(120, 4800, 9200, 760));
    totalLbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    totalLbl_->setWordWrap(true);

    auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(left, 5600, 1100, 375));
        b->setAutoDefault(false);
        return b;
    };
    cmdStatement_ = button("CmdStatement", "Statement &Account...", 120);
    cmdStatement_->setGeometry(TwipsRect(120, 5600, 2100, 375));
    cmdImport_ = button("CmdImport", "&Import", 5760);
    cmdCancel_ = button("CmdCancel", "Cancel", 6960);
    auto* cmdHelp = button("CmdHelp", "&Help", 8160);
    connect(cmdImport_, &QPushButton::clicked, this, [this] { Import(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });
    connect(cmdRule_, &QPushButton::clicked, this, [this] { MakeRule(); });
    connect(cmdStatement_, &QPushButton::clicked, this, [this] { ChooseStatementAccounts(); });

    setTabOrder(table_, acctTxt_);
    setTabOrder(acctTxt_, allChk_);
    setTabOrder(allChk_, patternTxt_);
    setTabOrder(patternTxt_, ruleDescTxt_);
    setTabOrder(ruleDescTxt_, cmdRule_);
    setTabOrder(cmdRule_, cmdStatement_);
    setTabOrder(cmdStatement_, cmdImport_);
    setTabOrder(cmdImport_, cmdCancel_);
    setTabOrder(cmdCancel_, cmdHelp);
    // The keys of the window are handled in eventFilter(), which sees the keys of just the widgets
    // listed here; a new control must be added to take part.
    for (QWidget* w : std::initializer_list<QWidget*>{this, table_, acctTxt_, allChk_, patternTxt_, ruleDescTxt_, cmdRule_,
                                                      cmdStatement_, cmdImport_, cmdCancel_, cmdHelp})
        w->installEventFilter(this);
    setFocusProxy(table_);

    // This comes after the controls are made and connected, since Fill() sets the heading, the
    // table, the totals and the Import button.
    PlanLines();
    if (table_->rowCount() > 0) table_->setCurrentCell(0, ColDesc);
}

// The plan is worked out once; later choices and rules change its lines in place.
void ImportFrm::PlanLines()
{
    // The two empty strings mean that there is no fallback account. Lines without a rule stay
    // without an account, and the user gives them one in the window.
    auto plan = bankimport::PlanImport(services_.Data(), statement_, rules_, "", "", &mapping_);
    if (!plan) {
        services_.Prompt().MsgFn(bankimport::ImportErrorText(plan.error()), false, 2);
        return;
    }
    plan_ = std::move(*plan);
    Fill();
}

void ImportFrm::Fill()
{
    // The current row is noted before the redraw and restored at the end, held to the last row.
    // With no current row the value -1 becomes 0.
    const int row = std::max(0, table_->currentRow());
    // One statement: its account in the books (and why, the first time); several: each.
    QString into;
    for (std::size_t s = 0; s < plan_.Statements.size() && s < plan_.StatementAccounts.size(); ++s) {
        const auto& acct = plan_.StatementAccounts[s];
        // A statement without an account is one the user left out, so the heading does not name
        // it.
        if (acct.empty()) continue;
        if (!into.isEmpty()) into += "; ";
        into += StatementText(s);
    }
    // The account the lines go to and why is what matters: a long file name gives way,
    // shortened in its middle (the whole line is the tool tip).
    const QString file = QString::fromStdString(file_.filename().string());
    const QString rest = QString(" into period %1: %2").arg(plan_.Period).arg(into.isEmpty() ? QString("no statement") : into);
    const QFontMetrics fm(headLbl_->font());
    // The file name gets the width the rest of the heading leaves, less one average character. It
    // keeps at least the width of twelve letters, and if the line is then too long the second
    // shortening cuts its right end.
    const int room = headLbl_->width() - fm.horizontalAdvance(rest) - fm.averageCharWidth();
    const QString shown = fm.elidedText(file, Qt::ElideMiddle, std::max(room, fm.horizontalAdvance(QString(12, 'x'))));
    headLbl_->setText(fm.elidedText(shown + rest, Qt::ElideRight, headLbl_->width()));
    headLbl_->setToolTip(file + rest);
    table_->setRowCount(static_cast<int>(plan_.Entries.size()));
    for (int r = 0; r < table_->rowCount(); ++r) {
        const auto& e = plan_.Entries[static_cast<std::size_t>(r)];
        QString why = platform::FromAnsi(e.Why);
        // The texts follow the command line listing: a duplicate shows the matching record instead
        // of the reason, a possible duplicate shows both.
        if (e.Matched == bankimport::Match::Duplicate) why = platform::FromAnsi(e.MatchText());
        else if (e.Matched == bankimport::Match::Possible) why += ", " + platform::FromAnsi(e.MatchText());
        if (e.OutsidePeriod) why += ", outside the period";
        const QString cells[] = {e.Included ? QString::fromUtf8("\u2713") : QString(),
                                 platform::FromAnsi(ledger::DateText(e.Line.Date)),
                                 platform::FromAnsi(e.Line.CheckNo),
                                 platform::FromAnsi(e.Description),
                                 Amount(e.Line.Amount),
                                 platform::FromAnsi(e.Account),
                                 why};
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == ColAmount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == ColWhy || c == ColDesc) item->setToolTip(cells[c]);
            // The colours build on one another. A line left out is grey, an included line without
            // an account has a marked account cell, and an unreadable line has its whole row
            // tinted last, which replaces the earlier background.
            if (!e.Included) item->setForeground(QColor(110, 110, 110));
            if (c == ColAcct && e.Account.empty() && e.Included) item->setBackground(QColor(255, 230, 160));
            if (!e.Readable()) item->setBackground(QColor(240, 200, 200));
            // The table owns the item and deletes the one it replaces, so a redraw does not leak.
            table_->setItem(r, c, item);
        }
    }
    if (table_->rowCount() > 0) table_->setCurrentCell(std::min(row, table_->rowCount() - 1), ColDesc);
    ShowTotals();
    // Restoring the same row sends no change signal, so the fields are refreshed by a direct call.
    ShowCurrent();
}

QString ImportFrm::StatementText(std::size_t s) const
{
    // Gives the heading's text for one statement: its account, the account's description and,
    // where it helps, how the account was found. The reasons are compared as literal text, so
    // their wording must agree with the mapping's and with the test for "chosen" in Import().
    const auto& l = services_.Data();
    const auto& a = plan_.Statements[s];
    const auto& acct = plan_.StatementAccounts[s];
    const std::string why = s < mapping_.Why.size() ? mapping_.Why[s] : std::string();
    QString text;
    // The statement is named when the file holds several or when it is a card; for a single bank
    // account the ledger account is enough.
    if (plan_.Statements.size() > 1 || a.Kind == bankimport::StatementKind::Card)
        text += platform::FromAnsi(a.Shown()) + " to ";
    text += platform::FromAnsi(acct);
    if (const int k = l.FindAccount(ledger::PadAcct(acct)))
        text += " " + platform::FromAnsi(ledger::Trim(l.Coa()[static_cast<std::size_t>(k)].Description()));
    // An empty id marks a statement that carries no account number of its own, which is how CSV
    // files are told from the others.
    const bool csv = a.Id.empty();
    const QString kind = platform::FromAnsi(a.FileKind);
    if (why == "the configured bank account")
        text += csv ? QString(" (the configured bank account)") : QString(" (the configured bank account, first import)");
    else if (csv && why == "remembered")
        text += QString(" (remembered for \"%1\" files of this layout)").arg(kind);
    else if (csv && why == "chosen" && ledger::PadAcct(acct) == ledger::PadAcct(l.Cfg().BankAccount()))
        text += " (the configured bank account)";
    else if (csv && why == "chosen")
        text += kind.isEmpty() ? QString(" (chosen for this file only: its name tells no account apart)")
                               : QString(" (chosen, kept for \"%1\" files of this layout)").arg(kind);
    return text;
}

void ImportFrm::ShowTotals()
{
    // The plan's problem is shown under the totals and also keeps the Import button off, so the
    // reason stands beside the disabled button. The button is off too when nothing is included.
    const auto problem = plan_.Problem(services_.Data());
    QString text = QString("Adding %1 of %2 lines (%3 records), %4. Posting total of the period after the import: %5.")
                       .arg(plan_.IncludedCount())
                       .arg(plan_.Entries.size())
                       .arg(2 * plan_.IncludedCount())
                       .arg(Amount(plan_.IncludedTotal()))
                       .arg(Amount(plan_.PostingTotalAfter()));
    const int unreadable = static_cast<int>(std::count_if(plan_.Entries.begin(), plan_.Entries.end(),
                                                          [](const bankimport::PlannedEntry& e) { return !e.Readable(); }));
    if (unreadable) text += QString(" %1 unreadable.").arg(unreadable);
    if (statement_.LeftOut)
        text += QString(" %1 after the data left out.").arg(statement_.LeftOut == 1 ? QString("1 line") : QString("%1 lines").arg(statement_.LeftOut));
    if (!statement_.DatesReadAs.empty()) text += " Dates read as " + platform::FromAnsi(statement_.DatesReadAs) + ".";
    if (problem) text += "\n" + platform::FromAnsi(*problem);
    totalLbl_->setText(text);
    cmdImport_->setEnabled(!problem && plan_.IncludedCount() > 0);
}

int ImportFrm::CurrentLine() const
{
    // A table row is the index of an entry in plan_, because Fill() writes them in the same order.
    // Sorting the table would break this. The result is -1 when no row is current or the row lies
    // past the plan.
    const int r = table_->currentRow();
    return r >= 0 && r < static_cast<int>(plan_.Entries.size()) ? r : -1;
}

void ImportFrm::ShowCurrent()
{
    const int r = CurrentLine();
    if (r < 0) return;
    const auto& e = plan_.Entries[static_cast<std::size_t>(r)];
    acctTxt_->setText(platform::FromAnsi(e.Account));
    const int i = e.Account.empty() ? 0 : services_.Data().FindAccount(ledger::PadAcct(e.Account));
    acctLbl_->setText(i ? platform::FromAnsi(services_.Data().Coa()[static_cast<std::size_t>(i)].Description()) : QString());
    // The pattern is suggested from the bank's own text, which later statements will carry, while
    // the description box takes the entry's text as planned for the books.
    patternTxt_->setText(platform::FromAnsi(bankimport::SuggestedPattern(e.Line.Description)));
    ruleDescTxt_->setText(platform::FromAnsi(e.Description));
}

void ImportFrm::ToggleCurrent()
{
    const int r = CurrentLine();
    if (r < 0) return;
    auto& e = plan_.Entries[static_cast<std::size_t>(r)];
    // An unreadable line has no usable date or amount to book, so it cannot be ticked.
    if (!e.Readable()) {
        services_.Prompt().Beep();
        return;
    }
    e.Included = !e.Included;
    // The tick changes the included count, the totals and perhaps the problem, so the whole view
    // is drawn again.
    Fill();
}

void ImportFrm::TakeAccount()
{
    const int r = CurrentLine();
    const std::string acct = platform::ToAnsi(acctTxt_->text().trimmed());
    const auto& l = services_.Data();
    const int i = acct.empty() ? 0 : l.FindAccount(ledger::PadAcct(acct));
    // The order of these tests matters: 0 means the account was not found, and it is ruled out
    // before the chart is read at that index. A heading or other account that takes no entries is
    // refused as well.
    if (r < 0 || i == 0 || !l.Coa()[static_cast<std::size_t>(i)].IsEntryAccount()) {
        services_.Prompt().Beep();
        acctTxt_->selectAll();
        return;
    }
    // The box applies only when the current line itself has no rule. Correcting a line that a rule
    // has matched changes that line alone, even with the box ticked.
    bool all = allChk_->isChecked() && plan_.Entries[static_cast<std::size_t>(r)].Why == "no rule";
    if (all) {
        const int n = plan_.WithoutRuleCount();
        // With a single such line there is nothing to ask. Answering no does not cancel the entry:
        // the account still goes to the current line.
        all = n > 1 && services_.Prompt().MsgFn("Give account " + acct + " to the " + std::to_string(n) +
                                                    " lines without a rule?",
                                                true, 0);
    }
    plan_.ChooseAccount(static_cast<std::size_t>(r), acct, all);
    Fill();
    table_->setFocus();
    // The next row becomes current, so a list can be worked through with Enter, the account and
    // Enter again. On the last row the selection stays.
    if (r + 1 < table_->rowCount()) table_->setCurrentCell(r + 1, ColDesc);
}

void ImportFrm::MakeRule()
{
    const std::string pattern = platform::ToAnsi(patternTxt_->text().trimmed());
    const std::string acct = platform::ToAnsi(acctTxt_->text().trimmed());
    const auto& l = services_.Data();
    const int i = acct.empty() ? 0 : l.FindAccount(ledger::PadAcct(acct));
    // The pattern is tested first, and the focus goes to the field that has to be corrected: the
    // pattern when it is empty, otherwise the account.
    if (pattern.empty() || i == 0 || !l.Coa()[static_cast<std::size_t>(i)].IsEntryAccount()) {
        services_.Prompt().Beep();
        (pattern.empty() ? patternTxt_ : acctTxt_)->setFocus();
        return;
    }
    const bankimport::ImportRule rule{ledger::CleanText(pattern), std::nullopt, std::nullopt, acct,
                                      ledger::CleanText(platform::ToAnsi(ruleDescTxt_->text()))};
    // The rule is added to a copy and the copy is saved first. If saving fails, rules_ and the
    // plan are left as they were and agree with the file.
    bankimport::ImportRules updated = rules_;
    // The new rule goes to the front of the list, ahead of the older ones.
    updated.Rules.insert(updated.Rules.begin(), rule);
    if (auto s = bankimport::SaveRules(RulesPath(services_), updated); !s) {
        services_.Prompt().MsgFn(bankimport::ImportErrorText(s.error()), false, 2);
        return;
    }
    rules_ = std::move(updated);
    // The rule is applied to the existing plan; planning from the start would drop the accounts
    // chosen by hand.
    plan_.ApplyRule(rule);
    Fill();
    table_->setFocus();
}

void ImportFrm::ChooseStatementAccounts()
{
    StatementMapFrm ask(services_.Data(), statement_, mapping_, services_.MainWindow());
    if (ask.exec() != QDialog::Accepted) return;
    // The lines are planned again for the statements' new accounts (their duplicates are
    // other records now); an offset given by hand stays with its line.
    std::vector<std::pair<std::pair<int, int>, std::string>> chosen;
    for (const auto& e : plan_.Entries)
        if (e.Why == "chosen") chosen.push_back({{e.Line.Part, e.Line.LineNo}, e.Account});
    // PlanImport reads mapping_, so the new accounts must be in place before the call.
    mapping_ = ask.Mapping();
    const int row = table_->currentRow();
    auto plan = bankimport::PlanImport(services_.Data(), statement_, rules_, "", "", &mapping_);
    if (!plan) {
        services_.Prompt().MsgFn(bankimport::ImportErrorText(plan.error()), false, 2);
        return;
    }
    plan_ = std::move(*plan);
    for (std::size_t i = 0; i < plan_.Entries.size(); ++i) {
        const auto& e = plan_.Entries[i];
        // The flag false limits the choice to this one entry, so restoring it does not spread the
        // account to other lines without a rule.
        for (const auto& [line, acct] : chosen)
            if (line == std::pair{e.Line.Part, e.Line.LineNo}) plan_.ChooseAccount(i, acct, false);
    }
    Fill();
    table_->setFocus();
    if (row >= 0 && row < table_->rowCount()) table_->setCurrentCell(row, ColDesc);
}

void ImportFrm::Import()
{
    // The button's state dates from the last redraw, so the plan is checked once more against the
    // books as they are now.
    if (const auto problem = plan_.Problem(services_.Data())) {
        services_.Prompt().MsgFn(*problem, false, 0);
        return;
    }
    // A CSV file's account chosen here is kept for the files of its kind and layout; the
    // configured bank account, where such a file goes anyway, needs no memory.
    bankimport::ImportRules rules = rules_;
    for (std::size_t s = 0; s < plan_.Statements.size() && s < plan_.StatementAccounts.size(); ++s) {
        const auto& a = plan_.Statements[s];
        // An account is remembered when the statement has no id of its own, its file kind is known
        // and the user chose the account. Statements that fail one of these tests leave
        // CsvAccounts as it is.
        if (!a.Id.empty() || a.FileKind.empty() || s >= mapping_.Why.size() || mapping_.Why[s] != "chosen") continue;
        const bankimport::CsvStatementKey key{a.FileKind, a.Signature};
        const auto& acct = plan_.StatementAccounts[s];
        // Choosing the configured bank account removes an earlier entry for this kind and layout.
        // Both numbers are padded first, so a difference in blanks does not make them look
        // unequal.
        if (acct.empty() || ledger::PadAcct(acct) == ledger::PadAcct(services_.Data().Cfg().BankAccount()))
            rules.CsvAccounts.erase(key);
        else
            rules.CsvAccounts[key] = acct;
    }
    auto done = bankimport::ImportAndRemember(services_.Data(), plan_, rules, RulesPath(services_));
    // On failure the window stays open with its plan, and rules_ keeps its old accounts, so the
    // user can try again.
    if (!done) {
        services_.Prompt().MsgFn(bankimport::ImportErrorText(done.error()) + " Nothing was imported.", false, 2);
        return;
    }
    rules_ = std::move(rules);
    // The lines are already in the books at this point, so the failure is reported and the window
    // closes as after a full success.
    if (done->RulesNotSaved)
        services_.Prompt().MsgFn(bankimport::ImportErrorText(*done->RulesNotSaved) +
                                     " The lines were imported, but the next import will not know them by their bank ids.",
                                 false, 2);
    imported_ = true;
    // The import window closes before the transactions window opens, where the user finds the new
    // lines.
    services_.CloseChildForm();
    services_.RunCommand(services::Command::Transactions);
}

void ImportFrm::closeEvent(QCloseEvent* event)
{
    // OpenImport turned the menu command off when it showed this window. Turning it on again here
    // covers each way of closing, and between the two a second import cannot be started from the
    // command.
    services_.SetCommandEnabled(services::Command::ImportStatement, true);
    event->accept();
}

bool ImportFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Shift is left out on purpose: on many keyboards "+" is typed with it, and "+" takes the
    // account below.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Help and calculator keys are tried first, so they work in whichever watched control has the
    // focus.
    if (dialogs::HelpOrCalculatorKey(*k, this, services_, kHelpContext)) return true;
    if (watched == table_ && plain) {
        if (k->key() == Qt::Key_Space) {
            ToggleCurrent();
            return true;
        }
        // Enter moves from the list to the account field, and Enter there takes the account and
        // returns to the list.
        if (enter) {
            acctTxt_->setFocus();
            acctTxt_->selectAll();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            services_.CloseChildForm();
            return true;
        }
    }
    if (watched == acctTxt_ && plain && (enter || k->text() == "+")) {
        TakeAccount();
        return true;
    }
    if ((watched == patternTxt_ || watched == ruleDescTxt_) && plain && enter) {
        MakeRule();
        return true;
    }
    // Escape outside the list returns to the list, and Escape in the list closes the window.
    // Leaving from a field thus takes two presses, which protects against losing the plan by one
    // key.
    if (watched != table_ && plain && k->key() == Qt::Key_Escape) {
        table_->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OpenImport(services::MainServices& services, const std::filesystem::path& file)
{
    auto& prompt = services.Prompt();
    // A rules file that cannot be read stops the import here. Going on with empty rules would let
    // a later save replace the user's file.
    auto rules = bankimport::LoadRules(RulesPath(services));
    if (!rules) {
        prompt.MsgFn(bankimport::ImportErrorText(rules.error()), false, 2);
        return;
    }
    const auto order = bankimport::DateOrderOfPattern(ledger::regional().DatePattern);
    auto opened = bankimport::OpenStatementFile(file, *rules, order);
    if (!opened) {
        prompt.MsgFn(bankimport::ImportErrorText(opened.error()), false, 2);
        return;
    }
    if (opened->IsCsv && !opened->Layout) {
        bankimport::CsvLayout proposal;
        // The proposal for the dialog rests on two guesses: whether the first row names columns,
        // and the date order of the regional settings.
        proposal.HasHeader = bankimport::LooksLikeHeader(opened->Table);
        proposal.Order = order;
        for (;;) {
            CsvMapFrm map(opened->Table, proposal, services.MainWindow());
            if (map.exec() != QDialog::Accepted) return;
            proposal = map.Layout();
            // The rows are read with the chosen layout now, because the mapping below works on the
            // statement this produces.
            bankimport::ReadWithLayout(*opened, proposal);
            break;
        }
        // The layout is stored under the file's signature, so the next file with the same
        // signature is not asked about. It is saved even if the user cancels the account question
        // that follows; a failed save gives a message and the import goes on.
        rules->Layouts[opened->Signature] = proposal;
        if (auto s = bankimport::SaveRules(RulesPath(services), *rules); !s)
            prompt.MsgFn(bankimport::ImportErrorText(s.error()), false, 2);
    }
    auto mapping = bankimport::MapStatements(opened->St, *rules, services.Data().Cfg().BankAccount());
    // Known accounts skip the question. Cancelling it ends the import before a window exists.
    if (mapping.NeedsAsking()) {
        StatementMapFrm ask(services.Data(), opened->St, mapping, services.MainWindow());
        if (ask.exec() != QDialog::Accepted) return;
        mapping = ask.Mapping();
    }
    // The command is turned off after the last question, since closeEvent() is what turns it on
    // again and a cancelled question creates no window to close.
    services.SetCommandEnabled(services::Command::ImportStatement, false);
    services.ShowChildForm(new ImportFrm(services, file, std::move(opened->St), std::move(*rules), std::move(mapping)));
}

void ImportStatementCommand(services::MainServices& services)
{
    const QString file = QFileDialog::getOpenFileName(services.MainWindow(), "Import Bank Statement", QString(),
                                                      "Bank statements (*.csv *.ofx *.qfx *.txt);;All files (*)");
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return;
    OpenImport(services, file.toStdString());
}
