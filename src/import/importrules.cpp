/*
 * Keeps what the import has learned as text lines and turns those lines back into memory, and
 * decides which rule a bank line falls under. Encode writes text in UTF-8 through Quote, MoneyText
 * and IsoDate; Parse splits each line with Tokens and converts quoted text back to Windows-1252.
 * The two must change together, since Parse refuses a line whose shape it does not know. Find
 * walks the rules in their stored order, which both directions preserve because the first match
 * decides.
 */
#include "importrules.h"

#include <cctype>
#include <cstdio>

#include "ledger/ansitext.h"
#include "ledger/day.h"
#include "ledger/text.h"
#include <cstdint>
#include "statement.h"

namespace bankimport {
namespace {

char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Escapes the quote and the backslash, which Tokens undoes, so a text holding either reads back as
// one token.
std::string Quote(std::string_view ansi)
{
    std::string out = "\"";
    for (char c : ledger::AnsiToUtf8(ansi)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "-500.00": rules are written with a dot whatever the desktop's decimal point.
std::string MoneyText(ledger::Money m)
{
    const bool neg = m < 0;
    // The stored unit is a hundredth of a cent: -37500 gives 375 cents and so "-3.75", and digits
    // below a cent are dropped. Negating as unsigned keeps the most negative value from
    // overflowing.
    const std::uint64_t cents = (neg ? 0 - static_cast<std::uint64_t>(m) : static_cast<std::uint64_t>(m)) / 100;
    std::string frac = std::to_string(cents % 100);
    // 5 cents must read "05", or 1.05 would be written as 1.5.
    if (frac.size() < 2) frac.insert(0, "0");
    return (neg ? "-" : "") + std::to_string(cents / 100) + "." + frac;
}

// Gives the ten characters, with a dash after the year, that Parse demands of a seen line.
std::string IsoDate(ledger::Day d)
{
    const auto ymd = ledger::DateOfDay(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", ymd.Year, ymd.Month, ymd.DayOfMonth);
    return buf;
}

// Splits a line into quoted strings (with \" and \\) and bare words.
std::optional<std::vector<std::string>> Tokens(std::string_view line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') { ++i; continue; }
        std::string tok;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Tested before the closing quote, so that \" stays inside the string. A backslash
                // that ends the line has nothing to escape and is taken as itself.
                if (line[i] == '\\' && i + 1 < line.size()) { tok += line[i + 1]; i += 2; continue; }
                if (line[i] == '"') { closed = true; ++i; break; }
                tok += line[i++];
            }
            if (!closed) return std::nullopt;
            // The mark keeps a quoted "amount" or "csv" apart from the bare keyword, and makes
            // even an empty quoted string a token one byte long. Unquoted takes it off again.
            out.push_back("\x01" + tok);  // marks a quoted token
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') tok += line[i++];
            out.push_back(tok);
        }
    }
    return out;
}

bool IsQuoted(const std::string& t) { return !t.empty() && t[0] == '\x01'; }
// Checks only that the token is bare and has one to four characters, not that they are digits or
// that the chart has such an account.
bool PlainAccount(const std::string& t) { return !t.empty() && t[0] != '\x01' && t.size() <= 4; }
std::string Unquoted(const std::string& t) { return IsQuoted(t) ? t.substr(1) : t; }

}  // namespace

bool GlobMatches(std::string_view p, std::string_view t)
{
    // Iterative match with one backtrack point for the last "*".
    std::size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(t[ti]))) { ++pi; ++ti; }
        else if (pi < p.size() && p[pi] == '*') { star = pi++; mark = ti; }
        else if (star != std::string_view::npos) { pi = star + 1; ti = ++mark; }
        else return false;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Text used up with pattern left over is no match, except for trailing stars: "TRANSFER*"
    // matches "TRANSFER".
    return pi == p.size();
}

bool ImportRule::Matches(std::string_view description, ledger::Money amount) const
{
    // The comparison is signed: a range of -500.00 to 0.00 takes -20.00 but not 20.00. A missing
    // bound leaves that side open.
    if (Min && amount < *Min) return false;
    if (Max && amount > *Max) return false;
    return GlobMatches(Pattern, description);
}

const ImportRule* ImportRules::Find(std::string_view description, ledger::Money amount) const
{
    // The pointer returned points into Rules, so it must not be kept across a change to that
    // vector.
    for (const auto& r : Rules)
        if (r.Matches(description, amount)) return &r;
    return nullptr;
}

std::string ImportRules::Encode() const
{
    std::string out = "# VOZE bank import rules and CSV layouts, one a line.\n"
                      "# rule \"PATTERN\" [amount MIN .. MAX] -> ACCOUNT \"DESCRIPTION\"\n";
    for (const auto& r : Rules) {
        out += "rule " + Quote(r.Pattern);
        // An open side is written as a star, as in "amount -500.00 .. *"; with both sides open the
        // whole clause is left out.
        if (r.Min || r.Max)
            out += " amount " + (r.Min ? MoneyText(*r.Min) : std::string("*")) + " .. " +
                   (r.Max ? MoneyText(*r.Max) : std::string("*"));
        out += " -> " + r.Account + " " + Quote(r.Description) + "\n";
    }
    // Parse takes the encoded layout as a single bare token, so it must not contain spaces.
    for (const auto& [sig, layout] : Layouts) out += "layout " + Quote(sig) + " " + layout.Encode() + "\n";
    for (const auto& [id, acct] : StatementAccounts) out += "statement " + Quote(id) + " = " + acct + "\n";
    for (const auto& [key, acct] : CsvAccounts)
        out += "statement csv " + Quote(key.Name) + " " + Quote(key.Signature) + " = " + acct + "\n";
    if (!Seen.empty()) out += "# Bank lines imported: account, date, amount, the bank's FITID and text.\n";
    for (const auto& s : Seen)
        out += "seen " + s.Account + " " + IsoDate(s.Date) + " " + MoneyText(s.Amount) + " " + Quote(s.FitId) +
               " " + Quote(s.BankText) + "\n";
    return out;
}

// Stops at the first bad line and returns only the error, never a partly filled set of rules.
// Repeated rule and seen lines add up, while a repeated layout or statement key takes the value of
// the later line.
ledger::Result<ImportRules> ImportRules::Parse(std::string_view utf8, const std::string& fileName)
{
    ImportRules rules;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // line's place in the file.
        ++lineNo;
        // Otherwise the carriage return of a CRLF file would stick to the last token, and an
        // account "1030" would have five characters and be refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        auto bad = [&] { return std::unexpected(StatementError(lineNo, "The line cannot be read", fileName)); };
        auto toks = Tokens(line);
        if (!toks || toks->empty()) return bad();
        const auto& t = *toks;
        if (t[0] == "rule") {
            ImportRule r;
            std::size_t i = 1;
            if (i >= t.size() || !IsQuoted(t[i])) return bad();
            r.Pattern = ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[i++])));
            if (i < t.size() && t[i] == "amount") {
                // The length test comes first because the clause takes four tokens: the keyword,
                // the lower bound, the dots and the upper bound.
                if (i + 3 >= t.size() || t[i + 2] != "..") return bad();
                auto bound = [&](const std::string& s, std::optional<ledger::Money>& out) {
                    if (s == "*") return true;
                    auto m = ParseStatementAmount(s, '.');
                    if (!m) return false;
                    out = *m;
                    return true;
                };
                if (!bound(t[i + 1], r.Min) || !bound(t[i + 3], r.Max)) return bad();
                if (r.Min && r.Max && *r.Min > *r.Max) return bad();  // a range written backwards
                i += 4;
            }
            // i stands at the arrow here: index 2 without an amount clause, 6 with one. The arrow
            // and the account are required, the description after them is optional.
            if (i + 1 >= t.size() || t[i] != "->" || IsQuoted(t[i + 1]) || t[i + 1].size() > 4) return bad();
            r.Account = t[i + 1];
            i += 2;
            if (i < t.size()) {
                // Nothing may follow the description, so a stray word makes the line an error
                // instead of being ignored.
                if (!IsQuoted(t[i]) || i + 1 != t.size()) return bad();
                r.Description = ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[i])));
            }
            rules.Rules.push_back(std::move(r));
        } else if (t[0] == "layout") {
            if (t.size() != 3 || !IsQuoted(t[1])) return bad();
            auto layout = CsvLayout::Parse(t[2]);
            if (!layout) return bad();
            rules.Layouts[ledger::Utf8ToAnsi(Unquoted(t[1]))] = *layout;
        } else if (t[0] == "statement" && t.size() > 1 && t[1] == "csv") {
            // Only the bare word csv leads here; a bank account id that happens to read "csv" is
            // quoted, carries the mark and goes to the next branch.
            if (t.size() != 6 || !IsQuoted(t[2]) || !IsQuoted(t[3]) || t[4] != "=" || !PlainAccount(t[5])) return bad();
            CsvStatementKey key{ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[2]))), ledger::Utf8ToAnsi(Unquoted(t[3]))};
            // Checked after cleaning, because a name can be non-empty in the file and have nothing
            // left.
            if (key.Name.empty()) return bad();
            rules.CsvAccounts[std::move(key)] = t[5];
        } else if (t[0] == "statement") {
            if (t.size() != 4 || !IsQuoted(t[1]) || t[2] != "=" || !PlainAccount(t[3])) return bad();
            rules.StatementAccounts[ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[1])))] = t[3];
        } else if (t[0] == "seen") {
            if (t.size() != 6 || !PlainAccount(t[1]) || !IsQuoted(t[4]) || !IsQuoted(t[5])) return bad();
            SeenLine s;
            s.Account = t[1];
            // Short-circuits on the length, so index 4 is read only in a ten-character token.
            const auto day = t[2].size() == 10 && t[2][4] == '-' ? ParseStatementDate(t[2], DateOrder::Iso) : std::nullopt;
            const auto amount = ParseStatementAmount(t[3], '.');
            if (!day || !amount) return bad();
            s.Date = *day;
            s.Amount = *amount;
            s.FitId = ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[4])));
            s.BankText = ledger::CleanText(ledger::Utf8ToAnsi(Unquoted(t[5])));
            rules.Seen.push_back(std::move(s));
        } else return bad();
    }
    return rules;
}

}  // namespace bankimport
