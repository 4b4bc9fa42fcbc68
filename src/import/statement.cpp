#include "statement.h"

namespace bankimport {

ledger::FileError StatementError(int line, const std::string& text, const std::string& fileName)
{
    std::string where = line > 0 ? "line " + std::to_string(line) + " of " + fileName : fileName;
    return ledger::FileError::Make(13, text, std::move(where));
}

}  // namespace bankimport
