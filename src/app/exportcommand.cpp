#include "app/exportcommand.h"

#include <QDate>
#include <QDir>
#include <csignal>
#include <cstdio>

#include "app/readonlybooks.h"
#include "ledger/folderlock.h"
#include "check/bookcheck.h"
#include "reports/exportrun.h"
#include "reports/exporttarget.h"

namespace app {

namespace {

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n\n%s", text.c_str(), reports::ExportUsage().c_str());
    return 2;
}

// The check's findings that keep the books from being read whole (file lengths, the period
// table, records past the last break, a chart the lookup cannot trust). Without force
// they stop the export: a script must not get part of the books as if it were all.
bool BooksWhole(const std::string& dir, bool force)
{
    const auto findings = bookcheck::CheckBooks(dir);
    if (!findings) return true;  // the load says what is wrong with the folder
    bool whole = true;
    for (const auto& f : *findings) {
        if (!f.Partial) continue;
        whole = false;
        std::fprintf(stderr, "VOZE: %s%s\n", force ? "warning: " : "", bookcheck::FindingLine(f).c_str());
    }
    if (!whole && !force)
        std::fprintf(stderr, "VOZE: the books are damaged, so nothing was exported (VOZE --check %s lists every finding; "
                             "--force exports what can be read).\n",
                     dir.c_str());
    if (!whole && force) std::fprintf(stderr, "VOZE: warning: the export holds only what could be read of damaged books.\n");
    return whole || force;
}

}  // namespace

bool IsExportCommand(const QStringList& args) { return args.mid(1).contains("--export"); }

int RunExportCommand(const QStringList& args)
{
    std::vector<std::string> words;
    for (const QString& a : args.mid(1)) words.push_back(a.toLocal8Bit().toStdString());
    auto parsed = reports::ParseExportOptions(words);
    if (!parsed) return UsageError(parsed.error());
    const auto& o = *parsed;
    if (o.Help) {
        std::fputs(reports::ExportUsage().c_str(), stdout);
        return 0;
    }
    if (const auto refused = reports::ExportTargetRefusal(o.To)) {
        std::fprintf(stderr, "VOZE: %s\n", refused->c_str());
        return 2;
    }
    ledger::Ledger ledger;
    const QString dir = QDir(o.DataDir.empty() ? QDir::currentPath() : QString::fromLocal8Bit(o.DataDir)).absolutePath();
    const std::string dirText = dir.toLocal8Bit().toStdString();
    // The load and the check read the books between the same two commits of whoever
    // holds them: one shared lock over both (the load's and the check's own come inside it).
    auto reading = ledger::FolderLock::Take(dirText, ledger::FolderLock::Mode::Read);
    if (!reading) {
        std::fprintf(stderr, "VOZE: %s\n", reading.error().Text.c_str());
        return 1;
    }
    if (auto s = LoadBooksForReading(ledger, dirText); !s) {
        std::fprintf(stderr, "VOZE: %s\n", s.error().c_str());
        return 1;
    }
    if (!BooksWhole(dirText, o.Force)) return 1;
    reading->Release();
    auto text = reports::ExportText(ledger, o, QDate::currentDate().year());
    if (!text) {
        if (text.error().ExitStatus == 2) return UsageError(text.error().Text);
        std::fprintf(stderr, "VOZE: %s\n", text.error().Text.c_str());
        return 1;
    }
    // A reader that went away (a closed pipe) is a failure to write, told as one.
    std::signal(SIGPIPE, SIG_IGN);
    if (auto s = WriteOutput(o.To == "-" ? "/dev/stdout" : o.To, *text, ledger.Dir); !s) {
        if (s.error().ExitStatus == 2) return UsageError(s.error().Text);
        std::fprintf(stderr, "VOZE: %s\n", s.error().Text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
