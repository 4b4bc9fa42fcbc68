// The transaction editor on a full year: inserting before the first record and deleting
// it (every later record moves), opening the editor on a period, and a one-row scroll.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "benchapp.h"
#include "benchdirs.h"
#include "benchservices.h"
#include "services/mainservices.h"
#include "grid/gridengine.h"
#include "grid/gridwidget.h"
#include "ledger/persistence.h"
#include "ledgerbuilder.h"
#include "transactions/trneditor.h"
#include "transactions/trnfrm.h"
#include "support/ledgerstate.h"

namespace {

class QuietPrompter : public ledger::Prompter {
public:
    bool MsgFn(const std::string&, bool ask, int) override { return ask; }  // Yes to "Delete this transaction?"
    std::string InputBoxFn(const std::string&, const std::string&, bool, int) override { return {}; }
};

class NullView : public grid::GridView {
public:
    grid::GridEditor* editor = nullptr;
    grid::GridEngine* engine = nullptr;
    // Draws what a repaint would: every row, each read from the file.
    void RepaintAll() override
    {
        for (int r = 0; r < grid::kRows; ++r)
            if (int rec = engine->RecordAtRow(r); rec >= 0) benchmark::DoNotOptimize(editor->DrawRow(rec));
    }
    void ScrollRows(int, int) override {}
    void RedrawRow(int) override {}
    void ShowFields(int, const std::vector<int>&) override {}
    void HideFields() override {}
    void RefreshFields() override {}
    void FocusField(int) override {}
    void FocusScrollBar() override {}
    void SetScroll(int, int, int) override {}
    void ShowPrompt(int) override {}
    void ModeChanged(grid::Mode) override {}
    void ShowList(grid::ChoiceList&, bool) override {}
    void HideList(grid::ChoiceList&) override {}
};

class NullScreen : public transactions::TrnScreen {
public:
    void ShowTotals() override {}
    void ShowLegend() override {}
    void ShowLookupBox(bool) override {}
    void ShowSearching(const std::string&) override {}
    void SetBusy(bool) override {}
    void RedrawCurrentRow() override {}
};

// A year of `count` transactions in `periods` periods, in a fresh directory.
struct SizedLedger {
    std::filesystem::path dir;
    ledger::Ledger ledger;
    SizedLedger(int count, int periods)
    {
        dir = FreshTempDir("trn");
        if (auto s = ledgerbuilder::MakeSized(dir, count, 7, periods); !s) std::abort();
        ledger.Dir = dir;
        if (!ledger::ReadData(ledger, nullptr)) std::abort();
    }
    ~SizedLedger()
    {
        (void)testsupport::LedgerState::TrnFile(ledger).Close();
        std::filesystem::remove_all(dir);
    }
};

// The editor's logic over a ledger, in period 1 so that record 1 is in range.
struct EditorOver {
    QuietPrompter prompter;
    NullScreen screen;
    NullView view;
    transactions::TrnEditor editor;
    grid::GridEngine engine;
    explicit EditorOver(ledger::Ledger& l) : editor(l, prompter, screen), engine(editor, view)
    {
        view.editor = &editor;
        view.engine = &engine;
        editor.Attach(engine);
        editor.Open(nullptr);
        engine.Open(0);
    }
};

void InsertBeforeFirst(SizedLedger& s, EditorOver& e)
{
    grid::FieldTexts f{};
    f[1] = "Bench";
    f[2] = "1";
    f[3] = "01/05/26";
    f[4] = "103";
    f[6] = "12.50";
    e.editor.CoaLst.Select(-1);
    if (!e.editor.SaveInsert(1, f)) std::abort();
    (void)s;
}

void DeleteFirst(EditorOver& e)
{
    grid::FieldTexts f{};
    e.editor.LoadFields(1, f);
    if (!e.editor.DeleteRecord(1, f)) std::abort();
}

// Insert before record 1 of a file one short of full: 32,759 records move up.
void BM_TrnInsertBeforeRecord1(benchmark::State& state)
{
    SizedLedger s(ledger::kMaxTransactions - 1, 12);
    testsupport::LedgerState::Cfg(s.ledger).SetCurrentPeriod(1);
    EditorOver e(s.ledger);
    for (auto _ : state) {
        InsertBeforeFirst(s, e);
        state.PauseTiming();
        DeleteFirst(e);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrnInsertBeforeRecord1)->Unit(benchmark::kMillisecond);

// Delete record 1 of a full file: 32,759 records move down, the last one is freed.
void BM_TrnDeleteRecord1(benchmark::State& state)
{
    SizedLedger s(ledger::kMaxTransactions, 12);
    testsupport::LedgerState::Cfg(s.ledger).SetCurrentPeriod(1);
    EditorOver e(s.ledger);
    for (auto _ : state) {
        DeleteFirst(e);
        state.PauseTiming();
        InsertBeforeFirst(s, e);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrnDeleteRecord1)->Unit(benchmark::kMillisecond);

// Opening the editor's data on one period holding the whole year: the posting total over
// 32,760 records, the account lists, the first paint of 15 rows and the check total.
void BM_TrnOpenFullPeriod(benchmark::State& state)
{
    SizedLedger s(ledger::kMaxTransactions, 1);
    for (auto _ : state) {
        EditorOver e(s.ledger);
        e.view.RepaintAll();
        benchmark::DoNotOptimize(e.editor.PostTotal);
    }
}
BENCHMARK(BM_TrnOpenFullPeriod)->Unit(benchmark::kMillisecond);

// One row down in the middle of the full period: the engine's step and the one new row
// read and drawn, plus the check total.
void BM_TrnScrollOneRowCore(benchmark::State& state)
{
    SizedLedger s(ledger::kMaxTransactions, 1);
    EditorOver e(s.ledger);
    e.engine.PaintRows(100);
    int at = 100;
    for (auto _ : state) {
        at = at >= 32000 ? 100 : at + 1;
        e.engine.ScrollTo(at);
        benchmark::DoNotOptimize(e.editor.DrawRow(at + grid::kBottomRows));
    }
}
BENCHMARK(BM_TrnScrollOneRowCore)->Unit(benchmark::kMicrosecond);

// ---- the window itself, offscreen

QApplication& App() { return BenchApp(); }

// The window opened on the full period and painted once.
void BM_TrnFrmOpenFullPeriod(benchmark::State& state)
{
    App();
    SizedLedger s(ledger::kMaxTransactions, 1);
    QuietPrompter prompter;
    BenchServices services(s.ledger, prompter);
    for (auto _ : state) {
        auto* f = new TrnFrm(services);
        services.ShowChildForm(f);
        f->Grid()->repaint();
        state.PauseTiming();
        delete f;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrnFrmOpenFullPeriod)->Unit(benchmark::kMillisecond);

// One row down in the painted window: the pixels move and only the new row is drawn.
void BM_TrnFrmScrollOneRow(benchmark::State& state)
{
    App();
    SizedLedger s(ledger::kMaxTransactions, 1);
    QuietPrompter prompter;
    BenchServices services(s.ledger, prompter);
    auto* f = new TrnFrm(services);
    services.ShowChildForm(f);
    f->Engine().PaintRows(100);
    f->Grid()->repaint();
    int at = 100;
    for (auto _ : state) {
        at = at >= 32000 ? 100 : at + 1;
        f->Engine().ScrollTo(at);
        f->Grid()->repaint();
    }
    delete f;
}
BENCHMARK(BM_TrnFrmScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace
