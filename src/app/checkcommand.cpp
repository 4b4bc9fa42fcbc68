#include "app/checkcommand.h"

#include <QDir>
#include <cstdio>

#include "check/bookcheck.h"

namespace app {

namespace {

constexpr const char* kUsage =
    "Usage: VOZE --check [DATA_DIR]\n"
    "\n"
    "Reads every file of the ledger in DATA_DIR (default: the current directory) and lists\n"
    "what is wrong, one line each, saying where (file, record, period). Writes nothing.\n"
    "\n"
    "Exit status: 0 nothing is wrong, 1 something is, 2 a usage error.\n";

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
    for (const QString& a : args.mid(1)) {
        if (a == "--check") continue;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a.startsWith('-') && a.size() > 1) return UsageError("Unknown option " + a.toStdString() + ".");
        if (!dir.empty()) return UsageError("Only one data directory can be given.");
        dir = a.toLocal8Bit().toStdString();
    }
    const QString path = QDir(dir.empty() ? QDir::currentPath() : QString::fromLocal8Bit(dir)).absolutePath();
    const auto findings = bookcheck::CheckBooks(path.toLocal8Bit().toStdString());
    if (!findings) return UsageError(findings.error());
    for (const auto& f : *findings) std::printf("%s\n", f.c_str());
    if (findings->empty()) std::printf("No problems found in %s.\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
    return findings->empty() ? 0 : 1;
}

}  // namespace app
