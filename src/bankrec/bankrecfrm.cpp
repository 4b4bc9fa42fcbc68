#include "bankrec/bankrecfrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "dialogs/fieldkeys.h"
#include "dialogs/windowkeys.h"
#include "ledger/persistence.h"
#include "platform/formlook.h"
#include "platform/contrast.h"
#include "platform/focusframe.h"
#include "platform/printerdevice.h"
#include "platform/printnotice.h"
#include "platform/text1252.h"
#include "platform/twips.h"

namespace {

using platform::FromAnsi;
using platform::Px;
using platform::ToAnsi;
using platform::TwipsRect;

constexpr int kFormWidth = 9120, kFormHeight = 6000;
constexpr int kHelpContext = 1004;

// The list items are check number, date and amount separated by tabs; they are drawn at
// tab stops every eight average characters, as the desktop's list boxes set them. The
// amount's leading blanks (two per missing digit) then line the amounts up on the right.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                                  : QPalette::Text));
        const QFontMetrics fm(opt.font);
        const int stop = 8 * fm.averageCharWidth();
        const QRect r = opt.rect.adjusted(2, 0, -2, 0);
        const QStringList parts = text.split('\t');
        for (int i = 0; i < parts.size(); ++i) {
            painter->drawText(QRect(r.left() + i * stop, r.top(), r.width() - i * stop, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
        }
        // The item the keys act on, in the list that has the focus: a two-pixel frame in the
        // text colour, plain on a marked (highlighted) item and on a plain one alike.
        if ((opt.state & QStyle::State_HasFocus) && w && w->hasFocus()) {
            painter->setPen(QPen(opt.palette.color(QPalette::Normal, QPalette::Text), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(opt.rect).adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }
};

QFont FormFont()
{
    QFont f("Liberation Sans");
    f.setPointSize(8);
    return f;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(TwipsRect(left, top, width, 255));
    return l;
}

QLineEdit* MakeBox(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setPalette(platform::FocusHighlightPalette(b->palette()));
    platform::MarkFocus(b, nullptr);
    b->setGeometry(TwipsRect(left, top, width, 300));
    return b;
}

QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // Marks come from the logic: the window takes every click and Space itself, so the
    // list's own selection handling never runs (multiple selection only shows them).
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    l->setItemDelegate(new TabStopDelegate(l));
    l->setUniformItemSizes(true);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int left)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(TwipsRect(left, 5040, 1095, 375));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

BankRecFrm::BankRecFrm(services::MainServices& services, QWidget* parent)
    : QWidget(parent), services_(services), logic_(services.Data(), services.Prompt())
{
    setWindowTitle("Bank Reconciliation");
    setObjectName("BankRecFrm");
    setFont(FormFont());
    platform::SetGreyFace(this);
    setFixedSize(Px(kFormWidth) - 8, Px(kFormHeight) - 30);  // the inner area of the window
    const int mainWidth = services.MainWindow() ? platform::Twips(services.MainWindow()->width()) : kFormWidth;
    move(std::max(0, Px((mainWidth - kFormWidth) / 2 - 60)), 0);

    lbl1_[0] = MakeLabel(this, "Lbl1_0", "Balance from Bank Statement:", 240, 120, 2900);
    numTxt_[0] = MakeBox(this, "NumTxt0", 3240, 120, 1695);
    numTxt_[0]->setAccessibleName("Balance from Bank Statement");
    lbl1_[1] = MakeLabel(this, "Lbl1_1", "Plus Adjustments to Balance:", 240, 480, 2900);
    for (int k = 0; k < 5; ++k) {
        adjTxt_[static_cast<std::size_t>(k)] = MakeBox(this, QString("AdjTxt%1").arg(k), 240, 720 + 360 * k, 2775);
        numTxt_[static_cast<std::size_t>(k + 1)] = MakeBox(this, QString("NumTxt%1").arg(k + 1), 3240, 690 + 360 * k, 1695);
        adjTxt_[static_cast<std::size_t>(k)]->setAccessibleName(QString("Adjustment %1 Description").arg(k + 1));
        numTxt_[static_cast<std::size_t>(k + 1)]->setAccessibleName(QString("Adjustment %1 Amount").arg(k + 1));
    }
    lbl1_[2] = MakeLabel(this, "Lbl1_2", "Less Outstanding Checks:", 240, 2760, 2900);
    osLbl_ = MakeLabel(this, "OSLbl", "", 3240, 2760, 1695);
    lbl1_[3] = MakeLabel(this, "Lbl1_3", "Balance Per Bank Reconciliation:", 240, 3240, 2900);
    recLbl_ = MakeLabel(this, "RecLbl", "", 3240, 3240, 1695);
    lbl1_[4] = MakeLabel(this, "Lbl1_4", "GL Balance for Account:", 240, 3840, 2250);
    bankTxt_ = MakeBox(this, "BankTxt", 2520, 3825, 615);
    bankTxt_->setMaxLength(4);
    bankTxt_->setAccessibleName("GL Balance for Account");
    glLbl_ = MakeLabel(this, "GLLbl", "", 3240, 3840, 1695);
    lbl1_[5] = MakeLabel(this, "Lbl1_5", "", 240, 4440, 2900);
    balLbl_ = MakeLabel(this, "BalLbl", "", 3240, 4440, 1695);
    lbl1_[7] = MakeLabel(this, "Lbl1_7", "Checks and Deposits for Period:", 5160, 120, 3735);
    checkLst_ = MakeList(this, "CheckLst");
    checkLst_->setGeometry(TwipsRect(5160, 360, 3735, 2190));
    checkLst_->setAccessibleName("Checks and Deposits for Period");
    lbl1_[6] = MakeLabel(this, "Lbl1_6", "Outstanding Checks and Deposits:", 5160, 2760, 3735);
    osLst_ = MakeList(this, "OSLst");
    osLst_->setGeometry(TwipsRect(5160, 3000, 3735, 2190));
    osLst_->setAccessibleName("Outstanding Checks and Deposits");
    cmdPrint_ = MakeButton(this, "CmdPrint", "&Print", 720);
    cmdReset_ = MakeButton(this, "CmdReset", "&Reset", 1800);
    cmdHelp_ = MakeButton(this, "CmdHelp", "&Help", 2880);
    cmdExit_ = MakeButton(this, "CmdExit", "E&xit", 3960);
    for (QLabel* l : {osLbl_, recLbl_, glLbl_, balLbl_}) l->setTextFormat(Qt::PlainText);
    // Activating the window puts the focus into the statement balance.
    setFocusProxy(numTxt_[0]);

    // Tab order: the statement balance, each adjustment's description and amount, the
    // bank account, the lists, the buttons.
    QList<QWidget*> order{numTxt_[0]};
    for (int k = 0; k < 5; ++k) {
        order << adjTxt_[static_cast<std::size_t>(k)] << numTxt_[static_cast<std::size_t>(k + 1)];
    }
    order << bankTxt_ << checkLst_ << osLst_ << cmdPrint_ << cmdReset_ << cmdHelp_ << cmdExit_;
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // The amount filter goes on first, so that the window's keys (installed after it)
    // are seen before it.
    for (QLineEdit* box : numTxt_) dialogs::InstallAmountFilter(box);
    for (QWidget* w : order) w->installEventFilter(this);
    checkLst_->viewport()->installEventFilter(this);
    osLst_->viewport()->installEventFilter(this);

    for (int k = 0; k < 6; ++k) {
        QLineEdit* box = numTxt_[static_cast<std::size_t>(k)];
        connect(box, &QLineEdit::textChanged, this, [this, k, box] {
            if (painting_) return;
            logic_.SetAmount(k, ToAnsi(box->text()));
            ShowFigures();
        });
    }
    for (int k = 0; k < 5; ++k)
        connect(adjTxt_[static_cast<std::size_t>(k)], &QLineEdit::textChanged, this, [this, k] { DescriptionChanged(k); });
    connect(cmdPrint_, &QPushButton::clicked, this, &BankRecFrm::Print);
    connect(cmdReset_, &QPushButton::clicked, this, &BankRecFrm::Reset);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });

    // The lists frame their current item (TabStopDelegate).
    platform::MarkFocusOfControls(this, false);

    services_.SetBusy(true);
    logic_.Open();
    services_.SetBusy(false);
    ShowBoxes();
    ShowLists();
}

void BankRecFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        numTxt_[0]->setFocus(Qt::OtherFocusReason);
    }
}

void BankRecFrm::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        // The old worksheet survives a failed write (it is replaced only once the new one
        // is safely on the disk); the failure has been told.
        logic_.Close();
        services_.SetCommandEnabled(services::Command::BankRec, true);
    }
    event->accept();
}

bool BankRecFrm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (WindowKey(watched, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The calculator or a message taking the keyboard for a moment is no leaving
        // of the box: its text must still be there for the calculator's result.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        const bool in = event->type() == QEvent::FocusIn;
        for (int k = 0; k < 6; ++k)
            if (watched == numTxt_[static_cast<std::size_t>(k)]) AmountFocus(k, in);
        for (QLineEdit* box : adjTxt_) {
            if (watched == box && in) {
                if (box->text().isEmpty()) box->setText(" ");
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
            }
        }
        if (watched == bankTxt_) {
            if (in) {
                QString t = bankTxt_->text();
                while (t.endsWith(' ')) t.chop(1);
                bankTxt_->setText(t);
                QTimer::singleShot(0, bankTxt_, &QLineEdit::selectAll);
            } else {
                BankFocusOut();
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Each click of the left button toggles an item (a double click is two clicks);
        // other buttons, and clicks below the last item, do nothing.
        auto* m = static_cast<QMouseEvent*>(event);
        QListWidget* list = watched == checkLst_->viewport() ? checkLst_ : watched == osLst_->viewport() ? osLst_ : nullptr;
        if (!list) break;
        list->setFocus(Qt::MouseFocusReason);
        if (m->button() == Qt::LeftButton) {
            const QModelIndex index = list->indexAt(m->position().toPoint());
            if (index.isValid()) {
                if (list == checkLst_) CheckClicked(index.row());
                else OutstandingClicked(index.row());
            }
        }
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == checkLst_->viewport() || watched == osLst_->viewport()) return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool BankRecFrm::WindowKey(QObject* watched, QKeyEvent* key)
{
    const int code = key->key();
    if (dialogs::HelpOrCalculatorKey(*key, this, services_, kHelpContext)) return true;
    if (code == Qt::Key_Return || code == Qt::Key_Enter || key->text() == "+") {
        focusNextChild();
        return true;
    }
    if (code == Qt::Key_Escape) {
        focusPreviousChild();
        return true;
    }
    // A quotation mark would end the value early in VOZE.REC.
    if (key->text().contains('"')) {
        for (QLineEdit* box : adjTxt_) {
            if (watched == box) {
                services_.Prompt().Beep();
                return true;
            }
        }
    }
    if (watched == checkLst_ || watched == osLst_) {
        // Space acts on the current item as a click does: it marks or unmarks a check or
        // deposit, and clears an outstanding item (Delete too, in the outstanding list).
        const bool clear = watched == osLst_ && code == Qt::Key_Delete;
        if (clear || code == Qt::Key_Space || code == Qt::Key_Select || key->matches(QKeySequence::SelectAll)) {
            if (watched == checkLst_ && code == Qt::Key_Space && checkLst_->currentRow() >= 0)
                CheckClicked(checkLst_->currentRow());
            if (watched == osLst_ && (code == Qt::Key_Space || clear) && osLst_->currentRow() >= 0)
                OutstandingClicked(osLst_->currentRow());
            return true;
        }
    }
    return false;
}

void BankRecFrm::AmountFocus(int k, bool in)
{
    QLineEdit* box = numTxt_[static_cast<std::size_t>(k)];
    if (in) {
        if (box->text().isEmpty()) box->setText(" ");
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return;
    }
    const QString left = FromAnsi(bankrec::LeftAmountText(ToAnsi(box->text())));
    if (left != box->text()) box->setText(left);
}

void BankRecFrm::DescriptionChanged(int k)
{
    if (painting_) return;
    QLineEdit* box = adjTxt_[static_cast<std::size_t>(k)];
    QString text = box->text();
    if (text.contains('"')) {
        // Pasted text: the quotation marks are refused like typed ones.
        services_.Prompt().Beep();
        const int caret = box->cursorPosition();
        const int before = static_cast<int>(text.left(caret).count('"'));
        text.remove('"');
        box->setText(text);
        box->setCursorPosition(caret - before);
        return;  // setText came back here with the clean text
    }
    logic_.SetDescription(k, ToAnsi(text));
}

void BankRecFrm::BankFocusOut()
{
    services_.Prompt().Hourglass(true);
    services_.SetBusy(true);
    const bool changed = logic_.CommitBankAccount(ToAnsi(bankTxt_->text()));
    services_.SetBusy(false);
    services_.Prompt().Hourglass(false);
    bankTxt_->setText(FromAnsi(logic_.BankText()));
    if (changed) {
        ShowBoxes();
        ShowLists();
        numTxt_[0]->setFocus(Qt::OtherFocusReason);
    } else {
        ShowFigures();
    }
}

void BankRecFrm::CheckClicked(int row)
{
    logic_.ToggleCheck(static_cast<std::size_t>(row));
    checkLst_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    ShowMarks();
    ShowOutstanding();
    ShowFigures();
}

void BankRecFrm::OutstandingClicked(int row)
{
    logic_.ClearOutstanding(static_cast<std::size_t>(row));
    ShowMarks();
    ShowOutstanding();
    ShowFigures();
}

void BankRecFrm::Reset()
{
    services_.SetBusy(true);
    services_.Prompt().Hourglass(true);
    logic_.BuildLists();
    services_.Prompt().Hourglass(false);
    services_.SetBusy(false);
    ShowLists();
}

void BankRecFrm::Print()
{
    services_.SetBusy(true);
    services_.Prompt().Hourglass(true);
    ledger::PageDevice& printer = services_.Printer();
    platform::PrepareForPrintRun(printer, services_.Data());
    printer.SetJobName("Bank Reconciliation");
    const auto outcome = logic_.Print(printer);
    const QString notice = platform::TakePrintNotice(printer);
    services_.Prompt().Hourglass(false);
    services_.SetBusy(false);
    // A printer that does not answer is told, and the reconciliation stays open.
    if (outcome == bankrec::BankRecLogic::PrintOutcome::PrinterGone)
        services_.Prompt().MsgFn(ledger::PrinterNotAnsweringText(), false, 2);
    if (!notice.isEmpty()) services_.Prompt().MsgFn(ToAnsi(notice), false, 0);
}

void BankRecFrm::ShowBoxes()
{
    painting_ = true;
    const auto& ws = logic_.Sheet();
    for (std::size_t k = 0; k < adjTxt_.size(); ++k) adjTxt_[k]->setText(FromAnsi(ws.Descriptions[k]));
    for (std::size_t k = 0; k < numTxt_.size(); ++k) numTxt_[k]->setText(FromAnsi(ws.Amounts[k]));
    bankTxt_->setText(FromAnsi(logic_.BankText()));
    painting_ = false;
    // The amount filter may have taken back part of a text read from the file; the
    // figures follow what the boxes show.
    for (std::size_t k = 0; k < numTxt_.size(); ++k) logic_.SetAmount(static_cast<int>(k), ToAnsi(numTxt_[k]->text()));
}

void BankRecFrm::ShowLists()
{
    checkLst_->clear();
    QStringList texts;
    for (const auto& e : logic_.Sheet().Checks()) texts << FromAnsi(e.Text);
    checkLst_->addItems(texts);
    ShowMarks();
    // The last eight items are in view, the last one current.
    if (checkLst_->count() > 0) {
        dialogs::SetTopIndex(checkLst_, logic_.CheckTopIndex());
        checkLst_->setCurrentRow(checkLst_->count() - 1, QItemSelectionModel::NoUpdate);
    }
    ShowOutstanding();
    ShowFigures();
}

void BankRecFrm::ShowMarks()
{
    const auto& checks = logic_.Sheet().Checks();
    for (int i = 0; i < checkLst_->count() && i < static_cast<int>(checks.size()); ++i)
        checkLst_->item(i)->setSelected(checks[static_cast<std::size_t>(i)].Outstanding);
}

void BankRecFrm::ShowOutstanding()
{
    const int top = dialogs::TopIndexOf(osLst_);
    const int current = osLst_->currentRow();
    osLst_->clear();
    QStringList texts;
    for (const auto& t : logic_.Sheet().Outstanding()) texts << FromAnsi(t);
    osLst_->addItems(texts);
    if (osLst_->count() > 0) dialogs::SetTopIndex(osLst_, std::min(top, osLst_->count() - 1));
    // The keyboard stays where it was: after a clear, on the item that took its place.
    if (osLst_->count() > 0)
        osLst_->setCurrentRow(std::clamp(current, 0, osLst_->count() - 1), QItemSelectionModel::NoUpdate);
}

void BankRecFrm::ShowFigures()
{
    const bankrec::Figures f = logic_.Figures();
    osLbl_->setText(FromAnsi(logic_.OutstandingText()));
    recLbl_->setText(FromAnsi(f.RecText));
    glLbl_->setText(FromAnsi(logic_.GlText()));
    balLbl_->setText(FromAnsi(f.BalText));
    lbl1_[5]->setText(FromAnsi(f.StatusText));
}
