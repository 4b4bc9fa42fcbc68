#include "app/exportcommand.h"

#include <QDate>
#include <QDir>
#include <cstdio>

#include "app/readonlybooks.h"
#include "reports/exportrun.h"

namespace app {

namespace {

int UsageError(const std::string& text)
{
    std::fprintf(stderr, "VOZE: %s\n\n%s", text.c_str(), reports::ExportUsage().c_str());
    return 2;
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
    ledger::Ledger ledger;
    const QString dir = QDir(o.DataDir.empty() ? QDir::currentPath() : QString::fromLocal8Bit(o.DataDir)).absolutePath();
    if (auto s = LoadBooksForReading(ledger, dir.toLocal8Bit().toStdString()); !s) {
        std::fprintf(stderr, "VOZE: %s\n", s.error().c_str());
        return 1;
    }
    auto text = reports::ExportText(ledger, o, QDate::currentDate().year());
    if (!text) {
        if (text.error().ExitStatus == 2) return UsageError(text.error().Text);
        std::fprintf(stderr, "VOZE: %s\n", text.error().Text.c_str());
        return 1;
    }
    if (auto s = WriteOutput(o.To, *text, ledger.Dir); !s) {
        if (s.error().ExitStatus == 2) return UsageError(s.error().Text);
        std::fprintf(stderr, "VOZE: %s\n", s.error().Text.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
