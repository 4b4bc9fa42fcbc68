/*
 * Reads exported books back in and compares them with the program's own figures, reporting each
 * mismatch as a gtest failure instead of stopping the test. The final check writes the journal
 * export to a file, has ledger-cli and hledger total it, and holds both sets of balances against
 * the trial balance CSV. All amounts meet as Money, a whole number of ten-thousandths, so they are
 * compared exactly. The external programs run through one shell helper that returns output and
 * status together.
 */
#include "exportreadback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "ledger/fileops.h"
#include "reports/csvexport.h"
#include "reports/exportrun.h"
#include "reports/journalexport.h"

namespace exporttest {

using ledger::Money;

// A strict reader: records must end in CRLF, and a quote or line feed may stand only inside a
// quoted field. On a fault it records a failure and returns the complete rows so far, dropping the
// unfinished one. Empty text gives an empty table without a failure.
Table ReadCsv(const std::string& text)
{
    Table rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return rows;
                }
                if (text[i] == '"') {
                    // A doubled quote is one literal quote and the field goes on; a single one
                    // closes it. So "a""b" in quotes yields a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            while (i < n && text[i] != ',' && text[i] != '\r') {
                if (text[i] == '"' || text[i] == '\n') {
                    ADD_FAILURE() << "stray quote or line feed at byte " << i;
                    return rows;
                }
                field += text[i++];
            }
        }
        row.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before the next field is
        // appended to it.
        field.clear();
        if (i < n && text[i] == ',') {
            ++i;
            continue;
        }
        if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n') {
            i += 2;
            rows.push_back(std::move(row));
            row.clear();
            continue;
        }
        ADD_FAILURE() << "a record does not end with CRLF at byte " << i;
        return rows;
    }
    // Reached with fields left over only when the text ends straight after a comma.
    if (!row.empty()) ADD_FAILURE() << "the last record has no CRLF";
    return rows;
}

reports::RangeFigures Range(const ledger::Ledger& l, int first, int last)
{
    const auto b = reports::EmptyRange(l, first, last);
    auto r = reports::ReadRange(l, b.FirstRec, b.LastRec);
    // On a read error the test is marked failed and the caller still gets the empty range, so it
    // can carry on.
    EXPECT_TRUE(r.has_value());
    return r ? *r : b;
}



ShellRun Shell(const std::string& command)
{
    ShellRun r;
    // Standard error is merged into the output so that a failing tool's complaint shows up in the
    // test message.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) r.Out.append(buf, got);
    // This is the wait status from pclose, not the bare exit code; zero still means the command
    // succeeded.
    r.Status = pclose(p);
    return r;
}

Money ParseAmount(const std::string& s)
{
    // The sign is taken off first because "-0.50" has a whole part of zero, which could not carry
    // it.
    const bool neg = !s.empty() && s[0] == '-';
    const std::string u = neg ? s.substr(1) : s;
    const auto dot = u.find('.');
    Money whole = std::stoll(u.substr(0, dot));
    std::string frac = dot == std::string::npos ? "" : u.substr(dot + 1);
    // Pads or cuts the fraction to four digits: "-12.5" gives 12 and "5000", hence -125000. A text
    // without digits before the point makes stoll throw.
    frac.resize(4, '0');
    const Money m = whole * 10000 + std::stoll(frac);
    return neg ? -m : m;
}

bool Installed(const char* program) { return Shell(std::string("command -v ") + program).Status == 0; }

namespace {

// ledger-cli's balances: one "account<TAB>amount" line each.
std::map<std::string, Money> LedgerBalances(const std::filesystem::path& file)
{
    std::map<std::string, Money> bal;
    // The path stands in single quotes, so it must not contain one itself. With --pedantic, an
    // account the journal uses but does not declare is an error.
    const ShellRun run = Shell("ledger --pedantic -f '" + file.string() +
                               "' bal --flat --empty --no-total -F '%(account)\\t%(display_total)\\n'");
    EXPECT_EQ(run.Status, 0) << run.Out;
    std::istringstream in(run.Out);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << line;
        if (tab == std::string::npos) continue;
        bal[line.substr(0, tab)] = ParseAmount(line.substr(tab + 1));
    }
    return bal;
}

// hledger's balances from its CSV output: "account","balance" per line, quotes doubled.
std::map<std::string, Money> HledgerBalances(const std::filesystem::path& file)
{
    std::map<std::string, Money> bal;
    const ShellRun run = Shell("hledger -f '" + file.string() + "' bal --flat --empty --no-total -O csv");
    EXPECT_EQ(run.Status, 0) << run.Out;
    std::istringstream in(run.Out);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        // Lines may end in LF or CRLF here, which is why ReadCsv, insisting on CRLF, is not used.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.push_back(std::move(field));
                field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(std::move(field));
        EXPECT_EQ(fields.size(), 2u) << line;
        if (fields.size() == 2) bal[fields[0]] = ParseAmount(fields[1]);
    }
    return bal;
}

}  // namespace

// Returns the journal text, or an empty string when the export itself fails; differing balances
// are reported but the text is still returned.
std::string CheckJournalAgainstTrialBalance(const ledger::Ledger& l, const std::filesystem::path& dir)
{
    reports::ExportOptions o;
    o.Kind = reports::ExportKind::Journal;
    auto text = reports::ExportText(l, o, 2026);
    EXPECT_TRUE(text.has_value()) << (text ? "" : text.error().Text);
    if (!text) return {};
    const auto file = dir / "books.journal";
    EXPECT_TRUE(ledger::fileops::WriteAtomically(file, *text).has_value());

    // The program's own trial balance over the whole year, read back from its CSV.
    const Table trial = ReadCsv(reports::CsvExport(l, reports::ExportKind::Trial, Range(l, 1, l.PeriodCount())));
    EXPECT_GT(trial.size(), 1u);
    const std::vector<std::string> names = reports::JournalAccountNames(l);

    // Fails if a posting uses an account that the journal has not declared.
    const ShellRun check = Shell("hledger -f '" + file.string() + "' check accounts");
    EXPECT_EQ(check.Status, 0) << check.Out;
    for (const auto& [tool, bal] : {std::pair{"ledger-cli", LedgerBalances(file)}, std::pair{"hledger", HledgerBalances(file)}}) {
        Money total = 0;
        for (std::size_t r = 1; r < trial.size(); ++r) {
            // The trial balance lists the entry accounts in chart order.
            int i = 0, seen = 0;
            // Row r belongs to the r-th entry account, so other chart records are skipped: with
            // entry accounts at records 2, 3 and 5, row 3 finds record 5. Record numbers start at
            // 1, and i stays 0 if the chart has too few.
            for (int k = 1; k <= l.AcctCount() && !i; ++k)
                if (l.Coa()[static_cast<std::size_t>(k)].IsEntryAccount() && ++seen == static_cast<int>(r)) i = k;
            EXPECT_GT(i, 0) << trial[r][0];
            if (!i) continue;
            const std::string& name = names[static_cast<std::size_t>(i)];
            const Money want = ParseAmount(trial[r][4]);
            const auto got = bal.find(name);
            // An account the tool does not list counts as zero, so it passes only if the trial
            // balance shows zero too.
            EXPECT_EQ(got == bal.end() ? 0 : got->second, want) << tool << ": " << name;
            total += want;
        }
        const auto at = [&](const char* name) { return bal.count(name) ? bal.at(name) : Money{0}; };
        EXPECT_EQ(at("Equity:Unbalanced"), 0) << tool;
        // Postings in a journal sum to zero, so whatever the entry accounts add up to must stand
        // here with the opposite sign: accounts totalling 50000 require -50000.
        EXPECT_EQ(at("Equity:Opening Balances"), -total) << tool;
    }
    return *text;
}

}  // namespace exporttest
