/*
 * Shows the recorded changes in a filtered list and lets the user undo back to one of them. Reload
 * reads the history from the folder into held_, and Fill builds the rows from that copy, so a new
 * filter costs no file access. Each row carries its change number and whether it can be undone;
 * UpdateButtons and UndoBack work from these, not from the row's position. The undo itself is left
 * to the undoBack_ callback, and a true answer leads to another Reload.
 */
#include "app/historyfrm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/historylist.h"
#include "platform/text1252.h"

// The last result of Reload: either State is filled or Error is, not both. The header only
// declares this type, which keeps its contents out of there; shared_ptr allows that because it
// takes its deleter where the object is made.
struct HistoryFrm::Held {
    ledger::UndoState State;
    std::string Error;
};

HistoryFrm::HistoryFrm(std::filesystem::path dir, std::function<bool(std::uint64_t, const std::string&)> undoBack,
                       std::function<void()> help, QWidget* parent)
    : QDialog(parent), dir_(std::move(dir)), undoBack_(std::move(undoBack)), help_(std::move(help)),
      held_(std::make_shared<Held>())
{
    setWindowTitle("History of Changes");
    setObjectName("HistoryFrm");
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* periodLbl = new QLabel("&Period:", this);
    period_ = new QComboBox(this);
    // The number kept with each entry is what Fill passes on as the period; 0 stands for no
    // filter.
    period_->addItem("All periods", 0);
    for (int p = 1; p <= 15; ++p) period_->addItem("Period " + QString::number(p), p);
    periodLbl->setBuddy(period_);
    auto* findLbl = new QLabel("&Find:", this);
    find_ = new QLineEdit(this);
    find_->setPlaceholderText("words of the change");
    findLbl->setBuddy(find_);
    filters->addWidget(periodLbl);
    filters->addWidget(period_);
    filters->addSpacing(12);
    filters->addWidget(findLbl);
    filters->addWidget(find_, 1);
    layout->addLayout(filters);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({"Time", "User", "Period", "Change"});
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    cmdUndoBack_ = new QPushButton("&Undo back to here", this);
    cmdClose_ = new QPushButton("&Close", this);
    cmdHelp_ = new QPushButton("&Help", this);
    cmdClose_->setAutoDefault(false);
    cmdUndoBack_->setAutoDefault(false);
    cmdHelp_->setAutoDefault(false);
    buttons->addWidget(cmdUndoBack_);
    buttons->addStretch(1);
    buttons->addWidget(cmdHelp_);
    buttons->addWidget(cmdClose_);
    layout->addLayout(buttons);

    // Connected only now, after the widgets exist: adding the first period above already changes
    // the current index, and a Fill at that point would meet a null list_.
    connect(period_, &QComboBox::currentIndexChanged, this, &HistoryFrm::Fill);
    connect(find_, &QLineEdit::textChanged, this, &HistoryFrm::Fill);
    connect(list_, &QTreeWidget::currentItemChanged, this, &HistoryFrm::UpdateButtons);
    connect(cmdUndoBack_, &QPushButton::clicked, this, &HistoryFrm::UndoBack);
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] {
        if (help_) help_();
    });
    Reload();
    list_->setFocus();
}

void HistoryFrm::Reload()
{
    auto state = ledger::ReadUndoState(dir_);
    // A failed read empties the old state too, so no outdated change can be chosen for an undo.
    held_->State = state ? std::move(*state) : ledger::UndoState{};
    held_->Error = state ? std::string() : ledger::ErrorText(state.error(), "History");
    Fill();
}

void HistoryFrm::Fill()
{
    list_->clear();
    if (!held_->Error.empty()) {
        auto* item = new QTreeWidgetItem(list_, {QString(), QString(), QString(), platform::FromAnsi(held_->Error)});
        // Enabled but not selectable. The row has no data under UserRole, which reads as false, so
        // the undo button stays off for it.
        item->setFlags(Qt::ItemIsEnabled);
        UpdateButtons();
        return;
    }
    // The search text is converted to Windows-1252 because the words it is compared with are in
    // that character set.
    const auto rows = app::HistoryRows(held_->State, period_->currentData().toInt(), platform::ToAnsi(find_->text()));
    for (const auto& r : rows) {
        auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(r.Time), QString::fromLocal8Bit(r.User),
                                                 QString::fromStdString(r.Period), platform::FromAnsi(r.Words)});
        // Column 0 keeps the change number and column 1 the undoable flag. The row index would not
        // do, since the filters leave out changes.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(r.Number));
        item->setData(1, Qt::UserRole, r.Undoable);
        item->setToolTip(3, platform::FromAnsi(r.Words));
        if (!r.Undoable) item->setForeground(3, palette().brush(QPalette::Disabled, QPalette::Text));
    }
    if (rows.empty()) {
        // Tells an empty history from filters that match nothing.
        auto* item = new QTreeWidgetItem(list_, {QString(), QString(), QString(),
                                                 held_->State.Entries.empty() ? "No changes recorded yet."
                                                                              : "No change matches."});
        item->setFlags(Qt::ItemIsEnabled);
    }
    // The last column is left out, as it stretches over the remaining width.
    for (int c = 0; c < 3; ++c) list_->resizeColumnToContents(c);
    // Clearing the list left no current item. Choosing the top row, the newest match, gives the
    // button a row to act on.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    UpdateButtons();
}

void HistoryFrm::UpdateButtons()
{
    const QTreeWidgetItem* item = list_->currentItem();
    cmdUndoBack_->setEnabled(item && item->data(1, Qt::UserRole).toBool());
}

void HistoryFrm::UndoBack()
{
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item || !item->data(1, Qt::UserRole).toBool() || !undoBack_) return;
    // Copied out before the callback runs, as a Reload deletes the items.
    const auto number = item->data(0, Qt::UserRole).toULongLong();
    // A false answer means nothing changed, so the list and the chosen row stay. After Reload item
    // is dangling and must not be used.
    if (undoBack_(number, platform::ToAnsi(item->text(3)))) Reload();
    list_->setFocus();
}

void HistoryFrm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (help_) help_();
        // F1 counts as handled even without a help callback; other keys, Esc among them, go on to
        // QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}
