/*
 * Walks the raw bytes of an OFX file once, from tag to tag, keeping a stack of the aggregates that
 * are open. A start tag with text after it is a leaf, stored according to the innermost open
 * aggregate; one with nothing after it is pushed on the stack. An account joins the result at its
 * end tag, and the transactions that start after it carry its index. A broken limit or a
 * declaration of entities ends the walk with a reason and no partial result. Posting dates stay as
 * text here and are turned into days by a separate function.
 */
#include "ofxscan.h"

#include <algorithm>

#include "ledger/text.h"

namespace bankimport {
namespace {

bool NameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' ||
           c == ':';
}

// The text after an element's start tag up to the next tag: the value of an OFX 1
// leaf element (which has no end tag) or of an OFX 2 one.
std::string_view ValueAfter(std::string_view s, std::size_t pos)
{
    const auto end = s.find('<', pos);
    return s.substr(pos, (end == std::string_view::npos ? s.size() : end) - pos);
}

}  // namespace

std::optional<OfxScan> ScanOfx(std::string_view s, std::string& refusal)
{
    OfxScan out;
    std::vector<std::string> open;  // aggregates (elements without a value of their own)
    StatementAccount current;       // the account being read in BANKACCTFROM / CCACCTFROM
    std::string bankId;
    // Index of the account closed last; -1 until there is one. A transaction met before that is
    // given part 0.
    int part = -1;
    std::size_t i = 0;
    while ((i = s.find('<', i)) != std::string_view::npos) {
        ++i;
        if (i >= s.size()) break;
        if (s[i] == '!' || s[i] == '?') {
            // Eight characters are just enough for "!DOCTYPE", and substr stops at the end of the
            // text by itself. Upper case makes "<!doctype" match too.
            const std::string head = ledger::ToUpper(s.substr(i, 8));
            if (head.rfind("!ENTITY", 0) == 0 || head.rfind("!DOCTYPE", 0) == 0) {
                refusal = "The statement declares entities";
                return std::nullopt;
            }
            continue;
        }
        const bool closing = s[i] == '/';
        if (closing) ++i;
        const std::size_t start = i;
        while (i < s.size() && NameChar(s[i])) ++i;
        const std::string name = ledger::ToUpper(s.substr(start, i - start));
        const auto gt = s.find('>', i);
        // A '<' without a name or without a later '>' is no tag; the search goes on from where the
        // name ended.
        if (name.empty() || gt == std::string_view::npos) continue;
        i = gt + 1;
        if (closing) {
            // The end of an aggregate closes what is open inside it; the end tag of an
            // OFX 2 leaf matches nothing open and is passed over.
            for (std::size_t k = open.size(); k-- > 0;)
                if (open[k] == name) {
                    // Drops the match and all above it: with OFX, BANKTRANLIST, STMTTRN open, the
                    // end of BANKTRANLIST leaves only OFX.
                    open.resize(k);
                    break;
                }
            if (name == "BANKACCTFROM" || name == "CCACCTFROM") {
                // BANKID and ACCTID may come in either order, so they are joined only here:
                // "021000021" and "100100" give "021000021/100100". Without a BANKID the id stays
                // bare.
                if (!bankId.empty()) current.Id = bankId + "/" + current.Id;
                if (out.Accounts.size() >= static_cast<std::size_t>(kMaxOfxStatements)) {
                    refusal = "The file holds more than " + std::to_string(kMaxOfxStatements) + " statements";
                    return std::nullopt;
                }
                out.Accounts.push_back(current);
                part = static_cast<int>(out.Accounts.size()) - 1;
            }
            continue;
        }
        // Line breaks and indentation between two tags trim to nothing, which is what marks an
        // aggregate.
        const std::string value = ledger::Trim(ValueAfter(s, i), " \t\r\n");
        if (value.empty()) {
            open.push_back(name);
            // Tested after the push, so 64 open levels pass and the 65th is refused.
            if (open.size() > static_cast<std::size_t>(kMaxOfxDepth)) {
                refusal = "The statement is nested deeper than " + std::to_string(kMaxOfxDepth) + " levels";
                return std::nullopt;
            }
            if (name == "BANKACCTFROM" || name == "CCACCTFROM") {
                current = StatementAccount{};
                current.Kind = name == "CCACCTFROM" ? StatementKind::Card : StatementKind::Bank;
                if (current.Kind == StatementKind::Card) current.Type = "credit card";
                bankId.clear();
            } else if (name == "STMTTRN") {
                if (out.Transactions.size() >= static_cast<std::size_t>(kMaxOfxTransactions)) {
                    refusal = "The statement holds more than " + std::to_string(kMaxOfxTransactions) +
                              " transactions, more than the books can take";
                    return std::nullopt;
                }
                out.Transactions.push_back(OfxScannedTransaction{std::max(part, 0), {}, {}});
            }
            continue;
        }
        // Only the innermost aggregate counts, so a leaf in an aggregate nested inside STMTTRN is
        // not taken for the transaction's own.
        const std::string parent = open.empty() ? std::string() : open.back();
        if (parent == "BANKACCTFROM" || parent == "CCACCTFROM") {
            if (name == "BANKID") bankId = ledger::CleanText(value);
            else if (name == "ACCTID") current.Id = ledger::CleanText(value);
            else if (name == "ACCTTYPE") current.Type = ledger::ToLower(ledger::CleanText(value));
        } else if (parent == "STMTTRN" && !out.Transactions.empty()) {
            if (name == "FITID") out.Transactions.back().FitId = ledger::CleanText(value);
            else if (name == "DTPOSTED") out.Transactions.back().DatePosted = value;
        }
    }
    return out;
}

std::optional<ledger::Day> OfxCalendarDate(std::string_view text)
{
    // Guarantees that the eight reads of text[at] below stay in range.
    if (text.size() < 8) return std::nullopt;
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < widths[k]; ++j, ++at) {
            const char c = text[at];
            if (c < '0' || c > '9') return std::nullopt;
            v[k] = v[k] * 10 + (c - '0');
        }
    // The month is checked before DaysInMonth is called with it. "20260324" gives 2026, 3, 24 and
    // passes; "20260431" fails on the day.
    if (v[0] < 1900 || v[0] > 2200 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > ledger::DaysInMonth(v[0], v[1]))
        return std::nullopt;
    return ledger::DayFromDate(v[0], v[1], v[2]);
}

}  // namespace bankimport
