/*
 * Collects the choices for a print run or a CSV export and carries them out. Ticking a box or
 * changing the period selection updates what depends on it at once: the account list, the sort and
 * font choices, range_ and the proposed date. Start Printing copies the choices into a request and
 * runs it inside the click handler, letting Qt events through meanwhile, so this window's slots
 * can be entered in the middle of a run. run_ tells them so: it is set before Run starts and
 * cleared when it returns, and starting, exporting, cancelling and closing test it first.
 */
#include "reports/reportfrm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QTimer>

#include "dialogs/windowkeys.h"
#include "ledger/fileops.h"
#include "ledger/persistence.h"
#include "platform/focusframe.h"
#include "platform/printerdevice.h"
#include "platform/printnotice.h"
#include "platform/text1252.h"
#include "platform/twips.h"
#include "check/bookcheck.h"
#include "reports/exportrun.h"
#include "reports/exporttarget.h"
#include "reports/printrun.h"
#include "reports/printsetupfrm.h"
#include "reports/viewfrm.h"

using platform::Px;
using platform::TwipsRect;

namespace {

// Width and height are in twips and include the window's border; the constructor converts them to
// pixels and takes the border off.
constexpr int kWidth = 6800;
// The window's help topic: its Help button and F1 open it.
constexpr int kHelpTopic = 1024;
constexpr int kHeight = 5175;

// A caption that ticks its check box when clicked.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, QCheckBox* box) : QLabel(text, parent), box_(box) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (box_->isEnabled()) box_->click();
    }

private:
    QCheckBox* box_;
};

// One pointer for the whole program, not one per window: a preview outlives the ReportFrm that
// opened it, and the next one must still find it. QPointer turns null by itself when the preview
// is deleted, so test it before use.
QPointer<reports::ViewFrm>& OpenPreview()
{
    static QPointer<reports::ViewFrm> preview;
    return preview;
}

}  // namespace

ReportFrm::ReportFrm(services::MainServices& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setWindowTitle("Report Printing");
    QFont font("Arial");
    font.setPointSizeF(9.75);
    setFont(font);
    setFixedSize(Px(kWidth) - 8, Px(kHeight) - 30);  // the inner area of the window
    // Centred over the main window, 60 twips to the left and never at a negative position: a main
    // window 12800 twips wide gives (12800 - 6800) / 2 - 60 = 2940.
    if (QWidget* main = services_.MainWindow())
        move(std::max(0, Px((platform::Twips(main->width()) - kWidth) / 2 - 60)), 0);

    frame1_ = new QGroupBox("Select Reports for Printing", this);
    frame1_->setGeometry(TwipsRect(120, 240, 2535, 2535));
    static const char* const kCaptions[] = {"Transaction Listing", "General Ledger",  "Income Statement", "Balance Sheet",
                                            "Chart of Accounts",   "Account Summary", "Print to Screen",  "Sort Transactions"};
    // Each caption's access key ticks its box (the caption is the box's buddy).
    static const char* const kKeyed[] = {"&Transaction Listing", "&General Ledger", "&Income Statement", "&Balance Sheet",
                                         "Chart of &Accounts",   "Account Su&mmary", "Print to Scree&n",  "S&ort Transactions"};
    // Boxes 0 to 5 are the reports and sit in the frame, 360 twips apart; 6 and 7 are options
    // below it, on the window itself. Box 5 gets top 2160 within the frame, box 6 gets 3000 and
    // box 7 gets 3360 within the window. The index k is the box's identity everywhere else, so the
    // captions, Ticked and StartPrinting must keep the same order.
    for (int k = 0; k < 8; ++k) {
        const bool inFrame = k < 6;
        QWidget* host = inFrame ? static_cast<QWidget*>(frame1_) : this;
        const int top = inFrame ? 360 + 360 * k : 3000 + 360 * (k - 6);
        const int left = inFrame ? 240 : 360;
        auto* box = new QCheckBox(host);
        box->setGeometry(TwipsRect(left, top, 195, 195));
        const QString blanks(inFrame ? 6 : 8, ' ');
        auto* label = new ClickLabel(blanks + kKeyed[k], host, box);
        label->setGeometry(TwipsRect(left, top - 30, inFrame ? 2535 - left - 60 : 2535, 255));
        label->setBuddy(box);
        box->setAccessibleName(kCaptions[k]);
        box->raise();  // the box stays clickable over the caption's leading blanks
        platform::MarkFocus(box, label);
        check_[static_cast<std::size_t>(k)] = box;
        label_[static_cast<std::size_t>(k)] = label;
        // toggled also fires for setChecked, not just for clicks. The unticking at the end of a
        // run relies on that to hide the account list and bring the font buttons back.
        connect(box, &QCheckBox::toggled, this, [this, k] { Ticked(k); });
    }
    check_[7]->hide();
    label_[7]->hide();
    // The window hands the focus it receives to the first report's box (the window itself
    // is nothing a user or a screen reader can act on).
    setFocusProxy(check_[0]);

    frame2_ = new QGroupBox("Periods to Print", this);
    frame2_->setGeometry(TwipsRect(3000, 240, 1575, 2055));
    periodLst_ = new QListWidget(frame2_);
    periodLst_->setGeometry(TwipsRect(480, 360, 615, 1590));
    periodLst_->setSelectionMode(QAbstractItemView::MultiSelection);
    periodLst_->setAccessibleName("Periods to Print");
    lbl1_ = new QLabel("Report &Date:", this);
    lbl1_->setGeometry(TwipsRect(4800, 600, 1815, 240));
    dateTxt_ = new QLineEdit(this);
    dateTxt_->setGeometry(TwipsRect(4800, 840, 1815, 285));
    dateTxt_->setMaxLength(20);
    lbl1_->setBuddy(dateTxt_);
    dateTxt_->setAccessibleName("Report Date");
    combo1_ = new QComboBox(this);
    // The account list and the progress label below share the same spot, so the list is raised
    // when shown and hidden when a run starts.
    combo1_->setGeometry(TwipsRect(2760, 2400, 3735, 315));
    combo1_->hide();
    combo1_->setAccessibleName("Account for the Account Summary");
    combo1_->view()->setAccessibleName("Account for the Account Summary");
    msgLbl_ = new QLabel(this);
    msgLbl_->setGeometry(TwipsRect(3000, 2400, 3495, 285));
    op10_ = new QRadioButton("10 Pt.", this);
    op10_->setGeometry(TwipsRect(250, 3690, 900, 255));
    op12_ = new QRadioButton("12 Pt.", this);
    op12_->setGeometry(TwipsRect(1200, 3690, 900, 255));
    auto button = [this](const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(TwipsRect(left, 4080, 1335, 495));
        return b;
    };
    cmdPrint_ = button("Start &Printing", 240);
    cmdCancel_ = button("&Cancel", 1560);
    cmdCPnl_ = button("Printer &Setup", 2880);
    cmdHelp_ = button("&Help", 4200);
    connect(cmdPrint_, &QPushButton::clicked, this, &ReportFrm::StartPrinting);
    cmdPrint_->installEventFilter(this);
    connect(cmdCancel_, &QPushButton::clicked, this, &ReportFrm::CancelClicked);
    connect(cmdCPnl_, &QPushButton::clicked, this, &ReportFrm::PrinterSetup);
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { services_.ShowHelp(kHelpTopic); });
    // The ticked reports as CSV files, beside the report date where the window has room.
    cmdExport_ = new QPushButton("E&xport\u2026", this);
    cmdExport_->setGeometry(TwipsRect(4800, 1440, 1335, 495));
    connect(cmdExport_, &QPushButton::clicked, this, &ReportFrm::ExportClicked);

    const auto& ledger = services_.Data();
    // At least one period is listed, so the item at current - 1 used below exists even when the
    // ledger reports period 0.
    const int current = std::max(1, static_cast<int>(ledger.CurrentPeriod()));
    for (int p = 1; p <= current; ++p) periodLst_->addItem(" " + QString::number(p));
    // Connected before the first selection on purpose: selecting the current period below then
    // runs PeriodClicked, which fills range_ and the report date.
    connect(periodLst_, &QListWidget::itemSelectionChanged, this, &ReportFrm::PeriodClicked);
    // Moves the current row without selecting anything, because PeriodClicked reads the current
    // row as soon as the selection changes. With current period 3, row 2 is made current first and
    // then selected.
    periodLst_->setCurrentRow(current - 1, QItemSelectionModel::NoUpdate);
    periodLst_->item(current - 1)->setSelected(true);
    (ledger.Cfg().PrinterFontSize() == 12 ? op12_ : op10_)->setChecked(true);
    platform::MarkFocusOfControls(this);
}

ReportFrm::~ReportFrm() = default;

reports::ViewFrm* ReportFrm::Preview() const { return OpenPreview().data(); }

void ReportFrm::Ticked(int k)
{
    const bool on = check_[static_cast<std::size_t>(k)]->isChecked();
    if (k == 0 || k == 1 || k == 5) {
        // The sort option applies as long as one of these three reports is ticked, so all three
        // are looked at, not just the box that changed.
        const bool sort = check_[0]->isChecked() || check_[1]->isChecked() || check_[5]->isChecked();
        check_[7]->setVisible(sort);
        label_[7]->setVisible(sort);
    }
    if (k == 5) {
        if (on) {
            // The list is filled at the first tick and kept for later ones. Accounts are numbered
            // from 1 to AcctCount, hence the bounds of the loop.
            if (combo1_->count() == 0) {
                services_.Prompt().Hourglass(true);
                const auto& l = services_.Data();
                for (int i = 1; i <= l.AcctCount(); ++i) {
                    const auto& a = l.Coa()[static_cast<std::size_t>(i)];
                    // The account number has to come first in the text: printing and exporting
                    // take the first four characters of the chosen entry as the account.
                    if (a.IsEntryAccount()) combo1_->addItem(platform::FromAnsi(a.AcctNo() + " " + a.Description()));
                }
                services_.Prompt().Hourglass(false);
                if (combo1_->count() > 0) combo1_->setCurrentIndex(0);
            }
            if (combo1_->count() == 0) {
                // Unticking enters Ticked(5) again with the box off, which hides the list and
                // settles the sort option, so nothing is left to do here.
                check_[5]->setChecked(false);  // no entry account to summarise
                return;
            }
            combo1_->show();
            combo1_->raise();
        } else {
            combo1_->hide();
        }
    }
    if (k == 6) {
        op10_->setVisible(!on);
        op12_->setVisible(!on);
    }
}

void ReportFrm::PeriodClicked()
{
    // The setSelected calls below emit itemSelectionChanged and would call this slot again for
    // every row changed; the flag lets those calls fall through.
    if (selecting_) return;
    selecting_ = true;
    const int n = periodLst_->count();
    std::vector<bool> sel(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) sel[static_cast<std::size_t>(i)] = periodLst_->item(i)->isSelected();
    // The user's selection is replaced by the one ContiguousSelection returns, and the same vector
    // then sets both the rows and range_, so what the list shows is what gets printed.
    sel = reports::ContiguousSelection(sel, periodLst_->currentRow());
    for (int i = 0; i < n; ++i) periodLst_->item(i)->setSelected(sel[static_cast<std::size_t>(i)]);
    selecting_ = false;
    range_ = reports::RangeOfSelection(services_.Data(), sel);
    // Each change of the selection proposes a date anew and replaces one typed before. The text is
    // left selected so that typing overwrites it.
    dateTxt_->setText(
        platform::FromAnsi(reports::ProposedReportDate(services_.Data(), range_.LastRec, reports::Today())));
    dateTxt_->selectAll();
}

void ReportFrm::SetRunning(bool running)
{
    // The Cancel button is left out because it serves as the Abort button during a run;
    // CancelClicked decides by run_ which of the two it is.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdPrint_, cmdHelp_, cmdCPnl_, cmdExport_, dateTxt_, frame1_, frame2_})
        w->setEnabled(!running);
    cmdCancel_->setText(running ? "&Abort" : "&Cancel");
}

void ReportFrm::StartPrinting()
{
    if (run_) return;
    reports::RunRequest request;
    for (int k = 0; k < reports::kReportCount; ++k) request.Reports[static_cast<std::size_t>(k)] = check_[static_cast<std::size_t>(k)]->isChecked();
    request.ToScreen = check_[6]->isChecked();
    request.AskSort = check_[7]->isChecked();
    // These are list rows counted from 0, so row 0 is period 1; ExportClicked adds 1 to pass
    // period numbers.
    request.FirstSelIdx = range_.FirstSelIdx;
    request.LastSelIdx = range_.LastSelIdx;
    request.ReportDate = platform::ToAnsi(dateTxt_->text());
    request.TwelvePoint = op12_->isChecked();
    request.SummaryAccount = platform::ToAnsi(combo1_->currentText().left(4));
    // Books open read-only belong to another program: the screen text goes to a file of
    // this run's own instead of the folder.
    if (services_.Data().ReadOnly())
        request.ScreenFile = QDir(QDir::tempPath()).filePath(QString("VOZE-%1-%2").arg(QCoreApplication::applicationPid()).arg(ledger::kScreenTextFile)).toStdString();

    services_.SetBusy(true);
    // Must come before processEvents: run_ is still null there, so only the disabled button keeps
    // a second start out.
    SetRunning(true);
    combo1_->hide();
    cmdCancel_->setFocus();
    QCoreApplication::processEvents();
    // An open preview holds the line offsets of the earlier screen text, so it is closed before
    // the run writes a new one.
    if (request.ToScreen && OpenPreview()) OpenPreview()->close();

    reports::PrintRun run(services_.Data(), services_.Printer(), services_.Prompt());
    // The run lives on this stack frame, as do the variables its callbacks capture by reference,
    // so run_ has to be cleared before the function returns.
    run_ = &run;
    // The progress line is painted at most every 50 ms: a text that comes sooner waits
    // for the next turn of the events (below), so the run is not held up by painting.
    QString progress;
    QElapsedTimer sinceShown;
    QTimer showLater;
    showLater.setSingleShot(true);
    showLater.setTimerType(Qt::PreciseTimer);
    auto showProgress = [&] {
        msgLbl_->setText(progress);
        msgLbl_->repaint();
        sinceShown.start();
    };
    connect(&showLater, &QTimer::timeout, this, showProgress);
    run.ShowProgress = [&](const std::string& t) {
        progress = platform::FromAnsi(t);
        // The first text is shown at once, as the timer is not yet valid. After that, a text 20 ms
        // after the last painting starts a 30 ms wait, and further texts within that wait only
        // replace the one to be shown.
        if (!sinceShown.isValid() || sinceShown.elapsed() >= 50) {
            showLater.stop();
            showProgress();
        } else if (!showLater.isActive()) {
            showLater.start(static_cast<int>(50 - sinceShown.elapsed()));
        }
    };
    // Events run at most every 30 ms, so that a run of thousands of lines stays fast and
    // an Abort click still arrives at once.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    run.LetEventsRun = [&] {
        if (sinceEvents.elapsed() < 30) return;
        QCoreApplication::processEvents();
        // Restarted after the events are handled, so the time they took does not count towards the
        // next 30 ms.
        sinceEvents.restart();
    };
    if (!request.ToScreen) platform::PrepareForPrintRun(services_.Printer(), services_.Data());
    const reports::RunOutcome out = run.Run(request);
    // Cleared before any further events or messages, so that Cancel and closing the window act
    // normally again.
    run_ = nullptr;
    // A text still waiting would otherwise appear in processEvents below, after the label has been
    // cleared.
    showLater.stop();
    // Without a printer the jobs went to PDF files, and a refused job was kept as one:
    // the user is told once where.
    const QString notice = platform::TakePrintNotice(services_.Printer());
    if (!out.SortAnswer.empty()) services_.SetTag(services::Command::Reports, QString::fromStdString(out.SortAnswer));

    msgLbl_->clear();
    msgLbl_->repaint();
    SetRunning(false);
    for (QCheckBox* box : check_) box->setChecked(false);
    check_[7]->hide();
    label_[7]->hide();
    QCoreApplication::processEvents();
    services_.SetBusy(false);
    check_[0]->setFocus();
    // A printer that does not answer is told, and the program goes on.
    if (out.PrinterFailed) services_.Prompt().MsgFn(ledger::PrinterNotAnsweringText(), false, 2);
    if (!notice.isEmpty()) services_.Prompt().MsgFn(platform::ToAnsi(notice), false, 0);
    if (out.ShowPreview) {
        auto* view = new reports::ViewFrm(services_, out.ScreenFile, out.LineOffsets);
        OpenPreview() = view;
        view->show();
        view->activateWindow();
    }
}

bool ReportFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Alt+P starts the run at once: a button's own shortcut first shows an animated click
    // for a tenth of a second.
    if (watched == cmdPrint_ && event->type() == QEvent::Shortcut) {
        // An ambiguous shortcut, one that several controls share, is left to Qt's own handling.
        // click() calls StartPrinting directly, so the filter returns only when the whole run is
        // over.
        if (!static_cast<QShortcutEvent*>(event)->isAmbiguous() && cmdPrint_->isEnabled()) {
            cmdPrint_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportFrm::ExportClicked()
{
    if (run_) return;
    std::array<bool, reports::kReportCount> ticked{};
    bool any = false;
    // Stores the state of the box and gathers it into any in one step; the assignment is evaluated
    // before the |=.
    for (int k = 0; k < reports::kReportCount; ++k) any |= ticked[static_cast<std::size_t>(k)] = check_[static_cast<std::size_t>(k)]->isChecked();
    auto& prompt = services_.Prompt();
    if (!any) {
        prompt.MsgFn("Tick the reports to export.", false, 2);
        return;
    }
    // The dialog starts beside the books: an export never goes into a ledger's folder.
    const QString start = QString::fromStdString(services_.Data().Dir.parent_path().string());
    const QString folder = ChooseFolder ? ChooseFolder(start)
                                        : QFileDialog::getExistingDirectory(this, "Export Reports to Folder", start);
    if (folder.isEmpty()) return;
    // Damaged books are not exported as if they were whole.
    if (const auto findings = bookcheck::CheckBooks(services_.Data().Dir))
        for (const auto& f : *findings)
            if (f.Partial) {
                prompt.MsgFn("The books are damaged, so nothing was exported: " + f.Text +
                                 " Help > Check the Books lists every finding.",
                             false, 2);
                return;
            }
    prompt.Hourglass(true);
    auto files = reports::ReportExports(services_.Data(), ticked, range_.FirstSelIdx + 1, range_.LastSelIdx + 1,
                                        platform::ToAnsi(combo1_->currentText().left(4)));
    if (!files) {
        prompt.Hourglass(false);
        prompt.MsgFn(files.error(), false, 2);
        return;
    }
    // All targets are tested before the first file is written, so a refusal leaves the folder
    // untouched.
    for (const auto& f : *files) {
        const std::string path = QDir(folder).filePath(QString::fromStdString(f.Name)).toStdString();
        if (const auto refused = reports::ExportTargetRefusal(path)) {
            prompt.Hourglass(false);
            prompt.MsgFn(*refused, false, 2);
            return;
        }
    }
    for (const auto& f : *files) {
        const std::filesystem::path path = QDir(folder).filePath(QString::fromStdString(f.Name)).toStdString();
        // The first failure ends the export; files written before it stay in the folder.
        if (auto s = ledger::fileops::WriteAtomically(path, f.Text); !s) {
            prompt.Hourglass(false);
            prompt.MsgFn(s.error().Message() + " writing " + f.Name + ".", false, 2);
            return;
        }
    }
    prompt.Hourglass(false);
    prompt.MsgFn(std::to_string(files->size()) + (files->size() == 1 ? " report" : " reports") + " exported to " +
                     platform::ToAnsi(QDir::toNativeSeparators(folder)) + ".",
                 false, 2);
}

void ReportFrm::CancelClicked()
{
    if (run_) {
        // This only asks for the abort. StartPrinting is still on the stack below and restores the
        // window once Run has returned.
        run_->RequestAbort();
        msgLbl_->clear();
        return;
    }
    services_.CloseChildForm();
}

void ReportFrm::PrinterSetup()
{
    // The choice applies from the next print run on, which looks the printer up again.
    PrintSetupFrm dialog(this);
    (void)dialog.exec();
    (void)services_.Printer().EndDoc();
}

void ReportFrm::keyPressEvent(QKeyEvent* event)
{
    // F1 anywhere in the window opens the topic its Help button opens.
    if (dialogs::HelpOrCalculatorKey(*event, this, services_, kHelpTopic)) return;
    if (event->key() == Qt::Key_Escape) {
        CancelClicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ReportFrm::closeEvent(QCloseEvent* event)
{
    if (run_) {
        // Closing in the middle of a run aborts it; the window closes when asked again.
        run_->RequestAbort();
        event->ignore();
        return;
    }
    auto& l = services_.Data();
    // The settings are changed in a copy and handed back whole. A failed save is reported but does
    // not keep the window open.
    ledger::ConfigRecord cfg = l.Cfg();
    cfg.SetPrinterFontSize(op12_->isChecked() ? 12 : 10);
    l.SetSettings(cfg);
    if (auto s = ledger::SaveCfg(l); !s) services_.Prompt().MsgFn(s.error().Message() + " saving " + ledger::kCfgFile + ".", false, 2);
    services_.SetCommandEnabled(services::Command::Reports, true);
    event->accept();
}
