/*
 * Shows the transaction editor as a Qt window and turns widget events into calls on the editor and
 * the grid engine. Keys and clicks arrive through hooks set on the grid widget; the handlers
 * change the field texts held by the engine, and those texts are then copied back into the boxes.
 * The editor answers through the screen interface this window implements, for totals, legend,
 * lookup box, search message and busy state. The controls must exist before the editor is opened,
 * and the engine is opened after that and activated once the window is shown or focused. Closing
 * can be refused by the engine; otherwise the current position is kept for the next opening.
 */
#include "transactions/trnfrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "dialogs/fieldkeys.h"
#include "dialogs/windowkeys.h"
#include "grid/gridwidget.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/text.h"
#include "dialogs/fieldinput.h"
#include "platform/formlook.h"
#include "platform/focusframe.h"
#include "platform/text1252.h"
#include "platform/twips.h"
#include "transactions/trnsearch.h"

using platform::Px;
using platform::TwipsRect;
using namespace transactions;

namespace {

constexpr int kHelpContext = 1040;

// Positions are in twips. The account number and account description fields share the left edge
// 5520, so the lookup box lies over the number box; its right edge, 5520 + 2295 = 7815, is also
// that of the amount (6240 + 1575). Field headings start 60 twips right of their field, for
// example 120 and 180 for the description.
grid::GridGeometry Geometry()
{
    grid::GridGeometry g;
    g.Left = 240;
    g.Top = 480;
    g.Width = 8055;
    g.ScrollLeft = 8290;
    g.ScrollTop = 490;
    g.ScrollWidth = 260;
    g.ScrollHeight = 4085;
    g.PromptLeft = 240;
    g.PromptTop = 5520;
    g.PromptWidth = 8055;
    g.PromptHeight = 550;
    g.Fields = {{kDescField, 120, 3135, 21, "Description"},
                {kCheckField, 3360, 975, 5, "Check Number"},
                {kDateField, 4440, 975, 0, "Date"},
                {kAcctField, 5520, 615, 4, "Account Number"},
                {kLookupField, 5520, 2295, 27, "Account Description"},
                {kAmountField, 6240, 1575, 0, "Amount"}};
    g.Headings = {{180, "Description"}, {3420, "Check Number"}, {4500, "Date"},
                  {5580, "Account Number"}, {6300, "Amount"}, {kYtdMarkX, "YTD Entry"}};
    return g;
}

// The position in the list is the field number of TrnField, so the empty first entry has to stay:
// fields count from 1. The last entry, after the six fields, is the text for browsing.
std::vector<std::string> PromptTexts()
{
    const std::string tail = ", press <Enter> to continue or <Esc> to go back.";
    return {"",
            " Enter or edit Description" + tail,
            " Enter or edit Check Number" + tail,
            " Enter or edit Date" + tail,
            " Enter or select Account Number" + tail,
            " Enter or select Acct. Description" + tail,
            " Enter Amount" + tail + "\n  <*> Toggles YTD Entry",
            " Edit a field by clicking on it, or the row with <F2> or <Enter>.\n"
            "  Use arrow keys, <PgUp>, <PgDn>, <Home> or <End> to view entries."};
}

QPushButton* Button(QWidget* parent, const char* text, int left, int top)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setGeometry(TwipsRect(left, top, 1095, 375));
    return b;
}

// The legend "* YTD Entry" stands under the grid left of the Total button and clear of it;
// where the window's font is too wide for the room there, the legend is written smaller.
void FitLegend(QLabel* legend, const QWidget* cmdTotal)
{
    const QRect at = TwipsRect(120, 4700, 0, 240);
    const int gap = Px(105);
    // Measured from the legend's left edge to the gap before the button: in twips 1320 - 105 - 120
    // = 1095.
    const int room = cmdTotal->x() - gap - at.x();
    QFont f = legend->font();
    while (QFontMetrics(f).horizontalAdvance(legend->text()) > room && f.pointSizeF() > 6.5) f.setPointSizeF(f.pointSizeF() - 0.25);
    // From the window's 9.75 points the loop goes down in quarter points and stops at 6.5 at the
    // latest, even if the text is still too wide there.
    legend->setFont(f);
    legend->setGeometry(at.x(), at.y(), room, std::max(at.height(), QFontMetrics(f).height()));
}

// The "=" key counts as plus too, so on keyboards where both signs share a key no Shift is needed.
// This serves browsing; inside a field the typed text itself is compared with "+".
bool IsPlusKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Plus || e->key() == Qt::Key_Equal;
}

}  // namespace

// The editor receives this window as its screen before a single control exists, so it may call
// back only after the labels, grid and engine below are made. That is why editor_.Open comes near
// the end, after the hooks are set.
TrnFrm::TrnFrm(services::MainServices& services, QWidget* parent)
    : QWidget(parent), services_(services), editor_(services.Data(), services.Prompt(), *this)
{
    setWindowTitle("Enter or Change Transactions");
    setFixedSize(Px(8805), Px(6500));
    if (QWidget* main = services.MainWindow()) move((main->width() - width()) / 2 - Px(60), 0);
    setAutoFillBackground(true);
    // The window's font (headings, buttons) is the grid's System font.
    QFont windowFont = QApplication::font();
    windowFont.setPointSizeF(9.75);
    setFont(windowFont);

    grid_ = new grid::GridWidget(this, Geometry());
    grid_->setAccessibleName("Transactions");
    // Engine, editor and grid widget refer to each other. The engine is built from the other two
    // and then handed to both, which must happen before a hook or button can use it.
    engine_ = std::make_unique<grid::GridEngine>(editor_, *grid_);
    editor_.Attach(*engine_);
    grid_->Attach(*engine_, editor_);
    grid_->SetPromptTexts(PromptTexts());
    // Both account lists get the same place, beside the buttons.
    const grid::ListPlace listPlace{false, 4935, 3255, 1200, 3360, 1860};
    grid_->AddList(editor_.CoaLst, listPlace);
    grid_->AddList(editor_.DescLst, listPlace);
    QList<QWidget*> boxes;
    for (int f = 1; f <= grid::kFieldCount; ++f) boxes << grid_->Box(f);
    dialogs::ShiftForNewShell(boxes);
    // The amount filter first, then the grid's own keys ahead of it.
    dialogs::InstallAmountFilter(grid_->Box(kAmountField));
    // Qt asks the event filter installed last first. Taking the grid out and installing it again
    // therefore puts it ahead of the amount filter just added.
    grid_->Box(kAmountField)->removeEventFilter(grid_);
    grid_->Box(kAmountField)->installEventFilter(grid_);
    // The date box refuses, with a beep, a key after which its text can no longer be a date,
    // and the prompt line says why.
    dialogs::InstallDateFilter(
        grid_->Box(kDateField), [this] { services_.Prompt().Beep(); },
        [this](const std::string& attempted) { SayWhyNoDate(attempted); });

    cmdTotal_ = Button(this, "&Total", 1320, 4680);
    cmdFind_ = Button(this, "&Find", 2400, 4680);
    cmdHelp_ = Button(this, "&Help", 3480, 4680);
    cmdAdd_ = Button(this, "&Add", 240, 5040);
    cmdIns_ = Button(this, "&Insert", 1320, 5040);
    cmdDelete_ = Button(this, "&Delete", 2400, 5040);
    cmdExit_ = Button(this, "E&xit", 3480, 5040);

    frame1_ = new QFrame(this);
    frame1_->setGeometry(TwipsRect(4920, 4605, 3375, 855));
    frame1_->setFrameShape(QFrame::Box);
    platform::SetGreyFace(frame1_);
    QFont labelFont("Liberation Sans");
    labelFont.setPointSizeF(9.75);
    // The labels are children of the frame, so left and top count from the frame's corner and not
    // from the window's.
    auto label = [&](const char* text, int left, int top, int width) {
        auto* l = new QLabel(QString::fromLatin1(text), frame1_);
        l->setFont(labelFont);
        l->setGeometry(TwipsRect(left, top, width, 240));
        return l;
    };
    label("Posting Total", 120, 240, 1400);
    postTotalLbl_ = label("", 1530, 240, 1575);
    label2_ = label("Check Total", 120, 480, 1400);
    ckTotalLbl_ = label("", 1530, 480, 1575);
    postTotalLbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ckTotalLbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    legend_ = new QLabel("* YTD Entry", this);
    FitLegend(legend_, cmdTotal_);
    legend_->hide();

    connect(cmdAdd_, &QPushButton::clicked, this, [this] { engine_->Add(); });
    connect(cmdIns_, &QPushButton::clicked, this, [this] { engine_->ToggleInsert(); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { engine_->Delete(); });
    connect(cmdTotal_, &QPushButton::clicked, this, [this] {
        Total(editor_);
        grid_->update();
    });
    connect(cmdFind_, &QPushButton::clicked, this, [this] {
        // Without records there is nothing to search; the focus, which the click may have moved to
        // the button, is handed back.
        if (engine_->IsEmpty()) {
            engine_->RestoreFocus();
            return;
        }
        Find(editor_, findText_);
    });
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });

    // The Insert button doubles as the way back to browsing. Add and Delete work while browsing
    // only, and during the edit of a single field all three buttons are off.
    grid_->ModeHook = [this](grid::Mode mode) {
        cmdIns_->setText(mode == grid::Mode::Insert ? "&Browse" : "&Insert");
        cmdAdd_->setEnabled(mode == grid::Mode::Browse);
        cmdDelete_->setEnabled(mode == grid::Mode::Browse);
        cmdIns_->setEnabled(mode != grid::Mode::EditField);
    };
    grid_->BrowseKeyHook = [this](QKeyEvent* e) { return BrowseKey(e); };
    grid_->FieldKeyHook = [this](int field, QKeyEvent* e) { return FieldKey(field, e); };
    grid_->FieldChangedHook = [this](int field) { FieldChanged(field); };
    grid_->FieldFocusHook = [this](int field) { FieldFocus(field); };
    // The editor changes the engine's texts, not the widgets, so the list and the boxes are
    // brought up to date afterwards.
    grid_->ListClickHook = [this](grid::ChoiceList& list, int index) {
        editor_.ListClicked(list, index, engine_->Fields());
        grid_->SyncList(list);
        grid_->RefreshFields();
        grid_->SetBoxText(kLookupField, engine_->Text(kLookupField));
    };

    platform::MarkFocusOfControls(this);

    // When opening fails the engine is never opened. opened_ then stays false, and the show, focus
    // and close handlers test it before they touch the engine.
    opened_ = editor_.Open([this] { return services_.IsPayablesRunning(); });
    if (!opened_) {
        services_.Fatal("No entry account exists, and none can be created while the payables program is running.");
        return;
    }
    grid_->SyncList(editor_.CoaLst);
    grid_->SyncList(editor_.DescLst);
    if (editor_.HasYtdEntries) legend_->show();
    bool ok = false;
    // The tag is the position closeEvent stored: after closing at record 12 it is "12" and the
    // engine opens with 12. An empty tag is no number, so ok is false and 0 is passed.
    const int v = services_.Tag(services::Command::Transactions).toInt(&ok);
    engine_->Open(ok ? v : 0);
    ShowTotals();
}

TrnFrm::~TrnFrm() = default;

void TrnFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_ || !opened_) return;
    // Activation runs once the window is on the screen and the main window has placed it.
    QTimer::singleShot(0, this, [this] {
        // Tested again because focusInEvent may have activated the engine between the posting of
        // this call and its run.
        if (activated_) return;
        activated_ = true;
        engine_->Activate();
    });
}

// The first focus may come before the call posted by showEvent; whichever is first activates the
// engine and sets activated_, so it happens once.
void TrnFrm::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!opened_) return;
    if (!activated_) {
        activated_ = true;
        engine_->Activate();
        return;
    }
    // The window itself never keeps the focus: it goes to the field or the scroll bar.
    engine_->RestoreFocus();
}

void TrnFrm::closeEvent(QCloseEvent* event)
{
    // Override cursors are stacked in Qt, so each way out of this method needs its own restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool refused = false;
    const int at = opened_ ? engine_->Close(&refused, [this] { return grid::AskToSaveEntry(services_.Prompt()); }) : 0;
    if (refused) {
        // A single field that cannot be stored (a date that cannot be read), or a new
        // entry the user keeps typing, keeps the window open on it.
        QApplication::restoreOverrideCursor();
        event->ignore();
        return;
    }
    // A position of 0, which is also what a window that failed to open gives, clears the tag
    // instead of storing a number.
    services_.SetTag(services::Command::Transactions, at > 0 ? QString::number(at) : QString());
    services_.SetCommandEnabled(services::Command::Transactions, true);
    // A failed save of the configuration is reported but does not stop the window from closing.
    if (opened_)
        if (auto s = ledger::SaveCfg(services_.Data()); !s) services_.Prompt().MsgFn(s.error().Message(), false, 2);
    QApplication::restoreOverrideCursor();
    event->accept();
}

// Columns count from 1: with an average character width of 7 pixels, column 36 starts at 35 * 7 =
// 245. Text is drawn from its baseline, hence the ascent added to the line's top.
void TrnFrm::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Column headings above the grid at character columns of the window's font.
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    const int col = fm.averageCharWidth();
    auto at = [&](int column, int line, const char* text) {
        p.drawText((column - 1) * col, line * fm.height() + fm.ascent(), QString::fromLatin1(text));
    };
    at(36, 0, "Check");
    at(55, 0, "Account");
    at(5, 1, "Description");
    at(36, 1, "Number");
    at(48, 1, "Date");
    at(55, 1, "Number");
    at(70, 1, "Amount");
}

void TrnFrm::keyPressEvent(QKeyEvent* event)
{
    if (HelpOrCalculator(*event)) return;
    if (engine_->EditMode() == grid::Mode::Browse && BrowseKey(event)) return;
    QWidget::keyPressEvent(event);
}

// True means the key is used up. Outside browsing only the help and calculator keys are taken, so
// Esc, Insert and Delete keep their meaning for the field being edited.
bool TrnFrm::BrowseKey(QKeyEvent* e)
{
    if (HelpOrCalculator(*e)) return true;
    if (engine_->EditMode() != grid::Mode::Browse) return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        services_.CloseChildForm();
        return true;
    case Qt::Key_Insert:
        engine_->ToggleInsert();
        return true;
    case Qt::Key_Delete:
        engine_->Delete();
        return true;
    default:
        break;
    }
    if (IsPlusKey(e)) {
        engine_->Add();
        return true;
    }
    return false;
}

// The editor writes to the engine's texts; the box does not follow until its text is set here.
void TrnFrm::Refresh(int field)
{
    grid_->SetBoxText(field, engine_->Text(field));
}

// Returning true keeps the key from the box. The order of the tests matters: the YTD keys and the
// plus of the check number are taken before the date and account rules see them.
bool TrnFrm::FieldKey(int field, QKeyEvent* e)
{
    auto& fields = engine_->Fields();
    QLineEdit* box = grid_->Box(field);
    if (HelpOrCalculator(*e)) return true;
    const QString text = e->text();
    // "Y" is left out for the account number because a letter there starts the description lookup.
    // In the description and check number, neither key toggles the mark.
    const bool ytdKey = (text == "*" && (field == kDateField || field == kAcctField || field == kAmountField)) ||
                        ((text == "Y" || text == "y") && (field == kDateField || field == kAmountField));
    if (ytdKey) {
        editor_.ToggleYtd();
        return true;
    }
    if (field == kCheckField && text == "+") {
        editor_.CheckNumberPlus(fields);
        Refresh(field);
        engine_->NextField();
        return true;
    }
    if (field == kAmountField && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        editor_.AmountEnter(fields);
        Refresh(field);
        return false;  // and on to the next field
    }
    if (field == kDateField) {
        // Enter, Tab and "+" move on only from a date that can be read.
        const bool movesOn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || text == "+" ||
                             (e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        if (movesOn && !TrnEditor::DateReadable(fields)) {
            services_.Prompt().Beep();
            SayWhyNoDate(fields[kDateField]);
            return true;
        }
        // Asked only after the date proved readable. If the user says No, the key is used up and
        // the cursor stays in the date box.
        if (movesOn && !editor_.ConfirmFarDate(fields)) return true;
        if (dialogs::DateSegmentMove(box, e, editor_.DateSegment)) return true;
        if (dialogs::DateSegmentKey(box, e, editor_.DateSegment, [this] { services_.Prompt().Beep(); })) return true;
    }
    // Only plain letters A to Z start the lookup, which also makes the conversion to a single char
    // exact. Digits go on to the box as the account number.
    if (field == kAcctField && text.size() == 1) {
        const QChar c = text.at(0);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            editor_.StartLookup(static_cast<char>(c.toLatin1()), fields);
            grid_->SyncList(editor_.DescLst);
            return true;
        }
    }
    return false;
}

// Runs for refused and accepted texts alike. An empty text or an empty reason means there is
// nothing to explain, and the normal prompt returns only if a reason had replaced it, which
// dateWhyShown_ remembers.
void TrnFrm::SayWhyNoDate(const std::string& text)
{
    const std::string why = text.empty() ? std::string() : dialogs::DateRefusalText(text);
    if (why.empty()) {
        // The box took the key: the field's own prompt again.
        if (dateWhyShown_) grid_->ShowPrompt(kDateField);
        dateWhyShown_ = false;
        return;
    }
    grid_->PromptLabel()->setText(platform::FromAnsi(" " + why + "\n  Press <Esc> to go back."));
    dateWhyShown_ = true;
}

// The editor works on a copy of the box's state and may change its text. The result goes to the
// engine first and then to the box, so both hold the same text.
void TrnFrm::FieldChanged(int field)
{
    if (field != kAcctField && field != kLookupField) return;
    QLineEdit* box = grid_->Box(field);
    auto state = dialogs::FieldStateOf(box);
    const dialogs::KeyOutcome out =
        field == kAcctField ? editor_.AccountChanged(state) : editor_.LookupChanged(state);
    engine_->SetText(field, state.Text);
    {
        // Without the blocker, writing the text back would signal another change and run this
        // method again.
        const QSignalBlocker block(box);
        dialogs::ApplyFieldState(box, state);
    }
    if (out.Beep) QApplication::beep();
    grid_->SyncList(field == kAcctField ? editor_.CoaLst : editor_.DescLst);
}

void TrnFrm::FieldFocus(int field)
{
    QLineEdit* box = grid_->Box(field);
    if (field == kDateField) {
        editor_.DateSegment = dialogs::SelectDayPart(box);
    } else if (field == kLookupField && box->text().size() == 1) {
        // Setting the cursor behind the single letter also drops a selection, so the next letter
        // typed is added to it instead of replacing it.
        box->setCursorPosition(1);
    } else if (field == kAcctField && editor_.LookupShown) {
        // Back in the number box: the description lookup closes.
        editor_.FieldLeaving(kLookupField, kAcctField, engine_->Fields());
        Refresh(kAcctField);
        grid_->SyncList(editor_.CoaLst);
    }
}

bool TrnFrm::HelpOrCalculator(const QKeyEvent& k)
{
    return dialogs::HelpOrCalculatorKey(k, this, services_, kHelpContext, [this] { grid_->RepaintAll(); });
}

void TrnFrm::ShowTotals()
{
    postTotalLbl_->setText(platform::FromAnsi(ledger::TrimLeft(ledger::FormatAmount(editor_.PostTotal))));
    label2_->setText(platform::FromAnsi(editor_.CheckLabel));
    ckTotalLbl_->setText(platform::FromAnsi(ledger::TrimLeft(ledger::FormatAmount(editor_.CheckTotal))));
}

void TrnFrm::ShowLegend()
{
    legend_->show();
    update();
}

// Hiding while a single field is edited repaints the grid, since the wide box also covered the
// amount column. When showing, the box must be visible before it gets the focus, and the lookup is
// then run by hand for the letter already in it.
void TrnFrm::ShowLookupBox(bool show)
{
    if (!show) {
        grid_->HideBox(kLookupField);
        if (engine_->EditMode() == grid::Mode::EditField) grid_->RepaintAll();
        return;
    }
    grid_->ShowLookupBox(kLookupField, 5520);
    engine_->GoToField(kLookupField);
    QLineEdit* box = grid_->Box(kLookupField);
    box->setCursorPosition(box->text().size());
    // The typed letter selects the first description that begins with it.
    FieldChanged(kLookupField);
}

// repaint draws at once; update would wait until control returns to the event loop, and the
// message would come late during a long search.
void TrnFrm::ShowSearching(const std::string& m)
{
    grid_->SetMessage(m);
    grid_->repaint();
}

// Each call with true needs a later one with false, or the program stays marked busy with the
// hourglass on.
void TrnFrm::SetBusy(bool busy)
{
    services_.SetBusy(busy);
    services_.Prompt().Hourglass(busy);
}

void TrnFrm::RedrawCurrentRow()
{
    grid_->RedrawRow(engine_->CurrentRow());
}
