/*
 * Works out how a bank's CSV file is laid out and turns its rows into statement lines. A layout
 * can come from a stored string through Parse, or from the table through LayoutFromHeader, which
 * finds the header row, matches its column names and then guesses sign words, date order and
 * decimal mark from the data rows. ReadCsvStatement applies a layout row by row, and a row it
 * cannot read carries a reason instead of stopping the import. The date and amount parsers serve
 * both the header test and the row reading, so changing what they accept also changes which row is
 * taken for the header.
 */
#include "csvlayout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "ledger/text.h"

namespace bankimport {
namespace {

// False for an empty string, and for any sign or space, so callers can use it as the full test of
// a number's form.
bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ToInt(std::string_view s) { return std::atoi(std::string(s).c_str()); }

// The words Encode stores. Parse compares against this same function, so changing a word here
// makes strings stored earlier fail to parse.
const char* SignKey(SignWords w)
{
    switch (w) {
    case SignWords::AfBij: return "af/bij";
    case SignWords::DrCr: return "dr/cr";
    case SignWords::DebitCredit: return "debit/credit";
    case SignWords::None: break;
    }
    return "none";
}

const char* OrderName(DateOrder o)
{
    switch (o) {
    case DateOrder::Iso: return "iso";
    case DateOrder::Dmy: return "dmy";
    case DateOrder::Ymd: return "ymd";
    case DateOrder::Mdy: break;
    }
    return "mdy";
}

// Two-digit years pivot at 70: 26 becomes 2026, 69 becomes 2069 and 70 becomes 1970. Dates that do
// not exist, such as 30 February, give nullopt, which is also how a wrong day and month order is
// often noticed.
std::optional<ledger::Day> MakeDay(int y, int m, int d)
{
    if (y < 100) y += y < 70 ? 2000 : 1900;
    if (y < 1900 || y > 2200 || m < 1 || m > 12 || d < 1 || d > ledger::DaysInMonth(y, m)) return std::nullopt;
    return ledger::DayFromDate(y, m, d);
}

// The parts of "12/03/2026", "12-03-26", "12.03.2026"; empty when not three numbers.
std::vector<std::string> DateParts(std::string_view s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c >= '0' && c <= '9') cur += c;
        else if (c == '/' || c == '-' || c == '.') {
            // A leading or doubled separator, as in "12//26", makes the whole text no date.
            if (cur.empty()) return {};
            parts.push_back(cur);
            cur.clear();
        } else return {};
    }
    if (cur.empty()) return {};
    parts.push_back(cur);
    if (parts.size() != 3) return {};
    return parts;
}

// The usual bank words for each column, compared with the lower-case header text.
int FindColumn(const std::vector<std::string>& names, std::initializer_list<const char*> words)
{
    // The words are the outer loop, so their order is the preference: with the headings "value
    // date" and "date", the second column is chosen because "date" comes first in the word list.
    for (const char* w : words)
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == w) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Writes the layout as key=value items joined by semicolons, columns counted from 0 and -1 meaning
// none. Parse must know each key written here, since it passes over unknown keys without an error.
std::string CsvLayout::Encode() const
{
    return "header=" + std::string(HasHeader ? "1" : "0") + ";date=" + std::to_string(DateCol) +
           ";desc=" + std::to_string(DescCol) + ";amount=" + std::to_string(AmountCol) +
           ";debit=" + std::to_string(DebitCol) + ";credit=" + std::to_string(CreditCol) +
           ";check=" + std::to_string(CheckCol) + ";order=" + OrderName(Order) + ";decimal=" + Decimal +
           ";skip=" + std::to_string(Skip) + ";sign=" + std::to_string(SignCol) + ";signwords=" + SignKey(Sign);
}

// Reads what Encode wrote. Items may come in any order, a missing key leaves the default, and a
// repeated key takes its last value. One bad value rejects the whole string, so a half-read layout
// is never returned.
std::optional<CsvLayout> CsvLayout::Parse(std::string_view text)
{
    CsvLayout l;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const auto end = std::min(text.find(';', pos), text.size());
        const auto item = text.substr(pos, end - pos);
        pos = end + 1;
        const auto eq = item.find('=');
        // Empty text and a trailing semicolon both end up here, as an item without an equals sign.
        if (eq == std::string_view::npos) return std::nullopt;
        const auto key = item.substr(0, eq), value = item.substr(eq + 1);
        // A column is -1 (none) or a number below 1000.
        auto col = [&](int& c) {
            if (value != "-1" && (!AllDigits(value) || value.size() > 3)) return false;
            c = ToInt(value);
            return true;
        };
        bool ok = true;
        if (key == "header") l.HasHeader = value == "1";
        else if (key == "date") ok = col(l.DateCol);
        else if (key == "desc") ok = col(l.DescCol);
        else if (key == "amount") ok = col(l.AmountCol);
        else if (key == "debit") ok = col(l.DebitCol);
        else if (key == "credit") ok = col(l.CreditCol);
        else if (key == "check") ok = col(l.CheckCol);
        else if (key == "sign") ok = col(l.SignCol);
        else if (key == "skip") {
            ok = AllDigits(value) && value.size() <= 3;
            if (ok) l.Skip = ToInt(value);
        } else if (key == "signwords") {
            // Starts as a failure and turns true on a match, so an unknown word rejects the
            // string.
            ok = false;
            for (auto w : {SignWords::None, SignWords::AfBij, SignWords::DrCr, SignWords::DebitCredit})
                if (value == SignKey(w)) {
                    l.Sign = w;
                    ok = true;
                }
        }
        else if (key == "order") {
            if (value == "iso") l.Order = DateOrder::Iso;
            else if (value == "dmy") l.Order = DateOrder::Dmy;
            else if (value == "ymd") l.Order = DateOrder::Ymd;
            else if (value == "mdy") l.Order = DateOrder::Mdy;
            else ok = false;
        } else if (key == "decimal") {
            ok = value == "." || value == ",";
            if (ok) l.Decimal = value[0];
        }
        if (!ok) return std::nullopt;
        if (end == text.size()) break;
    }
    // Well-formed items can still describe a layout that lacks needed columns.
    if (!l.Complete()) return std::nullopt;
    return l;
}

// Compares where the parts stand in an upper-case pattern: "YYYY-MM-DD" gives Ymd, "DD/MM/YYYY"
// gives Dmy, and whatever fits neither gives Mdy.
DateOrder DateOrderOfPattern(std::string_view p)
{
    const auto m = p.find("MM"), d = p.find("DD"), y = p.find("YY");
    if (y != std::string_view::npos && m != std::string_view::npos && y < m) return DateOrder::Ymd;
    if (d != std::string_view::npos && m != std::string_view::npos && d < m) return DateOrder::Dmy;
    return DateOrder::Mdy;
}

// Tries the unambiguous forms first, so order matters only for dates like "03/12/2026": Dmy reads
// 3 December, Mdy 12 March. Iso falls back to month first here, because a true ISO date has
// already been returned by then.
std::optional<ledger::Day> ParseStatementDate(std::string_view text, DateOrder order)
{
    // "20261203" as OFX and some banks write it.
    if (text.size() == 8 && AllDigits(text))
        return MakeDay(ToInt(text.substr(0, 4)), ToInt(text.substr(4, 2)), ToInt(text.substr(6, 2)));
    // A time after the date ("2026-12-03 14:05" or "2026-12-03T14:05:00") is not needed.
    const auto cut = text.find_first_of(" T");
    // The shortest date, "1/2/26", has six characters, so an earlier space or T cannot be the
    // start of a time.
    if (cut != std::string_view::npos && cut >= 6) text = text.substr(0, cut);
    const auto parts = DateParts(text);
    if (parts.empty()) return std::nullopt;
    // A four-digit first part can only be the year, whatever the layout says.
    if (parts[0].size() == 4) return MakeDay(ToInt(parts[0]), ToInt(parts[1]), ToInt(parts[2]));
    if (parts[2].size() != 2 && parts[2].size() != 4) return std::nullopt;
    const int a = ToInt(parts[0]), b = ToInt(parts[1]), y = ToInt(parts[2]);
    // A dotted date is day-first wherever it is written.
    if (text.find('.') != std::string_view::npos) return MakeDay(y, b, a);
    switch (order) {
    case DateOrder::Dmy: return MakeDay(y, b, a);
    case DateOrder::Ymd: return MakeDay(a, b, y);  // two-digit year first: "26/12/03"
    case DateOrder::Iso:
    case DateOrder::Mdy: break;
    }
    return MakeDay(y, a, b);
}

// Reads an amount whose decimal mark is known; the other of comma and point then counts as
// grouping. With ',' as the mark, "1.234,56" gives units 1234 and frac 56. The whole text must be
// understood: one unexpected character gives nullopt rather than a partial number.
std::optional<ledger::Money> ParseStatementAmount(std::string_view text, char decimal)
{
    const char group = decimal == ',' ? '.' : ',';
    bool negative = false, digits = false, afterPoint = false, signSeen = false;
    std::int64_t units = 0;
    int decimals = 0;
    std::int64_t frac = 0;
    std::size_t i = 0;
    const std::string trimmed = ledger::Trim(text);
    std::string_view s = trimmed;
    // Accounting style: "(12.50)" means minus 12.50.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    for (i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Plain char may be signed, and the currency bytes above 0x7F would then never compare
        // equal.
        const auto u = static_cast<unsigned char>(c);
        if (c >= '0' && c <= '9') {
            digits = true;
            if (afterPoint) {
                // Money holds four decimals. Further zeros are harmless and skipped, but another
                // digit would be lost, so the amount is refused: "1.23450" passes and "1.23456"
                // does not.
                if (decimals >= 4) {
                    if (c != '0') return std::nullopt;
                    continue;
                }
                frac = frac * 10 + (c - '0');
                ++decimals;
            } else {
                if (units > std::numeric_limits<std::int64_t>::max() / 100000) return std::nullopt;
                units = units * 10 + (c - '0');
            }
        } else if (c == decimal) {
            if (afterPoint) return std::nullopt;
            afterPoint = true;
        } else if (c == group || c == ' ' || c == '\'') {
            // Grouping is accepted only before the decimal mark. This is what refuses "1.234,56"
            // when the mark is a point.
            if (afterPoint) return std::nullopt;
        } else if (c == '-' || c == '+') {
            // A sign before the digits, or after them ("12.00-").
            if (signSeen || (digits && i + 1 != s.size())) return std::nullopt;
            signSeen = true;
            if (c == '-') negative = !negative;
        } else if (c == '$' || u == 0x80 /* euro */ || u == 0xA3 /* pound */ || u == 0xA5 /* yen */) {
            // The currency sign must come before the digits; the bytes are Windows-1252, so the
            // text has to be converted before it gets here.
            if (digits) return std::nullopt;
        } else return std::nullopt;
    }
    // Signs, separators or a currency sign alone are not an amount, and neither is an empty field.
    if (!digits) return std::nullopt;
    // Pads the fraction to four places: "12.5" has frac 5 with one decimal and becomes 5000.
    while (decimals < 4) { frac *= 10; ++decimals; }
    ledger::Money m = units * ledger::kMoneyScale + frac;
    // Amounts are kept to the cent, as the editors keep them.
    m = (m + 50) / 100 * 100;
    return negative ? -m : m;
}

// The display form, but ReadRow also splits it at the slash, so the word for money going out must
// stay first.
const char* SignWordsName(SignWords w)
{
    switch (w) {
    case SignWords::AfBij: return "Af/Bij";
    case SignWords::DrCr: return "DR/CR";
    case SignWords::DebitCredit: return "Debit/Credit";
    case SignWords::None: break;
    }
    return "(none)";
}

// A header is a row in which no field reads as a date or as an amount. An empty row passes too, so
// callers that need real headings must also look at the column names.
bool LooksLikeHeader(const CsvTable& table, std::size_t row)
{
    if (row >= table.Rows.size()) return false;
    for (const auto& f : table.Rows[row].Fields) {
        // Both orders are tried, since "25/12/2026" is a date only when read day first and
        // "12/25/2026" only when read month first.
        for (auto order : {DateOrder::Mdy, DateOrder::Dmy}) 
            if (ParseStatementDate(f, order)) return false;
        // Numbers of one or two characters do not count against a header.
        if (!f.empty() && ParseStatementAmount(f, '.') && f.find_first_of("0123456789") != std::string::npos &&
            f.size() > 2)
            return false;
    }
    return true;
}

// A key that is the same for files of the same shape: "header date|description|amount" when there
// are headings, otherwise only the field count, as in "columns 5". Headings are lower-cased, so a
// change of case alone keeps the key.
std::string LayoutSignature(const CsvTable& table)
{
    if (table.Rows.empty()) return "empty";
    const std::size_t row = HeaderRow(table);
    const auto& first = table.Rows[row].Fields;
    if (!LooksLikeHeader(table, row)) return "columns " + std::to_string(first.size());
    std::string sig = "header ";
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i) sig += '|';
        sig += ledger::ToLower(first[i]);
    }
    return sig;
}

namespace {

// The columns a header row names in the usual bank words; incomplete when it does not say enough.
CsvLayout NamedColumns(const CsvTable& table, std::size_t row)
{
    std::vector<std::string> names;
    for (const auto& f : table.Rows[row].Fields) names.push_back(ledger::ToLower(f));
    CsvLayout l;
    l.HasHeader = true;
    // Rows above the header are skipped, so the data starts after the header and not at the top of
    // the file.
    l.Skip = static_cast<int>(row);
    l.DateCol = FindColumn(names, {"date", "posted date", "posting date", "transaction date", "booking date", "value date",
                                   "posted", "datum", "buchungstag", "buchungsdatum", "boekdatum"});
    l.DescCol = FindColumn(names, {"description", "payee", "memo", "name", "details", "narrative", "transaction description",
                                   "naam / omschrijving", "omschrijving", "verwendungszweck", "buchungstext"});
    l.AmountCol = FindColumn(names, {"amount", "transaction amount", "bedrag", "bedrag (eur)", "betrag", "betrag (eur)"});
    // Separate debit and credit columns are looked for only when no single amount column was
    // found.
    if (l.AmountCol < 0) {
        l.DebitCol = FindColumn(names, {"debit", "debits", "withdrawal", "withdrawals", "paid out", "debit amount"});
        l.CreditCol = FindColumn(names, {"credit", "credits", "deposit", "deposits", "paid in", "credit amount"});
    }
    l.CheckCol = FindColumn(names, {"check", "check number", "check no", "check #", "cheque", "cheque number", "number", "num", "ref", "reference", "ref."});
    // A sign column says something only about a single amount column, so it is not looked for
    // otherwise.
    if (l.AmountCol >= 0) l.SignCol = FindColumn(names, {"af bij", "af/bij", "dr/cr", "cr/dr", "debit/credit", "credit/debit"});
    return l;
}

// Limits the search for a header to the first rows, however long the file is.
constexpr std::size_t kHeaderSearchRows = 30;

}  // namespace

// Finds the first row that both looks like a header and names enough columns, so title lines above
// it are passed over. The result 0 also means that none was found, which is why callers test the
// returned row again.
std::size_t HeaderRow(const CsvTable& table)
{
    for (std::size_t r = 0; r < std::min(table.Rows.size(), kHeaderSearchRows); ++r)
        if (LooksLikeHeader(table, r)) {
            auto l = NamedColumns(table, r);
            l.Sign = SignWords::DrCr;  // only the columns count here
            if (l.Complete()) return r;
        }
    return 0;
}

std::optional<CsvLayout> LayoutFromHeader(const CsvTable& table, DateOrder localeOrder)
{
    const std::size_t row = HeaderRow(table);
    if (!LooksLikeHeader(table, row)) return std::nullopt;
    CsvLayout l = NamedColumns(table, row);
    // NamedColumns finds the sign column but not which words it uses. They are read from the data
    // before the completeness test below.
    if (l.SignCol >= 0) l.Sign = GuessSignWords(table, l, l.SignCol);
    if (!l.Complete()) return std::nullopt;
    GuessFormats(l, table, localeOrder);
    return l;
}

// The first recognised word in the column decides; short rows and other values are passed over.
// None means that no known word was found.
SignWords GuessSignWords(const CsvTable& table, const CsvLayout& layout, int col)
{
    if (col < 0) return SignWords::None;
    for (std::size_t r = layout.FirstDataRow(); r < table.Rows.size(); ++r) {
        const auto& f = table.Rows[r].Fields;
        if (static_cast<std::size_t>(col) >= f.size()) continue;
        const std::string v = ledger::ToLower(f[static_cast<std::size_t>(col)]);
        if (v == "af" || v == "bij") return SignWords::AfBij;
        if (v == "dr" || v == "cr") return SignWords::DrCr;
        if (v == "debit" || v == "credit") return SignWords::DebitCredit;
    }
    return SignWords::None;
}

// Fills in Order and Decimal from the data rows. The date and amount columns and the first data
// row must be set before the call, since they say which cells are looked at.
void GuessFormats(CsvLayout& layout, const CsvTable& table, DateOrder localeOrder)
{
    bool allIso = true, firstOver12 = false, secondOver12 = false, anyDate = false;
    int commaDecimals = 0, dotDecimals = 0;
    // Counts a mark only when it stands third from the end: "12,50" and "1.234,56" speak for a
    // comma, while "1,234" says nothing because its comma may be grouping.
    auto amountText = [&](const std::string& f) {
        const auto n = f.size();
        if (n >= 3 && f[n - 3] == ',' && std::isdigit(static_cast<unsigned char>(f[n - 1]))) ++commaDecimals;
        if (n >= 3 && f[n - 3] == '.' && std::isdigit(static_cast<unsigned char>(f[n - 1]))) ++dotDecimals;
    };
    for (std::size_t r = layout.FirstDataRow(); r < table.Rows.size(); ++r) {
        const auto& f = table.Rows[r].Fields;
        auto at = [&](int c) -> std::string { return c >= 0 && static_cast<std::size_t>(c) < f.size() ? f[static_cast<std::size_t>(c)] : std::string{}; };
        const std::string d = at(layout.DateCol);
        const std::string datePart = d.substr(0, d.find_first_of(" T"));
        const auto parts = DateParts(datePart);
        // Not a date at all (a closing balance line, left out when read) says nothing.
        if (!parts.empty() || (d.size() == 8 && AllDigits(d))) {
            anyDate = true;
            const bool iso = (parts.size() == 3 && parts[0].size() == 4) || (d.size() == 8 && AllDigits(d));
            const bool dotted = datePart.find('.') != std::string::npos;
            // Dotted dates are read day first in any case, so like ISO dates they do not bear on
            // the order.
            if (!iso && !dotted) allIso = false;
            if (!iso && !dotted && parts.size() == 3) {
                // A part above 12 cannot be a month: "25/12/2026" shows day first, "12/25/2026"
                // month first. "03/12/2026" shows neither.
                if (ToInt(parts[0]) > 12) firstOver12 = true;
                if (ToInt(parts[1]) > 12) secondOver12 = true;
            }
        }
        for (int c : {layout.AmountCol, layout.DebitCol, layout.CreditCol}) amountText(at(c));
    }
    // The data decides when it is clear. Without such a date, or when dates contradict each other,
    // the locale's order is used, with Iso replaced by Mdy because the dates at hand are not all
    // ISO.
    if (anyDate && allIso) layout.Order = DateOrder::Iso;
    else if (firstOver12 && !secondOver12) layout.Order = DateOrder::Dmy;
    else if (secondOver12 && !firstOver12) layout.Order = DateOrder::Mdy;
    else layout.Order = localeOrder == DateOrder::Iso ? DateOrder::Mdy : localeOrder;
    // A comma is chosen only when no amount ends in a point and two places; with mixed or no
    // evidence the point stays.
    layout.Decimal = commaDecimals > 0 && dotDecimals == 0 ? ',' : '.';
}

namespace {

const char* OrderText(DateOrder o)
{
    switch (o) {
    case DateOrder::Dmy: return "day/month/year";
    case DateOrder::Ymd: return "year/month/day";
    case DateOrder::Iso:
    case DateOrder::Mdy: break;
    }
    return "month/day/year";
}

// A date whose order the layout decides: not ISO, not eight digits, not dotted.
bool ReadByOrder(std::string_view d)
{
    const std::string datePart(d.substr(0, d.find_first_of(" T")));
    const auto parts = DateParts(datePart);
    return parts.size() == 3 && parts[0].size() != 4 && datePart.find('.') == std::string::npos;
}

// One data row as a line, or the reason it cannot be read.
StatementLine ReadRow(const CsvRow& row, const CsvLayout& layout, int need)
{
    StatementLine line;
    line.LineNo = row.LineNo;
    // need is one more than the highest column in use, so past this test each column of the layout
    // can be indexed directly.
    if (static_cast<int>(row.Fields.size()) < need) {
        line.Unreadable = std::to_string(row.Fields.size()) + " fields where " + std::to_string(need) + " are needed";
        return line;
    }
    auto at = [&](int c) -> const std::string& {
        // The lambda returns a reference, so a column of -1 needs an empty string that outlives
        // the call.
        static const std::string none;
        return c >= 0 ? row.Fields[static_cast<std::size_t>(c)] : none;
    };
    // Filled in before the date and amount are tried, so that an unreadable line can still show
    // what it was about.
    line.Description = ledger::CleanText(at(layout.DescCol));
    line.CheckNo = ledger::CleanText(at(layout.CheckCol));
    auto date = ParseStatementDate(at(layout.DateCol), layout.Order);
    if (!date) {
        line.Unreadable = "the date \"" + ledger::CleanText(at(layout.DateCol)) + "\" cannot be read";
        return line;
    }
    line.Date = *date;
    auto badAmount = [&](const std::string& text) {
        line.Unreadable = "the amount \"" + ledger::CleanText(text) + "\" cannot be read";
        return line;
    };
    if (layout.AmountCol >= 0) {
        auto a = ParseStatementAmount(at(layout.AmountCol), layout.Decimal);
        if (!a) return badAmount(at(layout.AmountCol));
        line.Amount = *a;
        if (layout.SignCol >= 0) {
            const std::string v = ledger::ToLower(at(layout.SignCol));
            const std::string words = ledger::ToLower(SignWordsName(layout.Sign));
            const auto slash = words.find('/');
            // "af/bij" splits into out "af" and in "bij". The column's word alone sets the
            // direction: "af" with either 12.50 or -12.50 gives -12.50.
            const std::string out = words.substr(0, slash), in = words.substr(slash + 1);
            const ledger::Money size = line.Amount < 0 ? -line.Amount : line.Amount;
            if (v == out) line.Amount = -size;
            else if (v == in) line.Amount = size;
            else {
                line.Unreadable = "the sign \"" + ledger::CleanText(at(layout.SignCol)) + "\" is neither " +
                                  SignWordsName(layout.Sign);
                return line;
            }
        }
        return line;
    }
    ledger::Money amount = 0;
    bool any = false;
    // Debits count as negative and credits as positive whatever sign the cell itself has. If both
    // are filled they are netted: debit 10.00 and credit 4.00 give -6.00.
    for (auto [col, sign] : {std::pair{layout.DebitCol, -1}, std::pair{layout.CreditCol, 1}}) {
        if (col < 0 || at(col).empty()) continue;
        auto a = ParseStatementAmount(at(col), layout.Decimal);
        if (!a) return badAmount(at(col));
        amount += sign * (*a < 0 ? -*a : *a);
        any = true;
    }
    // Both cells empty is different from a written zero, which is a valid amount.
    if (!any) line.Unreadable = "the line has no amount";
    line.Amount = amount;
    return line;
}

}  // namespace

// Reads every data row, keeping unreadable ones between transactions with their reason so that
// they can be reported. Only the unreadable lines at the very end are dropped, and LeftOut counts
// them.
Statement ReadCsvStatement(const CsvTable& table, const CsvLayout& layout)
{
    Statement st;
    const int need = std::max({layout.DateCol, layout.DescCol, layout.AmountCol, layout.DebitCol, layout.CreditCol,
                               layout.CheckCol, layout.SignCol}) + 1;
    bool byOrder = false;
    for (std::size_t r = layout.FirstDataRow(); r < table.Rows.size(); ++r) {
        st.Lines.push_back(ReadRow(table.Rows[r], layout, need));
        // Only rows that could be read count towards byOrder, so a closing line does not affect
        // it.
        if (st.Lines.back().Unreadable.empty() && layout.DateCol >= 0 &&
            static_cast<std::size_t>(layout.DateCol) < table.Rows[r].Fields.size())
            byOrder = byOrder || ReadByOrder(table.Rows[r].Fields[static_cast<std::size_t>(layout.DateCol)]);
    }
    // What follows the last transaction and is not one (a closing balance) is left out.
    const bool anyRead = std::any_of(st.Lines.begin(), st.Lines.end(), [](const StatementLine& l) { return l.Unreadable.empty(); });
    // When no row could be read, nothing is dropped and every reason stays visible. Otherwise a
    // readable line exists, so the loop stops there and back() is never called on an empty list.
    while (anyRead && !st.Lines.back().Unreadable.empty()) {
        st.Lines.pop_back();
        ++st.LeftOut;
    }
    // Set only when at least one date depended on the chosen order; it stays untouched for files
    // whose dates are all ISO, eight-digit or dotted.
    if (byOrder) st.DatesReadAs = OrderText(layout.Order);
    return st;
}

}  // namespace bankimport
