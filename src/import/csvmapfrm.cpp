/*
 * Builds the dialog that asks which CSV column holds what, starting from a proposed layout. The
 * constructor previews the first rows of the parsed table and fills the boxes from its widest row
 * and the proposal; Layout() reads the boxes back into a CsvLayout. The column boxes, their labels
 * and the lists of layout fields share one order, so a role is known by its index alone. OK runs
 * Check(), which closes the dialog when the chosen layout is complete, and the caller then takes
 * the result from Layout().
 */
#include "import/csvmapfrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/text1252.h"

namespace {

constexpr int kPreviewRows = 6;
// A role's index here is also its index in columns_, in values[] of the constructor and in cols[]
// of Layout(). Adding or moving a role means changing those lists in the same way.
const char* const kRoles[] = {"&Date", "D&escription", "&Amount (signed)", "Money &out (debit)", "Money &in (credit)",
                              "Check &number", "Si&gn of the amount"};

}  // namespace

CsvMapFrm::CsvMapFrm(const bankimport::CsvTable& table, bankimport::CsvLayout proposal, QWidget* parent)
    : QDialog(parent), table_(table)
{
    setObjectName("CsvMapFrm");
    setWindowTitle("Columns of the Bank Statement");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Which column holds what? The first lines of the file:", this));

    // Rows may differ in length, so the widest one sets how many columns are shown and offered.
    std::size_t cols = 0;
    for (const auto& r : table.Rows) cols = std::max(cols, r.Fields.size());
    preview_ = new QTableWidget(std::min<int>(kPreviewRows, static_cast<int>(table.Rows.size())), static_cast<int>(cols), this);
    preview_->setObjectName("PreviewLst");
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setFocusPolicy(Qt::NoFocus);
    QStringList colNames;
    for (std::size_t c = 0; c < cols; ++c) colNames << QString::number(c + 1);
    preview_->setHorizontalHeaderLabels(colNames);
    for (int r = 0; r < preview_->rowCount(); ++r) {
        const auto& f = table.Rows[static_cast<std::size_t>(r)].Fields;
        for (std::size_t c = 0; c < f.size(); ++c)
            preview_->setItem(r, static_cast<int>(c), new QTableWidgetItem(platform::FromAnsi(f[c])));
    }
    preview_->resizeColumnsToContents();
    preview_->setMinimumHeight(preview_->verticalHeader()->length() + preview_->horizontalHeader()->height() + 6);
    layout->addWidget(preview_);

    auto* form = new QFormLayout;
    headerChk_ = new QCheckBox("The first line names the columns", this);
    headerChk_->setObjectName("HeaderChk");
    headerChk_->setChecked(proposal.HasHeader);
    form->addRow(headerChk_);
    skipSpn_ = new QSpinBox(this);
    skipSpn_->setObjectName("SkipSpn");
    // The largest skip still leaves one row: a table of 8 rows allows 0 to 7. An empty table gives
    // 0 to 0 rather than a negative bound.
    skipSpn_->setRange(0, std::max(0, static_cast<int>(table.Rows.size()) - 1));
    skipSpn_->setValue(proposal.Skip);
    auto* skipLbl = new QLabel("&Lines before the header", this);
    skipLbl->setBuddy(skipSpn_);
    form->addRow(skipLbl, skipSpn_);
    const int values[] = {proposal.DateCol, proposal.DescCol, proposal.AmountCol, proposal.DebitCol, proposal.CreditCol,
                          proposal.CheckCol, proposal.SignCol};
    // The proposal's Skip may lie past the end of a short table, so it is held to the last row;
    // the fields of that row label the column choices below.
    const std::size_t headRow = std::min<std::size_t>(static_cast<std::size_t>(proposal.Skip), table.Rows.empty() ? 0 : table.Rows.size() - 1);
    const auto& first = table.Rows.empty() ? std::vector<std::string>{} : table.Rows[headRow].Fields;
    for (std::size_t i = 0; i < std::size(kRoles); ++i) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString("ColCbo%1").arg(i));
        box->addItem("(none)", -1);
        for (std::size_t c = 0; c < cols; ++c) {
            QString text = QString::number(c + 1);
            if (c < first.size()) text += ": " + platform::FromAnsi(first[c]).left(24);
            box->addItem(text, static_cast<int>(c));
        }
        // Entry 0 is "(none)" with the value -1, so column c sits at index c + 1: a proposal of -1
        // selects entry 0, and column 2 selects entry 3.
        box->setCurrentIndex(values[i] + 1);
        columns_.push_back(box);
        auto* label = new QLabel(kRoles[i], this);
        label->setBuddy(box);
        form->addRow(label, box);
    }
    signCbo_ = new QComboBox(this);
    signCbo_->setObjectName("SignCbo");
    for (auto w : {bankimport::SignWords::AfBij, bankimport::SignWords::DrCr, bankimport::SignWords::DebitCredit})
        signCbo_->addItem(bankimport::SignWordsName(w), static_cast<int>(w));
    // SignWords::None has no entry in this box. Without proposed words the first pair stays
    // selected, which does no harm because Layout() reads the box only when a sign column is
    // chosen.
    if (proposal.Sign != bankimport::SignWords::None)
        signCbo_->setCurrentIndex(signCbo_->findData(static_cast<int>(proposal.Sign)));
    auto* signLbl = new QLabel("Sign &words (out/in)", this);
    signLbl->setBuddy(signCbo_);
    form->addRow(signLbl, signCbo_);
    orderCbo_ = new QComboBox(this);
    orderCbo_->setObjectName("OrderCbo");
    orderCbo_->addItem("Month/Day/Year", static_cast<int>(bankimport::DateOrder::Mdy));
    orderCbo_->addItem("Day/Month/Year", static_cast<int>(bankimport::DateOrder::Dmy));
    orderCbo_->addItem("Year/Month/Day", static_cast<int>(bankimport::DateOrder::Ymd));
    orderCbo_->addItem("ISO (2026-12-31)", static_cast<int>(bankimport::DateOrder::Iso));
    orderCbo_->setCurrentIndex(orderCbo_->findData(static_cast<int>(proposal.Order)));
    auto* orderLbl = new QLabel("Date &order", this);
    orderLbl->setBuddy(orderCbo_);
    form->addRow(orderLbl, orderCbo_);
    decimalCbo_ = new QComboBox(this);
    decimalCbo_->setObjectName("DecimalCbo");
    // The separator's character code is stored as the entry's value; Layout() turns the number
    // back into a char.
    decimalCbo_->addItem("1234.56 (dot)", '.');
    decimalCbo_->addItem("1234,56 (comma)", ',');
    decimalCbo_->setCurrentIndex(proposal.Decimal == ',' ? 1 : 0);
    auto* decLbl = new QLabel("Decimal &separator", this);
    decLbl->setBuddy(decimalCbo_);
    form->addRow(decLbl, decimalCbo_);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    layout->addWidget(buttons);
    // OK goes through Check() instead of straight to accept(), so an incomplete choice keeps the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Check(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    columns_.front()->setFocus();
}

bankimport::CsvLayout CsvMapFrm::Layout() const
{
    bankimport::CsvLayout l;
    l.HasHeader = headerChk_->isChecked();
    l.Skip = skipSpn_->value();
    int* cols[] = {&l.DateCol, &l.DescCol, &l.AmountCol, &l.DebitCol, &l.CreditCol, &l.CheckCol, &l.SignCol};
    for (std::size_t i = 0; i < columns_.size(); ++i) *cols[i] = columns_[i]->currentData().toInt();
    // A signed amount column wins over debit and credit columns, and a sign column has a meaning
    // only beside an amount column. With amount 3, debit 4 and credit 5 chosen, the layout keeps 3
    // and sets the other two to -1.
    if (l.AmountCol >= 0) l.DebitCol = l.CreditCol = -1;
    else l.SignCol = -1;
    if (l.SignCol >= 0) l.Sign = static_cast<bankimport::SignWords>(signCbo_->currentData().toInt());
    l.Order = static_cast<bankimport::DateOrder>(orderCbo_->currentData().toInt());
    l.Decimal = static_cast<char>(decimalCbo_->currentData().toInt());
    return l;
}

void CsvMapFrm::Check()
{
    // Complete() wants a date, a description and some amount column. Date 0 and description 1
    // without an amount therefore beep and put the focus back on the first box.
    if (!Layout().Complete()) {
        columns_.front()->setFocus();
        QApplication::beep();
        return;
    }
    accept();
}
