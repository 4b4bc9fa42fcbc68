/*
 * Runs the history listing and the undo from the command line and turns each outcome into an exit
 * status. RunHistory sets the locale, takes the words apart and hands them to ListHistory or
 * UndoLast, which both check their options before they touch the books. The listing loads the
 * books, reads the history, filters it and writes it out; the undo first takes the folder's write
 * lock. Errors go to stderr, apart from the result.
 */
#include "app/historycommand.h"

#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstdio>

#include "app/programstart.h"
#include "app/historylist.h"
#include "app/readonlybooks.h"
#include "ledger/undo.h"
#include "ledger/folderlock.h"
#include "platform/localetext.h"

namespace app {
namespace {

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n\n%s", text.c_str(), HistoryUsage().c_str());
    return 2;
}

// Takes Windows-1252, the character set of the books' texts, and converts it for the terminal.
int Stopped(const std::string& ansiText)
{
    const std::string text = platform::AnsiToLocale(ansiText);
    std::fprintf(stderr, "VOZE: %s\n", text.c_str());
    return 1;
}

std::string DataDir(const std::string& given)
{
    return QDir(given.empty() ? QDir::currentPath() : QString::fromLocal8Bit(given)).absolutePath().toLocal8Bit().toStdString();
}

int ListHistory(const std::vector<std::string>& words)
{
    auto parsed = ParseHistoryOptions(words);
    if (!parsed) return UsageError(parsed.error());
    const auto& o = *parsed;
    if (o.Help) {
        std::fputs(HistoryUsage().c_str(), stdout);
        return 0;
    }
    // Read like the exports: a folder with an operation cut off part way is refused.
    ledger::Ledger books;
    const std::string dir = DataDir(o.DataDir);
    if (auto s = LoadBooksForReading(books, dir); !s) return Stopped(s.error());
    auto all = ledger::ReadHistory(dir);
    if (!all) return Stopped(ledger::ErrorText(all.error(), "History"));
    const auto entries = SelectHistory(*all, o);
    const bool csv = WantsCsv(o.To);
    // The CSV is UTF-8 already and is written as it stands; the lines are Windows-1252 and must be
    // converted to the locale.
    const std::string text = csv ? HistoryCsv(entries) : platform::AnsiToLocale(HistoryLines(entries));
    if (auto s = WriteOutput(o.To.empty() ? std::string("-") : o.To, text, dir); !s) {
        // Status 2 gets the usage text added; other failures print just their message.
        if (s.error().ExitStatus == 2) return UsageError(s.error().Text);
        std::fprintf(stderr, "VOZE: %s\n", s.error().Text.c_str());
        return 1;
    }
    return 0;
}

int UndoLast(const QStringList& args, const std::vector<std::string>& words)
{
    auto parsed = ParseUndoOptions(words);
    if (!parsed) return UsageError(parsed.error());
    (void)args;
    // An undo writes the books: it takes the folder's writer lock, as the window program
    // and an import do, and is refused while another program holds them.
    const std::string dir = DataDir(*parsed);
    auto lock = ledger::FolderLock::Take(dir, ledger::FolderLock::Mode::Write);
    if (!lock) return Stopped(lock.error().Text + " Nothing was undone.");
    // Comes before the undo, which is to be recorded in the history as a change itself.
    ledger::SetHistoryRecording(true);
    auto done = ledger::UndoLastChange(dir);
    if (!done) return Stopped(done.error().Text);
    const std::string text = platform::AnsiToLocale(*done) + "\n";
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

bool IsHistoryRun(const QStringList& args)
{
    const auto w = LocalWords(args);
    return IsHistoryCommand(w) || IsUndoCommand(w);
}

int RunHistory(const QStringList& args)
{
    std::setlocale(LC_ALL, "");
    const auto all = LocalWords(args);
    // Drops the program's name. An empty list has none, and begin() + 1 would step past its end.
    const std::vector<std::string> words(all.begin() + (all.empty() ? 0 : 1), all.end());
    // Undo is tested first: given --undo --history, its parser gets both words and refuses
    // --history as unknown.
    if (IsUndoCommand(all)) return UndoLast(args, words);
    return ListHistory(words);
}

}  // namespace app
