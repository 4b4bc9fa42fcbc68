#include "ofxstatement.h"

#include <libofx/libofx.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "ledger/text.h"
#include "ledger/ansitext.h"
#include "ledger/day.h"

namespace bankimport {
namespace {

struct Collected {
    Statement St;
    int Count = 0;
    bool SawStatement = false;
};

// Banks' OFX text is UTF-8 or Windows-1252; the records hold Windows-1252.
std::string ToAnsi(const char* s)
{
    std::string_view v(s);
    return ledger::IsValidUtf8(v) ? ledger::Utf8ToAnsi(v) : std::string(v);
}

int OnTransaction(const struct OfxTransactionData data, void* user)
{
    auto* c = static_cast<Collected*>(user);
    ++c->Count;
    if (!data.amount_valid || !data.date_posted_valid) return 0;
    StatementLine line;
    line.LineNo = c->Count;
    std::tm tm{};
    const std::time_t t = data.date_posted;
    localtime_r(&t, &tm);
    line.Date = ledger::DayFromDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    // An amount no ledger can hold (or not a number at all) makes the line unreadable.
    if (!(std::fabs(data.amount) < 1e14)) return 0;
    line.Amount = static_cast<ledger::Money>(std::llround(data.amount * 100.0)) * 100;
    if (data.check_number_valid) line.CheckNo = ToAnsi(data.check_number);
    if (data.name_valid) line.Description = ToAnsi(data.name);
    else if (data.memo_valid) line.Description = ToAnsi(data.memo);
    c->St.Lines.push_back(std::move(line));
    return 0;
}

int OnStatement(const struct OfxStatementData, void* user)
{
    static_cast<Collected*>(user)->SawStatement = true;
    return 0;
}

// libofx reports its progress on standard error; the user is told through the
// program's own messages instead.
class QuietStderr {
public:
    QuietStderr()
    {
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

bool LooksLikeOfx(std::string_view bytes)
{
    const std::string head = ledger::ToUpper(bytes.substr(0, std::min<std::size_t>(bytes.size(), 2048)));
    return head.find("OFXHEADER") != std::string::npos || head.find("<OFX>") != std::string::npos;
}

ledger::Result<Statement> ReadOfxStatement(const std::filesystem::path& file, std::string_view bytes)
{
    const std::string name = file.filename().string();
    if (!LooksLikeOfx(bytes)) return std::unexpected(StatementError(0, "The file is not a bank statement", name));
    if (ledger::ToUpper(bytes).find("</OFX>") == std::string::npos)
        return std::unexpected(StatementError(0, "The statement is cut off before its end", name));

    Collected c;
    {
        QuietStderr quiet;
        ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
            ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
        LibofxContextPtr ctx = libofx_get_new_context();
        ofx_set_transaction_cb(ctx, OnTransaction, &c);
        ofx_set_statement_cb(ctx, OnStatement, &c);
        libofx_proc_file(ctx, file.c_str(), OFX);
        libofx_free_context(ctx);
    }
    if (!c.SawStatement && c.St.Lines.empty())
        return std::unexpected(StatementError(0, "The file holds no bank statement", name));
    for (const auto& l : c.St.Lines)
        if (l.Amount == 0 && l.Description.empty())
            return std::unexpected(StatementError(l.LineNo, "The transaction cannot be read", name));
    if (c.St.Lines.size() != static_cast<std::size_t>(c.Count)) {
        const int bad = c.St.Lines.empty() ? 1 : c.St.Lines.back().LineNo + 1;
        return std::unexpected(StatementError(bad, "The transaction has no date or no amount", name));
    }
    return c.St;
}

}  // namespace bankimport
