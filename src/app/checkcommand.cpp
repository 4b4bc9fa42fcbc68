/*
 * Turns a command line into one run of the book check: it sorts the words into options and at most
 * one folder, has bookcheck read that folder, and joins the findings into a single text for
 * WriteOutput. Two flags gathered in the same pass over the findings decide the exit status.
 * Command-line mistakes, and a check that could not be made at all, go to standard error with the
 * usage text and give 2.
 */
#include "app/checkcommand.h"

#include <QDir>
#include <csignal>
#include <cstdio>

#include "app/readonlybooks.h"
#include "check/bookcheck.h"

namespace app {

namespace {

constexpr const char* kUsage =
    "Usage: VOZE --check [--strict] [DATA_DIR]\n"
    "\n"
    "Reads every file of the ledger in DATA_DIR (default: the current directory) and lists\n"
    "what it finds, one line each, saying where (file, record, period). Writes nothing.\n"
    "Each line begins with its kind: \"Damage:\" (the books are wrong or cannot be read as\n"
    "they are) or \"Note:\" (unusual but legal).\n"
    "\n"
    "  --strict   notes count as damage for the exit status\n"
    "\n"
    "Exit status: 0 no damage (notes alone), 1 damage found (with --strict, a note too) or\n"
    "the findings could not be written, 2 a usage error.\n";

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n\n%s", text.c_str(), kUsage);
    return 2;
}

}  // namespace

bool IsCheckCommand(const QStringList& args) { return args.mid(1).contains("--check"); }

int RunCheckCommand(const QStringList& args)
{
    std::string dir;
    bool strict = false, sawDashes = false;
    for (const QString& a : args.mid(1)) {
        if (!sawDashes && a == "--check") continue;
        if (!sawDashes && a == "--strict") {
            strict = true;
            continue;
        }
        // After the first "--" each word is taken as a folder, so "--check -- -old" checks the
        // folder "-old".
        if (!sawDashes && a == "--") {
            sawDashes = true;
            continue;
        }
        if (!sawDashes && (a == "--help" || a == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A lone "-" is no option here and passes on as the folder's name.
        if (!sawDashes && a.startsWith('-') && a.size() > 1) return UsageError("Unknown option " + a.toStdString() + ".");
        if (!dir.empty()) return UsageError("Only one data directory can be given.");
        dir = a.toLocal8Bit().toStdString();
    }
    // Made absolute, so the messages name the whole path even when the folder was given as "books"
    // or left out.
    const QString path = QDir(dir.empty() ? QDir::currentPath() : QString::fromLocal8Bit(dir)).absolutePath();
    const auto findings = bookcheck::CheckBooks(path.toLocal8Bit().toStdString());
    if (!findings) return UsageError(findings.error());
    std::string text;
    bool damage = false, notes = false;
    for (const auto& f : *findings) {
        text += bookcheck::FindingLine(f) + "\n";
        (f.Kind == bookcheck::FindingKind::Damage ? damage : notes) = true;
    }
    if (findings->empty())
        text = "No problems found in " + QDir::toNativeSeparators(path).toLocal8Bit().toStdString() + ".\n";
    // A reader that went away (a closed pipe) is a failure to write like a full disk, not
    // the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    if (auto s = WriteOutput("/dev/stdout", text, path.toLocal8Bit().toStdString()); !s) {
        std::fprintf(stderr, "VOZE: the findings could not be written: %s\n", s.error().Text.c_str());
        return 1;
    }
    // Two notes and no damage give 0, or 1 under --strict; a single damage finding gives 1 either
    // way.
    return damage || (strict && notes) ? 1 : 0;
}

}  // namespace app
