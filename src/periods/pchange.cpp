#include "periods/pchange.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/windowkeys.h"
#include "grid/gridwidget.h"
#include "platform/focusframe.h"
#include "platform/text1252.h"
#include "platform/twips.h"

using platform::Px;
using platform::TwipsRect;

namespace {

constexpr int kWidth = 9090, kHeight = 6000;
constexpr int kHelpContext = 1041;

// The grid of this window runs from record 1 to TrnCount only: nothing is added here, so
// there is no empty row after the last record, and a click on a row opens no field.
class BreakGrid : public grid::GridWidget {
public:
    BreakGrid(QWidget* form, const grid::GridGeometry& g, const ledger::Ledger& l) : GridWidget(form, g), l_(l) {}

    void SetScroll(int minimum, int maximum, int value) override
    {
        const int last = std::max(minimum, l_.TrnCount());
        GridWidget::SetScroll(minimum, std::min(maximum, last), std::min(value, last));
    }

protected:
    void mousePressEvent(QMouseEvent*) override {}

private:
    const ledger::Ledger& l_;
};

grid::GridGeometry Geometry()
{
    grid::GridGeometry g;
    g.Left = 240;
    g.Top = 480;
    g.Width = 8055;
    g.ScrollLeft = 8300;
    g.ScrollTop = 480;
    g.ScrollWidth = 255;
    g.ScrollHeight = 4095;
    // The engine keeps its boxes; this window never shows them.
    static const int lefts[] = {0, 180, 3420, 4500, 5580, 6300, 7870};
    static const char* const names[] = {"", "Description", "Check Number", "Date", "Account Number", "Amount", "YTD Entry"};
    for (int f = 1; f <= grid::kFieldCount; ++f) g.Fields.push_back({f, lefts[f], 600, 0, names[f]});
    g.Headings = {{180, "Description"}, {3420, "Check Number"}, {4500, "Date"},
                  {5580, "Account Number"}, {6300, "Amount"}, {7870, "YTD Entry"}};
    return g;
}

}  // namespace

PChange::PChange(services::MainServices& services, QWidget* parent)
    : QWidget(parent), services_(services), breaks_(services.Data(), services.Prompt()), rows_(services.Data())
{
    setWindowTitle("Change Period Breaks");
    setObjectName("PChange");
    setFixedSize(Px(kWidth), Px(kHeight));
    if (QWidget* main = services_.MainWindow()) move(std::max(0, (main->width() - width()) / 2 - Px(60)), 0);
    services_.SetCommandEnabled(services::Command::PeriodChange, false);

    grid_ = new BreakGrid(this, Geometry(), services_.Data());
    grid_->setObjectName("Picture1");
    grid_->setAccessibleName("Transactions");
    grid_->ScrollBar()->setObjectName("VScroll1");
    grid_->PromptLabel()->hide();
    engine_ = std::make_unique<grid::GridEngine>(rows_, *grid_);
    grid_->Attach(*engine_, rows_);
    grid_->SetPromptTexts(std::vector<std::string>(grid::kBrowsePrompt + 1));
    grid_->BrowseKeyHook = [this](QKeyEvent* k) { return Key(k); };

    statusLbl_ = new QLabel(this);
    statusLbl_->setObjectName("StatusLbl");
    statusLbl_->setGeometry(TwipsRect(5520, 4680, 3015, 495));
    QFont sans("MS Sans Serif");
    sans.setFamilies({"MS Sans Serif", "Liberation Sans", "Arial"});
    sans.setPointSize(8);
    sans.setBold(true);
    statusLbl_->setFont(sans);
    statusLbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto button = [this](const char* name, const char* text, int left, int top) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(name);
        b->setGeometry(TwipsRect(left, top, 2415, 375));
        b->setAutoDefault(false);
        return b;
    };
    cmdNext_ = button("CmdNext", "Combine With &Next Period", 240, 4680);
    cmdNew_ = button("CmdNew", "Start a New Period &Here", 2760, 4680);
    cmdPrior_ = button("CmdPrior", "Combine With &Prior Period", 240, 5160);
    cmdReBuild_ = button("CmdReBuild", "&Auto Reset Period Breaks", 2760, 5160);
    cmdExit_ = button("CmdExit", "E&xit", 5400, 5160);
    connect(cmdNew_, &QPushButton::clicked, this, [this] { Change([this] { breaks_.StartNewPeriodHere(); }); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { Change([this] { breaks_.CombineWithNext(); }); });
    connect(cmdPrior_, &QPushButton::clicked, this, [this] { Change([this] { breaks_.CombineWithPrior(); }); });
    connect(cmdReBuild_, &QPushButton::clicked, this, &PChange::AutoReset);
    connect(cmdExit_, &QPushButton::clicked, this, [this] { services_.CloseChildForm(); });

    platform::MarkFocusOfControls(this);

    // Opening: the last transaction on the anchor row.
    rows_.OnMoved = [this] {
        breaks_.MoveTo(engine_->CurrentRecord());
        ShowPeriodStatus();
    };
    breaks_.Open();
    engine_->Open(services_.Data().TrnCount());
    ShowPeriodStatus();
}

PChange::~PChange() = default;

void PChange::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_) return;
    activated_ = true;
    grid_->show();
    grid_->FocusScrollBar();
}

void PChange::focusInEvent(QFocusEvent* event)
{
    // The window itself never keeps the keyboard: it goes to the grid's scroll bar, so that
    // the arrow and page keys move through the transactions at once.
    QWidget::focusInEvent(event);
    if (activated_ && isEnabled()) grid_->FocusScrollBar();
}

void PChange::closeEvent(QCloseEvent* event)
{
    services_.SetCommandEnabled(services::Command::PeriodChange, true);
    event->accept();
}

void PChange::paintEvent(QPaintEvent*)
{
    // Two heading lines at character columns of the System font, the font the grid and the
    // transaction editor's headings use, so that the columns stand over the rows.
    QPainter p(this);
    QFont system = QApplication::font();
    system.setPointSizeF(9.75);
    p.setFont(system);
    const QFontMetrics fm(system);
    const int cw = fm.averageCharWidth(), lh = fm.height();
    auto at = [&](int line, int col, const char* text) { p.drawText((col - 1) * cw, line * lh + fm.ascent(), text); };
    at(0, 36, "Check");
    at(0, 55, "Account");
    at(1, 5, "Description");
    at(1, 36, "Number");
    at(1, 48, "Date");
    at(1, 55, "Number");
    at(1, 70, "Amount");
}

void PChange::keyPressEvent(QKeyEvent* event)
{
    if (!Key(event)) QWidget::keyPressEvent(event);
}

bool PChange::Key(QKeyEvent* k)
{
    if (dialogs::HelpOrCalculatorKey(*k, this, services_, kHelpContext, [this] { grid_->FocusScrollBar(); })) return true;
    switch (k->key()) {
    case Qt::Key_Escape: services_.CloseChildForm(); return true;
    default: return false;
    }
}

void PChange::ShowPeriodStatus() { statusLbl_->setText(platform::FromAnsi(breaks_.StatusText())); }

void PChange::Change(const std::function<void()>& change)
{
    setEnabled(false);
    services_.SetBusy(true);
    change();
    // The rows do not change, only the table: the grid stays as it is.
    ShowPeriodStatus();
    setEnabled(true);
    grid_->FocusScrollBar();
    services_.Prompt().LetEventsRun();
    services_.SetBusy(false);
    services_.Prompt().Hourglass(false);
}

void PChange::AutoReset()
{
    periods::BreakEditor::Reset result = periods::BreakEditor::Reset::Cancelled;
    Change([&] { result = breaks_.AutoReset(); });
    if (result == periods::BreakEditor::Reset::Empty) {
        services_.CloseChildForm();
        return;
    }
    if (result == periods::BreakEditor::Reset::Done) {
        // TrnCount may have shrunk (moved records dropped): the last record on the anchor row.
        engine_->PaintRows(services_.Data().TrnCount());
        ShowPeriodStatus();
    }
}
