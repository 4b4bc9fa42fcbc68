#include "yearchange.h"

#include <initializer_list>

#include "changeunit.h"
#include "fileops.h"
#include "persistence.h"
#include "yearrecovery.h"

namespace ledger {
namespace {

Status ReopenTransactions(Ledger& l)
{
    auto f = RecordFile::Open(l.File(kTrnFile), TransactionRecord::kSize, false);
    if (!f) return std::unexpected(f.error());
    l.TrnFile = std::move(*f);
    return {};
}

}  // namespace

Status CommitYearClose(Ledger& l, const YearCloseImages& images, bool dropNext)
{
    // The prior-year set first, in the order the journal lists it.
    ChangeUnit unit(l.Dir);
    unit.Replace(kPriorTrnFile, images.PriorTrn);
    unit.Replace(kPriorCoaFile, images.PriorCoa);
    unit.Replace(kPriorCfgFile, images.PriorCfg);
    unit.Replace(kTrnFile, images.Trn);
    unit.Replace(kCoaFile, images.Coa);
    unit.Replace(kCfgFile, images.Cfg);
    if (dropNext)
        for (const char* name : {kNextTrnFile, kNextCoaFile, kNextCfgFile}) unit.Remove(name);
    HistoryNote note;
    note.Words = "Closed the year";
    note.YearMark = true;
    unit.Record(std::move(note));
    (void)l.TrnFile.Close();
    const Status done = unit.Commit();
    if (auto s = ReopenTransactions(l); !s && done) return s;
    return done;
}

namespace {

struct Move {
    const char* From;
    const char* To;
};

// Each move's file copied to its new name (the sets as the files hold them now, read
// before the first change), chart written as chartName, and the names left behind removed.
Status Exchange(const Ledger& l, std::initializer_list<Move> moves, const char* chartName, std::string chart,
                std::initializer_list<const char*> removed, std::string words)
{
    ChangeUnit unit(l.Dir);
    HistoryNote note;
    note.Words = std::move(words);
    note.YearMark = true;
    unit.Record(std::move(note));
    for (const Move m : moves) {
        auto bytes = fileops::ReadAll(l.File(m.From));
        if (!bytes) return std::unexpected(bytes.error());
        unit.Replace(m.To, std::move(*bytes));
    }
    unit.Replace(chartName, std::move(chart));
    for (const char* name : removed) unit.Remove(name);
    return unit.Commit();
}

}  // namespace

Status CommitGoBackYear(const Ledger& l, std::string priorChart)
{
    return Exchange(l,
                    {{kTrnFile, kNextTrnFile}, {kCoaFile, kNextCoaFile}, {kCfgFile, kNextCfgFile}, {kPriorTrnFile, kTrnFile},
                     {kPriorCfgFile, kCfgFile}},
                    kCoaFile, std::move(priorChart), {kPriorTrnFile, kPriorCoaFile, kPriorCfgFile}, "Went back to the prior year");
}

Status UndoGoBackYear(const Ledger& l, std::string priorChart)
{
    return Exchange(l,
                    {{kTrnFile, kPriorTrnFile}, {kCfgFile, kPriorCfgFile}, {kNextTrnFile, kTrnFile}, {kNextCoaFile, kCoaFile},
                     {kNextCfgFile, kCfgFile}},
                    kPriorCoaFile, std::move(priorChart), {kNextTrnFile, kNextCoaFile, kNextCfgFile},
                    "Returned to the newer year");
}

}  // namespace ledger
