#include "ofxstatement.h"

#include <libofx/libofx.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ledger/ansitext.h"
#include "ledger/day.h"
#include "ledger/text.h"
#include "ofxlibrary.h"
#include "ofxscan.h"

namespace bankimport {
namespace {

struct Collected {
    std::vector<StatementLine> Lines;
    int Count = 0;
    bool SawStatement = false;
};

// Banks' OFX text is UTF-8 or Windows-1252; the records hold Windows-1252, cleaned.
std::string ToAnsi(const char* s)
{
    std::string_view v(s);
    return ledger::CleanText(ledger::IsValidUtf8(v) ? ledger::Utf8ToAnsi(v) : std::string(v));
}

int OnTransaction(const struct OfxTransactionData data, void* user)
{
    auto* c = static_cast<Collected*>(user);
    StatementLine line;
    line.LineNo = ++c->Count;
    // An amount no ledger can hold (or not a number at all) makes the line unreadable.
    if (!data.amount_valid || !(std::fabs(data.amount) < 1e14)) line.Unreadable = "no amount";
    else line.Amount = static_cast<ledger::Money>(std::llround(data.amount * 100.0)) * 100;
    if (data.check_number_valid) line.CheckNo = ToAnsi(data.check_number);
    if (data.name_valid) line.Description = ToAnsi(data.name);
    else if (data.memo_valid) line.Description = ToAnsi(data.memo);
    if (data.fi_id_valid) line.FitId = ledger::CleanText(data.fi_id);
    c->Lines.push_back(std::move(line));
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

// libofx reads a file by its name. It is given a private copy of the bytes that were
// checked, so that it parses exactly those (not whatever the name points at by then).
class PrivateCopy {
public:
    explicit PrivateCopy(std::string_view bytes)
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "voze-ofx-XXXXXX").string();
        const int fd = mkstemp(tmpl.data());
        if (fd < 0) return;
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ok = false;
            else done += static_cast<std::size_t>(n);
        }
        if (close(fd) != 0) ok = false;
        path_ = tmpl;
        ok_ = ok;
    }
    ~PrivateCopy()
    {
        if (!path_.empty()) unlink(path_.c_str());
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    bool Ok() const { return ok_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool ok_ = false;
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
    std::string refusal;
    const auto scan = ScanOfx(bytes, refusal);
    if (!scan) return std::unexpected(StatementError(0, refusal, name));

    const auto ofx = OfxReader();
    if (!ofx) return std::unexpected(ofx.error());
    PrivateCopy copy(bytes);
    if (!copy.Ok()) return std::unexpected(ledger::FileError::FromErrno(errno, "a temporary copy of " + name));
    Collected c;
    {
        QuietStderr quiet;
        const OfxLibrary& lib = **ofx;
        lib.Quiet();
        LibofxContextPtr ctx = lib.GetNewContext();
        lib.SetTransactionCb(ctx, OnTransaction, &c);
        lib.SetStatementCb(ctx, OnStatement, &c);
        lib.ProcFile(ctx, copy.Path().c_str(), OFX);
        lib.FreeContext(ctx);
    }
    if (!c.SawStatement && c.Lines.empty())
        return std::unexpected(StatementError(0, "The file holds no bank statement", name));
    if (c.Lines.size() != scan->Transactions.size())
        return std::unexpected(StatementError(0, "The transactions cannot be read", name));

    Statement st;
    // A file that names no account is one statement, like a CSV file's.
    if (!scan->Accounts.empty()) st.Accounts = scan->Accounts;
    for (std::size_t k = 0; k < c.Lines.size(); ++k) {
        auto& line = c.Lines[k];
        const auto& raw = scan->Transactions[k];
        line.Part = std::min(raw.Part, static_cast<int>(st.Accounts.size()) - 1);
        if (line.FitId.empty()) line.FitId = raw.FitId;
        // The calendar date the bank wrote, whatever time and zone follow it.
        if (const auto day = OfxCalendarDate(raw.DatePosted)) line.Date = *day;
        else if (line.Unreadable.empty()) line.Unreadable = "no date";
        if (line.Unreadable.empty() && line.Amount == 0 && line.Description.empty()) line.Unreadable = "no amount";
        st.Lines.push_back(std::move(line));
    }
    return st;
}

}  // namespace bankimport
