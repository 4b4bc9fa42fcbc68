// The Reports window's screen preview: from the Alt+P key to the first paint of the
// preview window, on a full year.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include "benchapp.h"
#include "benchdirs.h"
#include "benchservices.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "platform/printerdevice.h"
#include "reports/reportfrm.h"
#include "reports/viewfrm.h"
#include "support/ledgerstate.h"

namespace {

class SilentPrompter : public ledger::Prompter {
public:
    bool MsgFn(const std::string&, bool, int) override { return false; }
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override { return {}; }
};

// The bench host with the window program's printer.
class PrintingServices : public BenchServices {
public:
    using BenchServices::BenchServices;
    ledger::PageDevice& Printer() override { return printer_; }

private:
    platform::PrinterDevice printer_;
};

// Notes the moment the preview window (or a part of it) is first painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<reports::ViewFrm*>(static_cast<QWidget*>(watched)->window()))
            painted = true;
        return false;
    }
};

// The Balance Sheet and Income Statement of all twelve periods of a full year (32,760
// transactions) to the screen: Alt+P in the Reports window, until the preview has painted.
// Target: at most 100 ms.
void BM_PreviewAfterAltP(benchmark::State& state)
{
    QApplication& app = BenchApp();
    const TempDir dir("preview");
    if (!ledgerbuilder::MakeSized(dir.Path(), 32760, 7, 12, 2026)) {
        state.SkipWithError("makeledger failed");
        return;
    }
    ledger::Ledger l;
    l.Dir = dir.Path();
    if (!ledger::ReadData(l, nullptr)) {
        state.SkipWithError("ReadData failed");
        return;
    }
    SilentPrompter prompter;
    PrintingServices services(l, prompter);
    FirstPaint paint;
    app.installEventFilter(&paint);
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = new ReportFrm(services);
        services.ShowChildForm(form);
        form->PeriodLst()->setCurrentRow(0);
        for (int i = 0; i < form->PeriodLst()->count(); ++i) form->PeriodLst()->item(i)->setSelected(true);
        for (int k : {2, 3, 6}) form->Check(k)->setChecked(true);
        form->activateWindow();
        form->setFocus();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        paint.painted = false;
        state.ResumeTiming();

        QTest::keyClick(form, Qt::Key_P, Qt::AltModifier);
        QElapsedTimer limit;
        limit.start();
        while (!paint.painted && limit.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);

        state.PauseTiming();
        if (!paint.painted) state.SkipWithError("the preview did not open");
        QPointer<reports::ViewFrm> view = form->Preview();
        if (!view || view->Shown().empty()) state.SkipWithError("the preview is empty");
        delete view.data();
        delete form;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    app.removeEventFilter(&paint);
    (void)testsupport::LedgerState::TrnFile(l).Close();
}
BENCHMARK(BM_PreviewAfterAltP)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
