#include "statementfile.h"

#include "ledger/fileops.h"
#include "ofxstatement.h"

namespace bankimport {

ledger::Result<OpenedStatement> OpenStatementFile(const std::filesystem::path& file, const ImportRules& rules,
                                                  DateOrder localeOrder)
{
    const std::string name = file.filename().string();
    auto bytes = ledger::fileops::ReadAll(file);
    if (!bytes) {
        auto e = bytes.error();
        e.Where = name;
        return std::unexpected(e);
    }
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
    if (out.Table.Rows.empty() || out.Table.Rows.front().Fields.size() < 2)
        return std::unexpected(StatementError(0, "The file is not a bank statement", name));
    out.Signature = LayoutSignature(out.Table);
    if (auto it = rules.Layouts.find(out.Signature); it != rules.Layouts.end()) out.Layout = it->second;
    else out.Layout = LayoutFromHeader(out.Table, localeOrder);
    if (out.Layout) {
        if (auto s = ReadWithLayout(out, *out.Layout, name); !s) return std::unexpected(s.error());
    }
    return out;
}

ledger::Status ReadWithLayout(OpenedStatement& st, const CsvLayout& layout, const std::string& fileName)
{
    auto read = ReadCsvStatement(st.Table, layout, fileName);
    if (!read) return std::unexpected(read.error());
    st.Layout = layout;
    st.St = std::move(*read);
    return {};
}

}  // namespace bankimport
