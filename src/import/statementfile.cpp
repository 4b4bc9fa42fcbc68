#include "statementfile.h"

#include "boundedread.h"
#include "ofxstatement.h"

namespace bankimport {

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
    // the configured bank account (or the one named for the run), never to one remembered
    // by its layout, which two accounts of one bank share.
    st.St.Accounts = {StatementAccount{"", StatementKind::Bank, "CSV statement"}};
}

}  // namespace bankimport
