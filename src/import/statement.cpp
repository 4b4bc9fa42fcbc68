/*
 * Words a statement's account and the import's failures for the user. The import's own errors are
 * made with number 0, and the message function relies on that to tell them from errors worded by
 * the ledger.
 */
#include "statement.h"

namespace bankimport {

std::string StatementAccount::Shown() const
{
    if (Id.empty()) {
        const std::string kind = Type.empty() ? "statement" : Type;
        return FileKind.empty() ? kind : kind + " \"" + FileKind + "\"";  // CSV statement "savings"
    }
    std::string digits;
    for (char c : Id)
        if (c >= '0' && c <= '9') digits += c;
    // "021000021/100100" gives "0100". An id of four digits or fewer shows them all, and one
    // without digits is shown whole.
    const std::string last = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits.empty() ? Id : digits;
    std::string kind = Type.empty() ? (Kind == StatementKind::Card ? "credit card" : "account") : Type;
    if (last.empty()) return kind;
    return kind + " ..." + last;
}

ledger::FileError StatementError(int line, const std::string& text, const std::string& fileName)
{
    std::string where = line > 0 ? "line " + std::to_string(line) + " of " + fileName : fileName;
    return ledger::FileError::Make(0, text, std::move(where));
}

std::string ImportErrorText(const ledger::FileError& e)
{
    if (e.Number != 0) return ledger::ErrorText(e);
    std::string text = e.Text;
    if (!e.Where.empty()) text += " in " + e.Where;
    return text + ".";
}

}  // namespace bankimport
