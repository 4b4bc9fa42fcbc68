#include "accounts/coafrm.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <tuple>

#include "accounts/coacore.h"
#include "dialogs/fieldkeys.h"
#include "dialogs/windowkeys.h"
#include "ledger/persistence.h"
#include "platform/focusframe.h"
#include "platform/text1252.h"
#include "platform/twips.h"

using platform::Px;
using platform::TwipsRect;

namespace {

constexpr int kWidth = 9045, kHeight = 6500;
constexpr int kHelpContext = 1006, kCodeHelpContext = 1007;
constexpr int kListHeight = 1005;

// A choice list as wide as its longest entry (at least its design width) with room for its
// scroll bar, and as high as the whole rows nearest its design height, so that no entry is
// cut at the right or the bottom.
void FitList(QListWidget* w, int designWidth)
{
    const int frame = 2 * w->frameWidth();
    const int rowH = std::max(1, w->sizeHintForRow(0));
    const int rows = std::max(1, (Px(kListHeight) - frame + rowH / 2) / rowH);
    const bool scrolls = w->count() > rows;
    const int bar = scrolls ? w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w) : 0;
    w->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->resize(std::max(designWidth, w->sizeHintForColumn(0) + frame + bar), rows * rowH + frame);
}

grid::GridGeometry Geometry()
{
    grid::GridGeometry g;
    g.Left = 360;
    g.Top = 840;
    g.Width = 8175;
    g.ScrollLeft = 8540;
    g.ScrollTop = 850;
    g.ScrollWidth = 260;
    g.ScrollHeight = 4085;
    g.PromptLeft = 360;
    g.PromptTop = 5520;
    g.PromptWidth = 8175;
    g.PromptHeight = 550;
    const int shift = dialogs::ShiftForNewShell();
    static const char* const names[] = {"",           "Account Number", "Account Type",       "Total Level",
                                        "Title Type", "Prior % of Sales", "Account Description"};
    for (int f = 1; f <= grid::kFieldCount; ++f) {
        static const int lefts[] = {0, 120, 1080, 1680, 2280, 2640, 4440};
        g.Fields.push_back({f, lefts[f] + shift, accounts::CoaEditor::FieldWidth(f), accounts::CoaEditor::FieldMaxLength(f),
                            names[f]});
    }
    g.Headings = {{180, "Account Number"}, {1080, "Account Type"}, {1680, "Total Level"},
                  {2280, "Title Type"}, {2700, "Prior %"}, {4500, "Account Description"}};
    return g;
}

std::vector<std::string> PromptTexts()
{
    const std::string tail = ", press <Enter> to continue or <Esc> to go back.";
    // The prompt line breaks its second line where the text has a line break.
    return {"",
            " Enter account number" + tail,
            " Enter or select account type" + tail,
            " Enter totaling level" + tail,
            " Enter or select title type" + tail + "\n  Title types other than 0 are non-entry accounts.",
            " Enter prior year % of sales" + tail,
            " Enter description" + tail,
            " Edit a field by clicking on it, or the row with <F2> or <Enter>.\n  Use arrow keys, <PgUp>, <PgDn>, <Home> or <End> to view "
            "entries."};
}

}  // namespace

CoaFrm::CoaFrm(services::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Enter or Change Chart of Accounts");
    setFixedSize(Px(kWidth), Px(kHeight));
    if (QWidget* main = services_.MainWindow()) move(std::max(0, (main->width() - width()) / 2 - Px(60)), 0);

    accounts::CoaEditor::Hooks hooks;
    hooks.Progress = [this](const std::string& t) {
        grid_->PromptLabel()->setText(platform::FromAnsi(t));
        grid_->PromptLabel()->repaint();
        services_.Prompt().LetEventsRun();
    };
    hooks.Refocus = [this](int f) {
        grid_->RefreshFields();
        grid_->FocusField(f);
        engine_->FieldFocused(f);
    };
    hooks.RefreshFields = [this] {
        grid_->RefreshFields();
        // A box's text set on entering it (a new row's title type becoming 0) moves its list.
        grid_->SyncList(editor_->TypeList());
        grid_->SyncList(editor_->TitleList());
        for (int f : {2, 3, 4})
            if (QLineEdit* b = grid_->Box(f); b && b->hasFocus()) b->selectAll();
    };
    hooks.Fatal = [this](const std::string& m) { services_.Fatal(m); };
    editor_ = std::make_unique<accounts::CoaEditor>(services_.Data(), services_.Prompt(), hooks);

    grid_ = new grid::GridWidget(this, Geometry());
    grid_->setAccessibleName("Chart of Accounts");
    engine_ = std::make_unique<grid::GridEngine>(*editor_, *grid_);
    grid_->Attach(*engine_, *editor_);
    grid_->SetPromptTexts(PromptTexts());
    // The lists stand over the grid at their places in it (left, and the tops below and
    // above the current row, in grid twips), but belong to the window, so that the grid's
    // edge does not cut them.
    const QPoint grid(360, 840);
    for (auto [list, left, width, name] : {std::tuple{&editor_->TypeList(), 135, 2415, "TypeLst"},
                                           std::tuple{&editor_->TitleList(), 855, 3495, "TitleLst"}}) {
        QListWidget* w =
            grid_->AddList(*list, {false, grid.x() + left, width, kListHeight, grid.y() + 2940, grid.y() + 1380});
        w->setObjectName(name);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        w->setTextElideMode(Qt::ElideNone);
        grid_->SyncList(*list);
        FitList(w, Px(width));
    }
    grid_->BrowseKeyHook = [this](QKeyEvent* k) { return BrowseKey(k); };
    grid_->FieldKeyHook = [this](int f, QKeyEvent* k) { return FieldKey(f, k); };
    grid_->FieldChangedHook = [this](int f) { FieldChanged(f); };
    grid_->ModeHook = [this](grid::Mode m) { FollowMode(m); };
    grid_->installEventFilter(this);
    // The amount filter first, then the grid's own keys ahead of it: Enter and "+" move on
    // from the Prior % box before the filter could refuse the "+".
    dialogs::InstallAmountFilter(grid_->Box(5));
    grid_->Box(5)->removeEventFilter(grid_);
    grid_->Box(5)->installEventFilter(grid_);

    auto button = [this](const char* name, const char* text, int left) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(left, 5040, 975, 375));
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd_ = button("CmdAdd", "&Add", 360);
    cmdIns_ = button("CmdIns", "&Insert", 1320);
    cmdDelete_ = button("CmdDelete", "&Delete", 2280);
    cmdTotal_ = button("CmdTotal", "&Total", 3240);
    cmdHelp_ = button("CmdHelp", "&Help", 4200);
    cmdExit_ = button("CmdExit", "E&xit", 5160);
    connect(cmdAdd_, &QPushButton::clicked, this, &CoaFrm::Add);
    connect(cmdIns_, &QPushButton::clicked, this, &CoaFrm::ToggleInsert);
    connect(cmdDelete_, &QPushButton::clicked, this, &CoaFrm::Delete);
    connect(cmdTotal_, &QPushButton::clicked, this, &CoaFrm::ShowTotal);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpContext); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });

    platform::MarkFocusOfControls(this);

    const auto tag = services_.Tag(services::Command::ChartOfAcct).toStdString();
    engine_->Open(accounts::PositionFromTag(services_.Data(), tag));
}

CoaFrm::~CoaFrm() = default;

void CoaFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_) return;
    activated_ = true;
    grid_->show();
    grid_->PromptLabel()->show();
    engine_->Activate();
    if (engine_->EditMode() == grid::Mode::Insert) grid_->ShowPrompt(grid::kBrowsePrompt);
}

void CoaFrm::focusInEvent(QFocusEvent* event)
{
    // The window itself never keeps the focus: it goes to the open field or the scroll bar.
    QWidget::focusInEvent(event);
    if (activated_) engine_->RestoreFocus();
}

void CoaFrm::paintEvent(QPaintEvent*)
{
    // Column headings at character columns of the window's font, after one empty line.
    QPainter p(this);
    const QFontMetrics fm(font());
    const int cw = fm.averageCharWidth(), lh = fm.height();
    auto at = [&](int line, int col, const char* text) { p.drawText((col - 1) * cw, line * lh + fm.ascent(), text); };
    at(1, 6, "Acct");
    at(1, 13, "Acct");
    at(1, 19, "Total");
    at(1, 26, "Title");
    at(1, 39, "Prior");
    at(1, 48, "Account");
    at(2, 6, "Num.");
    at(2, 13, "Type");
    at(2, 19, "Level");
    at(2, 26, "Type");
    at(2, 40, "%");
    at(2, 48, "Description");
}

bool CoaFrm::PayablesRunning()
{
    if (!services_.IsPayablesRunning()) return false;
    grid_->FocusScrollBar();
    return true;
}

void CoaFrm::Add()
{
    if (PayablesRunning()) return;
    engine_->Add();
}

void CoaFrm::ToggleInsert()
{
    if (PayablesRunning()) return;
    engine_->ToggleInsert();
}

void CoaFrm::Delete()
{
    if (PayablesRunning()) return;
    services_.SetBusy(true);
    const int before = services_.Data().AcctCount();
    engine_->Delete();
    services_.SetBusy(false);
    FocusAfterDelete(services_.Data().AcctCount() < before);
}

void CoaFrm::FocusAfterDelete(bool deleted)
{
    // A removed account leaves the focus on Delete, a kept one on the scroll bar. With no
    // account left the new row has it, and a refused edit keeps its field.
    if (engine_->EditMode() != grid::Mode::Browse) return;
    QWidget* target = deleted ? static_cast<QWidget*>(cmdDelete_) : grid_->ScrollBar();
    target->setFocus(Qt::OtherFocusReason);
    // The question was asked with the focus on the scroll bar, and the desktop gives it back
    // there when the message window's closing reaches the main window, which can come after
    // this: once those events have run, the focus is moved again.
    QPointer<QWidget> keep(target);
    QTimer::singleShot(0, this, [this, keep] {
        if (keep && keep->isEnabled() && engine_->EditMode() == grid::Mode::Browse &&
            focusWidget() == grid_->ScrollBar())
            keep->setFocus(Qt::OtherFocusReason);
    });
}

void CoaFrm::ShowTotal()
{
    const auto& l = services_.Data();
    std::string def;
    const auto& shown = engine_->ShownFields();
    if (engine_->EditMode() != grid::Mode::Browse && std::find(shown.begin(), shown.end(), 1) != shown.end()) {
        def = engine_->Text(1);
    } else if (l.AcctCount() > 0) {
        int r = engine_->RecordAtCurrentRow();
        if (r < 1 || r > l.AcctCount()) r = l.AcctCount();
        def = l.Coa()[static_cast<std::size_t>(r)].AcctNo();
    }
    services_.SetBusy(true);
    editor_->ShowAccountBalance(def);
    services_.SetBusy(false);
    grid_->RepaintAll();
    engine_->RestoreFocus();
}

bool CoaFrm::HelpOrCalculator(const QKeyEvent& k, int helpContext)
{
    return dialogs::HelpOrCalculatorKey(k, this, services_, helpContext, [this] {
        grid_->RepaintAll();
        engine_->RestoreFocus();
    });
}

bool CoaFrm::BrowseKey(QKeyEvent* k)
{
    if (HelpOrCalculator(*k, kHelpContext)) return true;
    if (engine_->EditMode() != grid::Mode::Browse) return false;
    switch (k->key()) {
    case Qt::Key_Escape: services_.CloseChildForm(); return true;
    case Qt::Key_Insert: ToggleInsert(); return true;
    case Qt::Key_Delete: Delete(); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: Add(); return true;
    default: return false;
    }
}

bool CoaFrm::FieldKey(int field, QKeyEvent* k)
{
    return HelpOrCalculator(*k, field >= 2 && field <= 4 ? kCodeHelpContext : kHelpContext);
}

void CoaFrm::FieldChanged(int field)
{
    QLineEdit* box = grid_->Box(field);
    if (field == 5) {
        dialogs::AmountChange(box);
        return;
    }
    if (field < 2 || field > 4) return;
    auto state = dialogs::FieldStateOf(box);
    const bool beep = editor_->TextChanged(field, state);
    grid_->SetBoxText(field, state.Text);
    box->setSelection(state.SelStart, state.SelLength);
    engine_->SetText(field, state.Text);
    if (beep) services_.Prompt().Beep();
    if (grid::ChoiceList* list = editor_->ListOf(field)) grid_->SyncList(*list);
}

void CoaFrm::FollowMode(grid::Mode mode)
{
    cmdIns_->setText(mode == grid::Mode::Insert ? "&Browse" : "&Insert");
    cmdIns_->setEnabled(mode != grid::Mode::EditField);
    cmdAdd_->setEnabled(mode != grid::Mode::Insert);
    cmdDelete_->setEnabled(mode != grid::Mode::Insert);
}

bool CoaFrm::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the grid while the payables program runs finishes the entry but opens
    // no field.
    if (watched == grid_ && event->type() == QEvent::MouseButtonPress && services_.IsPayablesRunning()) {
        if (engine_->EditMode() == grid::Mode::Insert && !engine_->IsEmpty()) engine_->ToggleInsert();
        else if (engine_->EditMode() == grid::Mode::EditField) engine_->EndEntry(true);
        engine_->RestoreFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CoaFrm::closeEvent(QCloseEvent* event)
{
    if (closed_) {
        event->accept();
        return;
    }
    bool refused = false;
    engine_->Close(&refused, [this] { return grid::AskToSaveEntry(services_.Prompt()); });
    if (refused) {
        event->ignore();
        engine_->RestoreFocus();
        return;
    }
    closed_ = true;
    auto& l = services_.Data();
    services_.SetTag(services::Command::ChartOfAcct,
                     QString::fromStdString(accounts::RememberedPosition(l, engine_->CurrentRecord(), engine_->AppendRow())));
    if (auto s = ledger::SaveCoa(l); !s) services_.Fatal(ledger::SaveCoaErrorText(s.error()));
    services_.SetCommandEnabled(services::Command::ChartOfAcct, true);
    event->accept();
}
