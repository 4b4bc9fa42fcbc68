/*
 * Parses the options of --history and --undo and turns history entries into terminal lines, CSV or
 * rows for the window. On the command line the parsed HistoryOptions go to SelectHistory, whose
 * result is passed to HistoryLines or HistoryCsv; the window uses HistoryRows instead, with its
 * own filters and the newest change first. Nothing here reads or writes files: entries come in as
 * arguments and texts go out as return values. Parse errors are returned as sentences for the
 * caller to print.
 */
#include "app/historylist.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "ledger/ansitext.h"
#include "ledger/text.h"
#include "reports/csvexport.h"

namespace app {
namespace {

// False for an empty string, and for signs and spaces, which std::stoi would accept.
bool Digits(const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

std::optional<std::int64_t> LocalMidnight(const std::string& text)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // %c catches anything after the day: with a tail sscanf returns 4, not 3. The length check
    // also refuses short forms such as 2026-1-31, which has 9 characters.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || text.size() != 10) return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    // Lets mktime find out whether summer time applies on that day.
    t.tm_isdst = -1;
    std::tm check = t;
    const std::time_t at = std::mktime(&check);
    // mktime moves impossible dates on instead of failing: 2026-02-30 comes back as 2 March, so
    // the day differs from the 30 typed in and the date is refused. Month 13 comes back as January
    // and fails on the month.
    if (at == static_cast<std::time_t>(-1) || check.tm_mday != d || check.tm_mon != m - 1) return std::nullopt;
    return static_cast<std::int64_t>(at);
}

// A text for a CSV cell as the exports write one (reports/csvexport.h): no control
// characters, no formula a spreadsheet would run, quoted when it must be.
std::string Field(std::string_view text) { return reports::CsvField(reports::CsvText(ledger::Utf8ToAnsi(text))); }

const char* KindName(ledger::HistoryKind k)
{
    switch (k) {
    case ledger::HistoryKind::Undo: return "undo";
    case ledger::HistoryKind::Redo: return "redo";
    case ledger::HistoryKind::Mark: return "mark";
    case ledger::HistoryKind::Change: break;
    }
    return "change";
}

}  // namespace

bool IsHistoryCommand(const std::vector<std::string>& args)
{
    // The search starts after the program's name, if there is one; the parsers get their words
    // without it.
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--history") != args.end();
}

bool IsUndoCommand(const std::vector<std::string>& args)
{
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--undo") != args.end();
}

// Goes through the words once, from left to right. A repeated option replaces its earlier value,
// while a second data directory is an error. Help does not stop the parsing, so a wrong option
// beside it is still reported.
std::expected<HistoryOptions, std::string> ParseHistoryOptions(const std::vector<std::string>& args)
{
    HistoryOptions o;
    bool command = false, ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::expected<std::string, std::string> {
            if (i + 1 >= args.size()) return std::unexpected(std::string(name) + " needs a value.");
            // Moves i on, so the loop does not see the value as a word of its own. The value may
            // begin with a dash, which lets --to - mean standard output.
            return args[++i];
        };
        if (!ended && a == "--history") {
            command = true;
        } else if (!ended && (a == "--help" || a == "-h")) {
            o.Help = true;
        } else if (!ended && a == "--since") {
            auto v = value("--since");
            if (!v) return std::unexpected(v.error());
            auto at = LocalMidnight(*v);
            if (!at) return std::unexpected("--since " + *v + ": the date must read YYYY-MM-DD (2026-01-31).");
            o.Since = *at;
        } else if (!ended && a == "--periods") {
            auto v = value("--periods");
            if (!v) return std::unexpected(v.error());
            const auto dash = v->find('-');
            // Without a dash both ends are the same: 4 gives 4 and 4, and 2-4 gives 2 and 4. For
            // 2- the last part is empty and for 2-4-6 it is 4-6; Digits refuses both.
            const std::string first = v->substr(0, dash), last = dash == std::string::npos ? first : v->substr(dash + 1);
            // Two digits at most also keep std::stoi below from overflowing, which would throw.
            if (!Digits(first) || !Digits(last) || first.size() > 2 || last.size() > 2)
                return std::unexpected("--periods " + *v + ": give a period or a range of periods, 1 to 15 (2-4).");
            o.FirstPeriod = std::stoi(first);
            o.LastPeriod = std::stoi(last);
            // Refuses 0, which would otherwise mean every period, and reversed ranges such as 4-2.
            if (o.FirstPeriod < 1 || o.LastPeriod > 15 || o.FirstPeriod > o.LastPeriod)
                return std::unexpected("--periods " + *v + ": give a period or a range of periods, 1 to 15 (2-4).");
        } else if (!ended && a == "--to") {
            auto v = value("--to");
            if (!v) return std::unexpected(v.error());
            o.To = *v;
        } else if (!ended && a == "--") {
            // From here on each word is taken as a data directory, even one that begins with a
            // dash.
            ended = true;
        } else if (!ended && a.starts_with("-") && a != "-") {
            return std::unexpected("unknown option " + a + ".");
        } else if (o.DataDir.empty()) {
            o.DataDir = a;
        } else {
            return std::unexpected("only one data directory may be given (" + o.DataDir + ", " + a + ").");
        }
    }
    // Help may stand alone; otherwise the command word itself must be among the words.
    if (!command && !o.Help) return std::unexpected(std::string("--history is missing."));
    return o;
}

// An empty result means that no directory was named; the caller then takes the current one.
std::expected<std::string, std::string> ParseUndoOptions(const std::vector<std::string>& args)
{
    std::string dir;
    bool ended = false;
    for (const auto& a : args) {
        if (!ended && a == "--undo") continue;
        if (!ended && a == "--") {
            ended = true;
            continue;
        }
        if (!ended && a.starts_with("-")) return std::unexpected("unknown option " + a + " for --undo.");
        if (!dir.empty()) return std::unexpected("only one data directory may be given (" + dir + ", " + a + ").");
        dir = a;
    }
    return dir;
}

std::string HistoryUsage()
{
    return "Usage: VOZE --history [--since DATE] [--periods FIRST[-LAST]] [--to FILE] [--] [DATA_DIR]\n"
           "       VOZE --undo [--] [DATA_DIR]\n"
           "\n"
           "--history lists every change of the books, oldest first: its number, the local time, the user and\n"
           "host, the period and what it did. --since DATE (YYYY-MM-DD) from that day on; --periods the changes\n"
           "in those periods; --to FILE writes to FILE (CSV when it ends in .csv; - is standard output). Nothing\n"
           "in DATA_DIR is written.\n"
           "--undo takes back the last change of the books (itself recorded as \"Undid: ...\"); refused while\n"
           "the program has the books open, or when the files are not as the change left them.\n"
           "Exit status 0 done, 1 stopped with a message, 2 a usage error.\n";
}

std::vector<ledger::HistoryEntry> SelectHistory(const std::vector<ledger::HistoryEntry>& all, const HistoryOptions& o)
{
    std::vector<ledger::HistoryEntry> out;
    for (const auto& e : all) {
        // An entry made exactly at Since is kept, so the named day counts from its first second.
        if (o.Since && e.Time < *o.Since) continue;
        // Entries of the whole year have no period above 0, so any range drops them: 2-4 keeps
        // periods 2, 3 and 4 and leaves out 0 and 5. The order of the entries stays as it came.
        if (o.FirstPeriod > 0 && (e.Period < o.FirstPeriod || e.Period > o.LastPeriod)) continue;
        out.push_back(e);
    }
    return out;
}

// The result depends on the time zone of the running process, so the same entry can read
// differently on another machine.
std::string LocalTimeText(std::int64_t utcSeconds)
{
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

std::string HistoryLines(const std::vector<ledger::HistoryEntry>& entries)
{
    // Also what is shown when the options filtered out every entry.
    if (entries.empty()) return "No changes recorded.\n";
    std::string out;
    for (const auto& e : entries) {
        out += "#" + std::to_string(e.Number) + "  " + LocalTimeText(e.Time) + "  " + e.User + "@" + e.Host + "  ";
        out += e.Period > 0 ? "period " + std::to_string(e.Period) : std::string("year");
        // No control character of the books' texts reaches the terminal.
        out += "  " + ledger::CleanText(e.Words) + "\n";
    }
    return out;
}

// An empty list still gives the header row. The columns below must keep the order of that header.
std::string HistoryCsv(const std::vector<ledger::HistoryEntry>& entries)
{
    std::string out = "number,time,time_utc,user,host,version,period,kind,words,undo_kept\r\n";
    for (const auto& e : entries) {
        const std::time_t t = static_cast<std::time_t>(e.Time);
        std::tm utc{};
        // The UTC column stays the same in every time zone, unlike the local time beside it.
        gmtime_r(&t, &utc);
        char iso[32];
        std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &utc);
        // Field converts from UTF-8 first; the words are Windows-1252 already and go to CsvText
        // directly. The number, UTC time, period, kind and yes or no are built here without commas
        // or quotes and need no quoting. An entry of the whole year leaves its period empty.
        out += std::to_string(e.Number) + "," + Field(LocalTimeText(e.Time)) + "," + iso + "," + Field(e.User) + "," +
               Field(e.Host) + "," + Field(e.Version) + "," + (e.Period > 0 ? std::to_string(e.Period) : std::string()) +
               "," + KindName(e.Kind) + "," + reports::CsvField(reports::CsvText(e.Words)) + "," + (e.HasUndoData ? "yes" : "no") +
               "\r\n";
    }
    return out;
}

bool WantsCsv(const std::string& target)
{
    if (target.size() < 4) return false;
    std::string tail = target.substr(target.size() - 4);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 can be as plain char.
    for (auto& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".csv";
}

std::vector<HistoryRow> HistoryRows(const ledger::UndoState& state, int period, const std::string& text)
{
    std::vector<HistoryRow> out;
    // Both sides are put in upper case, so case does not matter. The text is looked for as one
    // piece, spaces included, not word by word.
    const std::string want = ledger::ToUpper(text);
    const auto& can = state.Undoable;
    // Entries are stored oldest first; walking backwards puts the newest on top.
    for (auto it = state.Entries.rbegin(); it != state.Entries.rend(); ++it) {
        const auto& e = *it;
        if (period > 0 && e.Period != period) continue;
        if (!want.empty() && ledger::ToUpper(e.Words).find(want) == std::string::npos) continue;
        HistoryRow r;
        r.Number = e.Number;
        r.Time = LocalTimeText(e.Time);
        r.User = e.User + "@" + e.Host;
        r.Period = e.Period > 0 ? std::to_string(e.Period) : std::string();
        r.Words = e.Words;
        // The number must be in the state's list of undoable changes, and an entry that is itself
        // an undo is left out even if it is listed.
        r.Undoable = e.Kind != ledger::HistoryKind::Undo && std::find(can.begin(), can.end(), e.Number) != can.end();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace app
