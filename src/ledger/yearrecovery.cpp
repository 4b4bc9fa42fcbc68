#include "yearrecovery.h"

#include <functional>
#include <sstream>

#include "fileops.h"

namespace ledger {
namespace {

constexpr const char* kMagic = "VOZE year journal 1";
constexpr const char* kNextFiles[] = {"NKVGL.TRN", "NKVGL.COA", "NKVGL.CFG"};

constexpr const char* kCloseBackText =
    "A year-end close in this data directory was interrupted before all of the new year's files were in place. "
    "Every file was put back as it was before the close: the year is still open. Close it again with Start a New "
    "Year.";
constexpr const char* kCloseForwardText =
    "A year-end close in this data directory was interrupted after the new year's files were in place. The close "
    "was completed: the new year is the current year.";
constexpr const char* kCloseUnstartedText =
    "A year-end close in this data directory was interrupted before it replaced any file. Its unfinished new "
    "files were removed: the year is still open.";
constexpr const char* kGoBackUnstartedText =
    "Going back to the prior year was interrupted before it exchanged any file. Its unfinished chart "
    "(VOZE.COA.goback) was removed: the later year is still the current year.";
constexpr const char* kGoBackBackText =
    "Going back to the prior year was interrupted before the files were exchanged. Every file was put back as it "
    "was before: the later year is still the current year.";
constexpr const char* kGoBackForwardText =
    "Going back to the prior year was interrupted after the files were exchanged. It was completed: the prior "
    "year is the current year.";

// A state no step of the two operations leaves: nothing is touched.
FileError Unexplained(const std::string& name)
{
    return FileError::Make(err::FileNotFound,
                           "File not found: the interrupted year-end change cannot be finished or taken back. "
                           "Restore this data directory from a backup",
                           name);
}

class Dir {
public:
    explicit Dir(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::filesystem::path operator()(const std::string& name) const { return dir_ / name; }
    bool Has(const std::string& name) const { return fileops::Exists(dir_ / name); }
    Status Rename(const std::string& from, const std::string& to) const
    {
        return fileops::Rename(dir_ / from, dir_ / to);
    }
    Status Remove(const std::string& name) const { return fileops::Remove(dir_ / name); }
    Status Sync() const { return fileops::SyncDirectory(dir_); }
    const std::filesystem::path& Path() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// A list of actions, all planned before the first one is carried out.
using Plan = std::vector<std::function<Status()>>;

Status Carry(const Plan& plan)
{
    for (const auto& step : plan)
        if (auto s = step(); !s) return s;
    return {};
}

// The temporary files of an atomic write that was cut off (their final name never
// appeared, so nothing relies on them).
void PlanStrayRemovals(const Dir& d, Plan& plan)
{
    std::vector<std::string> strays = {std::string(kYearJournalFile) + ".new", std::string(kGoBackChartFile) + ".new"};
    for (const char* name : kYearCloseFiles) {
        strays.push_back(std::string(name) + kYearStagedSuffix + ".new");
        strays.push_back(std::string(name) + kYearKeptSuffix + ".new");
    }
    for (const auto& s : strays)
        if (d.Has(s)) plan.push_back([&d, s] { return d.Remove(s); });
}

// Close, not committed: each name goes back to what it was. For one name, N is the file,
// Y its staged new file, O its kept old file, E whether it existed before:
//   Y O N  kept, not yet replaced        -> remove O, remove Y
//   Y O -  being put back (N was moved)  -> O -> N, remove Y
//   Y - N  untouched (E) / put back      -> remove Y
//   Y - -  untouched (not E)             -> remove Y
//   - O N  replaced                      -> N -> Y, O -> N, remove Y
//   - - N  replaced, did not exist (¬E)  -> remove N
//   - - N  already put back (E)          -> nothing
//   - - -  already put back (¬E)         -> nothing
// Every step leaves a row of this table, so a recovery cut off itself is taken up again.
Status PlanCloseBack(const Dir& d, const YearJournal& j, Plan& plan)
{
    for (int i = static_cast<int>(kYearCloseFiles.size()) - 1; i >= 0; --i) {
        const std::string n = kYearCloseFiles[static_cast<std::size_t>(i)];
        const std::string y = n + kYearStagedSuffix, o = n + kYearKeptSuffix;
        const bool hasN = d.Has(n), hasY = d.Has(y), hasO = d.Has(o), existed = j.Existed[static_cast<std::size_t>(i)];
        if (hasY && hasO) {
            if (hasN) plan.push_back([&d, o] { return d.Remove(o); });
            else plan.push_back([&d, o, n] { return d.Rename(o, n); });
            plan.push_back([&d, y] { return d.Remove(y); });
        } else if (hasY) {
            if (existed && !hasN) return std::unexpected(Unexplained(n));
            if (!existed && hasN) return std::unexpected(Unexplained(n));
            plan.push_back([&d, y] { return d.Remove(y); });
        } else if (hasO) {
            if (!hasN || !existed) return std::unexpected(Unexplained(n));
            plan.push_back([&d, n, y] { return d.Rename(n, y); });
            plan.push_back([&d, o, n] { return d.Rename(o, n); });
            plan.push_back([&d, y] { return d.Remove(y); });
        } else if (!existed && hasN) {
            plan.push_back([&d, n] { return d.Remove(n); });
        } else if (existed && !hasN) {
            return std::unexpected(Unexplained(n));
        }
    }
    return {};
}

// Close, committed: every new file is in place; only the clean-up is left.
Status PlanCloseForward(const Dir& d, const YearJournal& j, Plan& plan)
{
    for (const char* name : kYearCloseFiles) {
        const std::string n = name;
        if (!d.Has(n) || d.Has(n + kYearStagedSuffix)) return std::unexpected(Unexplained(n));
    }
    for (const char* name : kYearCloseFiles) {
        const std::string o = std::string(name) + kYearKeptSuffix;
        if (d.Has(o)) plan.push_back([&d, o] { return d.Remove(o); });
    }
    if (j.DropNext)
        for (const char* name : kNextFiles) plan.push_back([&d, name] { return d.Remove(name); });
    return {};
}

// Go-back, not committed. For TRN and CFG, C is the current file, P the prior one and X
// the parked one (C -> X, then P -> C):
//   C P   untouched            -> nothing
//   - P X first rename done    -> X -> C
//   C - X both done            -> C -> P, X -> C
// For the chart, S is the merged chart staged as VOZE.COA.goback (C -> X, then S -> C):
//   C S   untouched            -> remove S
//   - S X first rename done    -> X -> C, remove S
//   C - X both done            -> C -> S, X -> C, remove S
//   C - - already put back     -> nothing
Status PlanGoBackBack(const Dir& d, Plan& plan)
{
    struct Group {
        std::string Cur, Prior, Next;
    };
    const Group groups[] = {{"VOZE.CFG", "PRKVGL.CFG", "NKVGL.CFG"},
                            {"VOZE.COA", kGoBackChartFile, "NKVGL.COA"},
                            {"VOZE.TRN", "PRKVGL.TRN", "NKVGL.TRN"}};
    if (!d.Has("PRKVGL.COA")) return std::unexpected(Unexplained("PRKVGL.COA"));
    for (const auto& g : groups) {
        const bool chart = g.Prior == kGoBackChartFile;
        const bool c = d.Has(g.Cur), p = d.Has(g.Prior), x = d.Has(g.Next);
        if (c && p) {
            if (chart) plan.push_back([&d, s = g.Prior] { return d.Remove(s); });
        } else if (!c && p && x) {
            plan.push_back([&d, g] { return d.Rename(g.Next, g.Cur); });
            if (chart) plan.push_back([&d, s = g.Prior] { return d.Remove(s); });
        } else if (c && !p && x) {
            plan.push_back([&d, g] { return d.Rename(g.Cur, g.Prior); });
            plan.push_back([&d, g] { return d.Rename(g.Next, g.Cur); });
            if (chart) plan.push_back([&d, s = g.Prior] { return d.Remove(s); });
        } else if (!(chart && c && !p && !x)) {
            return std::unexpected(Unexplained(c ? g.Prior : g.Cur));
        }
    }
    return {};
}

// Go-back, committed: the sets are exchanged; the chart before the merge is left.
Status PlanGoBackForward(const Dir& d, Plan& plan)
{
    for (const char* name : {"VOZE.TRN", "VOZE.COA", "VOZE.CFG", "NKVGL.TRN", "NKVGL.COA", "NKVGL.CFG"})
        if (!d.Has(name)) return std::unexpected(Unexplained(name));
    if (d.Has(kGoBackChartFile)) return std::unexpected(Unexplained(kGoBackChartFile));
    plan.push_back([&d] { return d.Remove("PRKVGL.COA"); });
    return {};
}

// No journal: an operation cut off before its journal was written changed nothing but
// its own new files. Kept ".old" files without a journal cannot be explained, so they
// are only reported.
Result<std::vector<std::string>> RecoverWithoutJournal(const Dir& d)
{
    std::vector<std::string> notices, kept;
    bool staged = false;
    Plan plan;
    for (const char* name : kYearCloseFiles) {
        const std::string y = std::string(name) + kYearStagedSuffix, o = std::string(name) + kYearKeptSuffix;
        if (d.Has(o)) kept.push_back(o);
        if (d.Has(y)) {
            staged = true;
            plan.push_back([&d, y] { return d.Remove(y); });
        }
    }
    if (!kept.empty()) {
        std::string list;
        for (const char* name : kYearCloseFiles)
            for (const char* suffix : {kYearKeptSuffix, kYearStagedSuffix})
                if (d.Has(std::string(name) + suffix)) list += (list.empty() ? "" : ", ") + std::string(name) + suffix;
        notices.push_back("A year-end close in this data directory was interrupted and left " + list +
                          ". The books may be partly closed: restore this directory from a backup before you go "
                          "on.");
        return notices;
    }
    const bool goBackStaged = d.Has(kGoBackChartFile);
    if (goBackStaged) plan.push_back([&d] { return d.Remove(kGoBackChartFile); });
    PlanStrayRemovals(d, plan);
    if (plan.empty()) return notices;
    if (auto s = Carry(plan); !s) return std::unexpected(s.error());
    if (auto s = d.Sync(); !s) return std::unexpected(s.error());
    if (staged) notices.push_back(kCloseUnstartedText);
    if (goBackStaged) notices.push_back(kGoBackUnstartedText);
    return notices;
}

}  // namespace

std::string YearJournal::Encode() const
{
    std::string out = std::string(kMagic) + "\n";
    out += Op == Operation::Close ? "close\n" : "goback\n";
    out += Committed ? "committed\n" : "started\n";
    if (Op == Operation::Close) {
        for (std::size_t i = 0; i < kYearCloseFiles.size(); ++i)
            out += std::string(kYearCloseFiles[i]) + (Existed[i] ? " existed\n" : " new\n");
        out += DropNext ? "drop NKVGL\n" : "keep NKVGL\n";
    }
    out += "end\n";
    return out;
}

std::optional<YearJournal> YearJournal::Parse(std::string_view text)
{
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 4 || lines[0] != kMagic || lines.back() != "end") return std::nullopt;
    YearJournal j;
    if (lines[1] == "close") j.Op = Operation::Close;
    else if (lines[1] == "goback") j.Op = Operation::GoBack;
    else return std::nullopt;
    if (lines[2] == "committed") j.Committed = true;
    else if (lines[2] != "started") return std::nullopt;
    if (j.Op == Operation::GoBack) return lines.size() == 4 ? std::optional(j) : std::nullopt;
    if (lines.size() != 4 + kYearCloseFiles.size() + 1) return std::nullopt;
    for (std::size_t i = 0; i < kYearCloseFiles.size(); ++i) {
        const std::string& l = lines[3 + i];
        const std::string name = kYearCloseFiles[i];
        if (l == name + " existed") j.Existed[i] = true;
        else if (l != name + " new") return std::nullopt;
    }
    const std::string& drop = lines[3 + kYearCloseFiles.size()];
    if (drop == "drop NKVGL") j.DropNext = true;
    else if (drop != "keep NKVGL") return std::nullopt;
    return j;
}

Status RemoveYearJournal(const std::filesystem::path& dir)
{
    if (auto s = fileops::Remove(dir / kYearJournalFile); !s) return s;
    return fileops::SyncDirectory(dir);
}

Result<std::vector<std::string>> RecoverYearFiles(const std::filesystem::path& directory)
{
    const Dir d(directory);
    if (!d.Has(kYearJournalFile)) return RecoverWithoutJournal(d);

    auto text = fileops::ReadAll(d(kYearJournalFile));
    if (!text) return std::unexpected(text.error());
    const auto journal = YearJournal::Parse(*text);
    if (!journal) return std::unexpected(FileError::Make(err::BadRecordLength, "Bad record length", kYearJournalFile));

    // Everything is planned from what is on the disk before the first change.
    Plan plan;
    Status planned;
    const bool close = journal->Op == YearJournal::Operation::Close;
    if (close) planned = journal->Committed ? PlanCloseForward(d, *journal, plan) : PlanCloseBack(d, *journal, plan);
    else planned = journal->Committed ? PlanGoBackForward(d, plan) : PlanGoBackBack(d, plan);
    if (!planned) return std::unexpected(planned.error());
    PlanStrayRemovals(d, plan);

    if (auto s = Carry(plan); !s) return std::unexpected(s.error());
    // The files must be where they belong on the disk before the journal goes.
    if (auto s = d.Sync(); !s) return std::unexpected(s.error());
    if (auto s = RemoveYearJournal(directory); !s) return std::unexpected(s.error());
    if (close) return std::vector<std::string>{journal->Committed ? kCloseForwardText : kCloseBackText};
    return std::vector<std::string>{journal->Committed ? kGoBackForwardText : kGoBackBackText};
}

std::optional<std::string> FindUnfinishedYearChange(const std::filesystem::path& directory)
{
    const Dir d(directory);
    if (d.Has(kYearJournalFile)) {
        const auto text = fileops::ReadAll(d(kYearJournalFile));
        const auto journal = text ? YearJournal::Parse(*text) : std::nullopt;
        std::string what = "a year-end change";
        if (journal) what = journal->Op == YearJournal::Operation::Close ? "a year-end close" : "a return to the prior year";
        return what + " (" + kYearJournalFile + ")";
    }
    // Without a journal: the files an operation leaves before its journal is written.
    for (const char* name : kYearCloseFiles)
        for (const char* suffix : {kYearStagedSuffix, kYearKeptSuffix})
            if (d.Has(std::string(name) + suffix)) return "a year-end close (" + std::string(name) + suffix + ")";
    if (d.Has(kGoBackChartFile)) return "a return to the prior year (" + std::string(kGoBackChartFile) + ")";
    return std::nullopt;
}

}  // namespace ledger
