/*
 * Builds, loads and saves the fixed-size ledger records by working directly on their raw bytes.
 * For each record a table of byte offsets places the fields, and the getters and setters hand an
 * offset, and for texts a width, to the bytes helpers, so there is no decoded copy that could
 * drift from raw_. A record starts blank from its constructor or is filled by Decode, is changed
 * through the setters and leaves through Encode. Offsets and widths are the file layout, so moving
 * one would misread existing files. A text's width is repeated in constructor, getter and setter,
 * and these must agree.
 */
#include "records.h"

#include <cstring>

#include "bytes.h"

namespace ledger {

using namespace bytes;

// Cuts to four characters first and then fills with blanks, so the result is exactly four long:
// "7" gains three blanks, "10345" becomes "1034" and an empty text gives four blanks. Longer
// numbers that share their first four characters come out equal.
std::string PadAcct(std::string_view acctNo)
{
    std::string s(acctNo.substr(0, 4));
    s.resize(4, ' ');
    return s;
}

// ---- ConfigRecord ---------------------------------------------------------------

namespace cfg {
// Byte offsets into raw_. Bytes 448 and 449, between BankAccount and PeriodBreak, and the 16 bytes
// from 504, after FontName, belong to no field; they survive because Decode and Encode copy the
// whole image. PeriodBreak holds 17 two-byte entries, and 450 + 34 = 484 is where FontName starts,
// so it has no room to grow.
constexpr std::size_t CompanyName = 0, LegacyFontIndex = 32, CurrentPeriod = 34, PrinterFontSize = 36,
                      TrnListNoDescriptions = 38, CoaWithoutBalances = 40, PrintZeroBalances = 42,
                      IncHeading1 = 44, IncHeading2 = 104, IncFooter = 164, BalHeading1 = 244,
                      BalHeading2 = 304, BalFooter = 364, BankAccount = 444, PeriodBreak = 450,
                      FontName = 484;
}

// raw_ begins as zero bytes, which already makes the numbers 0. Text fields need blanks instead,
// so a text field added to the layout needs its own line here.
ConfigRecord::ConfigRecord()
{
    PutText(&raw_[cfg::CompanyName], 32, "");
    PutText(&raw_[cfg::IncHeading1], 60, "");
    PutText(&raw_[cfg::IncHeading2], 60, "");
    PutText(&raw_[cfg::IncFooter], 80, "");
    PutText(&raw_[cfg::BalHeading1], 60, "");
    PutText(&raw_[cfg::BalHeading2], 60, "");
    PutText(&raw_[cfg::BalFooter], 80, "");
    PutText(&raw_[cfg::BankAccount], 4, "");
    PutText(&raw_[cfg::FontName], 20, "");
}

// Overwrites the whole blank record, so image must point to at least kSize readable bytes; no
// length is passed, and field values are taken as they are.
ConfigRecord ConfigRecord::Decode(const std::uint8_t* image)
{
    ConfigRecord r;
    std::memcpy(r.raw_.data(), image, kSize);
    return r;
}
void ConfigRecord::Encode(std::uint8_t* image) const { std::memcpy(image, raw_.data(), kSize); }

// What is not set here keeps the constructor's 0: the three bool flags read false and the 17
// period breaks read 0.
ConfigRecord ConfigRecord::Defaults()
{
    ConfigRecord c;
    c.SetCompanyName("Company Name");
    c.SetIncHeading1("Statment of Income and Expense");
    c.SetIncHeading2("For Period Ending");
    c.SetIncFooter("");
    c.SetBalHeading1("Balance Sheet");
    c.SetBalHeading2("As Of");
    c.SetBalFooter("");
    c.SetBankAccount("103");
    c.SetCurrentPeriod(1);
    c.SetFontName("Arial");
    c.SetLegacyFontIndex(-1);
    c.SetPrinterFontSize(12);
    return c;
}

std::string ConfigRecord::CompanyName() const { return GetText(&raw_[cfg::CompanyName], 32); }
void ConfigRecord::SetCompanyName(std::string_view s) { PutText(&raw_[cfg::CompanyName], 32, s); }
std::int16_t ConfigRecord::LegacyFontIndex() const { return GetI16(&raw_[cfg::LegacyFontIndex]); }
void ConfigRecord::SetLegacyFontIndex(std::int16_t v) { PutI16(&raw_[cfg::LegacyFontIndex], v); }
std::int16_t ConfigRecord::CurrentPeriod() const { return GetI16(&raw_[cfg::CurrentPeriod]); }
void ConfigRecord::SetCurrentPeriod(std::int16_t v) { PutI16(&raw_[cfg::CurrentPeriod], v); }
std::int16_t ConfigRecord::PrinterFontSize() const { return GetI16(&raw_[cfg::PrinterFontSize]); }
void ConfigRecord::SetPrinterFontSize(std::int16_t v) { PutI16(&raw_[cfg::PrinterFontSize], v); }
// Flags are two-byte numbers and a non-zero value reads as true, so -1 and 1 both count as set.
// The setters differ: this flag and the next store -1 for true, PrintZeroBalances stores 1. Keep
// each as it is, since it decides the bytes that reach the file.
bool ConfigRecord::TrnListNoDescriptions() const { return GetI16(&raw_[cfg::TrnListNoDescriptions]) != 0; }
void ConfigRecord::SetTrnListNoDescriptions(bool v) { PutI16(&raw_[cfg::TrnListNoDescriptions], v ? -1 : 0); }
bool ConfigRecord::CoaWithoutBalances() const { return GetI16(&raw_[cfg::CoaWithoutBalances]) != 0; }
void ConfigRecord::SetCoaWithoutBalances(bool v) { PutI16(&raw_[cfg::CoaWithoutBalances], v ? -1 : 0); }
bool ConfigRecord::PrintZeroBalances() const { return GetI16(&raw_[cfg::PrintZeroBalances]) != 0; }
void ConfigRecord::SetPrintZeroBalances(bool v) { PutI16(&raw_[cfg::PrintZeroBalances], v ? 1 : 0); }
std::string ConfigRecord::IncHeading1() const { return GetText(&raw_[cfg::IncHeading1], 60); }
void ConfigRecord::SetIncHeading1(std::string_view s) { PutText(&raw_[cfg::IncHeading1], 60, s); }
std::string ConfigRecord::IncHeading2() const { return GetText(&raw_[cfg::IncHeading2], 60); }
void ConfigRecord::SetIncHeading2(std::string_view s) { PutText(&raw_[cfg::IncHeading2], 60, s); }
std::string ConfigRecord::IncFooter() const { return GetText(&raw_[cfg::IncFooter], 80); }
void ConfigRecord::SetIncFooter(std::string_view s) { PutText(&raw_[cfg::IncFooter], 80, s); }
std::string ConfigRecord::BalHeading1() const { return GetText(&raw_[cfg::BalHeading1], 60); }
void ConfigRecord::SetBalHeading1(std::string_view s) { PutText(&raw_[cfg::BalHeading1], 60, s); }
std::string ConfigRecord::BalHeading2() const { return GetText(&raw_[cfg::BalHeading2], 60); }
void ConfigRecord::SetBalHeading2(std::string_view s) { PutText(&raw_[cfg::BalHeading2], 60, s); }
std::string ConfigRecord::BalFooter() const { return GetText(&raw_[cfg::BalFooter], 80); }
void ConfigRecord::SetBalFooter(std::string_view s) { PutText(&raw_[cfg::BalFooter], 80, s); }
std::string ConfigRecord::BankAccount() const { return GetText(&raw_[cfg::BankAccount], 4); }
std::string ConfigRecord::BankAccountPadded() const { return GetPadded(&raw_[cfg::BankAccount], 4); }
void ConfigRecord::SetBankAccount(std::string_view s) { PutText(&raw_[cfg::BankAccount], 4, s); }
// Entry i sits at 450 + 2 * i, so index 16 is at 482, the last two bytes before FontName. Without
// the check, index 17 would read the start of the font name. The check precedes the cast because a
// negative index would become a huge unsigned offset.
std::int16_t ConfigRecord::PeriodBreak(int index) const
{
    if (index < 0 || index >= kPeriodEntries) return 0;
    return GetI16(&raw_[cfg::PeriodBreak + 2 * static_cast<std::size_t>(index)]);
}
// An index out of range is dropped without telling the caller; written, index 17 would overwrite
// the start of FontName.
void ConfigRecord::SetPeriodBreak(int index, std::int16_t v)
{
    if (index < 0 || index >= kPeriodEntries) return;
    PutI16(&raw_[cfg::PeriodBreak + 2 * static_cast<std::size_t>(index)], v);
}
std::string ConfigRecord::FontName() const { return GetText(&raw_[cfg::FontName], 20); }
void ConfigRecord::SetFontName(std::string_view s) { PutText(&raw_[cfg::FontName], 20, s); }

// ---- AccountRecord --------------------------------------------------------------

namespace acct {
// The fields from AcctType on start at odd offsets, so they must go through the byte helpers and
// not through a pointer to a wider type. BeginBalance ends at byte 52; bytes 53 to 66 have no
// field.
constexpr std::size_t AcctNo = 0, PriorPctSales = 4, Description = 12, AcctType = 39, Level = 41,
                      TitleType = 43, BeginBalance = 45;
}

AccountRecord::AccountRecord()
{
    PutText(&raw_[acct::AcctNo], 4, "");
    PutText(&raw_[acct::Description], 27, "");
}
AccountRecord AccountRecord::Decode(const std::uint8_t* image)
{
    AccountRecord r;
    std::memcpy(r.raw_.data(), image, kSize);
    return r;
}
void AccountRecord::Encode(std::uint8_t* image) const { std::memcpy(image, raw_.data(), kSize); }

std::string AccountRecord::AcctNo() const { return GetText(&raw_[acct::AcctNo], 4); }
std::string AccountRecord::AcctNoPadded() const { return GetPadded(&raw_[acct::AcctNo], 4); }
void AccountRecord::SetAcctNo(std::string_view s) { PutText(&raw_[acct::AcctNo], 4, s); }
Money AccountRecord::PriorPctSales() const { return GetI64(&raw_[acct::PriorPctSales]); }
void AccountRecord::SetPriorPctSales(Money v) { PutI64(&raw_[acct::PriorPctSales], v); }
std::string AccountRecord::Description() const { return GetText(&raw_[acct::Description], 27); }
void AccountRecord::SetDescription(std::string_view s) { PutText(&raw_[acct::Description], 27, s); }
std::int16_t AccountRecord::AcctType() const { return GetI16(&raw_[acct::AcctType]); }
void AccountRecord::SetAcctType(std::int16_t v) { PutI16(&raw_[acct::AcctType], v); }
std::int16_t AccountRecord::Level() const { return GetI16(&raw_[acct::Level]); }
void AccountRecord::SetLevel(std::int16_t v) { PutI16(&raw_[acct::Level], v); }
std::int16_t AccountRecord::TitleType() const { return GetI16(&raw_[acct::TitleType]); }
void AccountRecord::SetTitleType(std::int16_t v) { PutI16(&raw_[acct::TitleType], v); }
Money AccountRecord::BeginBalance() const { return GetI64(&raw_[acct::BeginBalance]); }
void AccountRecord::SetBeginBalance(Money v) { PutI64(&raw_[acct::BeginBalance], v); }
// Only the sign of the result has meaning. The argument is padded here too, so "103" and "103 "
// compare alike. A record holding "103 " sorts before "1030", because a blank (32) is less than
// "0" (48).
int AccountRecord::CompareAcctNo(std::string_view padded) const
{
    return std::memcmp(&raw_[acct::AcctNo], PadAcct(padded).data(), 4);
}

// ---- TransactionRecord ----------------------------------------------------------

namespace trn {
// CheckNo takes bytes 21 to 25, which leaves 26 and 27 without a field before YtdEntry. Amount
// ends at byte 45, and the last six bytes have no field either.
constexpr std::size_t Description = 0, CheckNo = 21, YtdEntry = 28, TrnDate = 30, AcctNo = 34, Amount = 38;
}

TransactionRecord::TransactionRecord()
{
    PutText(&raw_[trn::Description], 21, "");
    PutText(&raw_[trn::CheckNo], 5, "");
    PutText(&raw_[trn::AcctNo], 4, "");
}
TransactionRecord TransactionRecord::Decode(const std::uint8_t* image)
{
    TransactionRecord r;
    std::memcpy(r.raw_.data(), image, kSize);
    return r;
}
void TransactionRecord::Encode(std::uint8_t* image) const { std::memcpy(image, raw_.data(), kSize); }

std::string TransactionRecord::Description() const { return GetText(&raw_[trn::Description], 21); }
void TransactionRecord::SetDescription(std::string_view s) { PutText(&raw_[trn::Description], 21, s); }
std::string TransactionRecord::CheckNo() const { return GetText(&raw_[trn::CheckNo], 5); }
void TransactionRecord::SetCheckNo(std::string_view s) { PutText(&raw_[trn::CheckNo], 5, s); }
// Derived from the text and not stored apart, so SetCheckNo can switch it on or off.
bool TransactionRecord::IsRecurring() const { return CheckNo().find('>') != std::string::npos; }
bool TransactionRecord::YtdEntry() const { return GetI16(&raw_[trn::YtdEntry]) != 0; }
void TransactionRecord::SetYtdEntry(bool v) { PutI16(&raw_[trn::YtdEntry], v ? -1 : 0); }
Day TransactionRecord::TrnDate() const { return GetI32(&raw_[trn::TrnDate]); }
void TransactionRecord::SetTrnDate(Day v) { PutI32(&raw_[trn::TrnDate], v); }
std::string TransactionRecord::AcctNo() const { return GetText(&raw_[trn::AcctNo], 4); }
// Keeps the trailing blank, which a comparison with kDeletedAcct needs: AcctNo would give "dEL"
// and never match it.
std::string TransactionRecord::AcctNoPadded() const { return GetPadded(&raw_[trn::AcctNo], 4); }
void TransactionRecord::SetAcctNo(std::string_view s) { PutText(&raw_[trn::AcctNo], 4, s); }
Money TransactionRecord::Amount() const { return GetI64(&raw_[trn::Amount]); }
void TransactionRecord::SetAmount(Money v) { PutI64(&raw_[trn::Amount], v); }

}  // namespace ledger
