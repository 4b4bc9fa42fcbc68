#include "statementfile.h"

#include <cctype>
#include <set>

#include "boundedread.h"
#include "ledger/ansitext.h"
#include "ofxstatement.h"

namespace bankimport {

std::string CsvFileKind(std::string_view fileName)
{
    if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
    // Month names and their short forms in the languages banks export in: a file named
    // for its month is the same kind of file as next month's.
    static const std::set<std::string, std::less<>> months = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec",
        "january", "february", "march", "april", "june", "july", "august", "september", "october", "november",
        "december", "januar", "februar", "maerz", "m\xE4rz", "mai", "juni", "juli", "oktober", "dezember", "okt", "dez",
        "januari", "februari", "maart", "mei", "augustus", "mrt", "q", "h", "w", "kw"};
    std::string kind, word;
    auto endWord = [&] {
        if (!word.empty() && !months.contains(word)) kind += (kind.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : fileName) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || u >= 0x80) word += static_cast<char>(std::tolower(u));
        else endWord();
    }
    endWord();
    return kind;
}

ledger::Result<OpenedStatement> OpenStatementFile(const std::filesystem::path& file, const ImportRules& rules,
                                                  DateOrder localeOrder)
{
    const std::string name = file.filename().string();
    auto bytes = ReadStatementBytes(file);
    if (!bytes) return std::unexpected(bytes.error());
    OpenedStatement out;
    if (LooksLikeOfx(*bytes)) {
        auto st = ReadOfxStatement(file, *bytes);
        if (!st) return std::unexpected(st.error());
        out.St = std::move(*st);
        return out;
    }
    if (bytes->find('\0') != std::string::npos)
        return std::unexpected(StatementError(0, "The file is not a bank statement", name));
    int unterminated = 0;
    out.IsCsv = true;
    out.Table = ParseCsv(*bytes, unterminated);
    if (unterminated > 0)
        return std::unexpected(StatementError(unterminated, "A quoted field is not closed", name));
    if (out.Table.Rows.empty() || out.Table.Rows[HeaderRow(out.Table)].Fields.size() < 2)
        return std::unexpected(StatementError(0, "The file is not a bank statement", name));
    out.Signature = LayoutSignature(out.Table);
    out.FileKind = CsvFileKind(ledger::Utf8ToAnsi(name));
    if (auto it = rules.Layouts.find(out.Signature); it != rules.Layouts.end()) {
        out.Layout = it->second;
        // The bank's account lines above the header may be more or fewer this time.
        if (const auto row = HeaderRow(out.Table); out.Layout->HasHeader && row > 0) out.Layout->Skip = static_cast<int>(row);
    } else {
        out.Layout = LayoutFromHeader(out.Table, localeOrder);
    }
    if (out.Layout) ReadWithLayout(out, *out.Layout);
    return out;
}

void ReadWithLayout(OpenedStatement& st, const CsvLayout& layout)
{
    st.Layout = layout;
    st.St = ReadCsvStatement(st.Table, layout);
    // A CSV file is one statement, and nothing in it names the bank's account: it goes to
    // the configured bank account (or the one named for the run), or to the one chosen for
    // files of its name and layout, never to one remembered by its layout alone, which two
    // accounts of one bank share.
    st.St.Accounts = {StatementAccount{"", StatementKind::Bank, "CSV statement", st.FileKind, st.Signature}};
}

}  // namespace bankimport
