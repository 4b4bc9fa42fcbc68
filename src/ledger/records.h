#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "day.h"
#include "money.h"

// The three fixed records of the data files. Each keeps its exact byte image, so that
// reserved bytes read from a file are written back unchanged; the accessors decode and
// encode the named fields in place.
namespace ledger {

// "103" -> "103 ": account numbers are compared and sorted in this padded form.
std::string PadAcct(std::string_view acctNo);

class ConfigRecord {
public:
    static constexpr std::size_t kSize = 520;
    static constexpr int kPeriodEntries = 17;  // PeriodBreak(0) .. PeriodBreak(16)

    ConfigRecord();  // numbers 0, text fields blank, reserved bytes zero
    static ConfigRecord Decode(const std::uint8_t* image);
    void Encode(std::uint8_t* image) const;
    const std::array<std::uint8_t, kSize>& Bytes() const { return raw_; }

    // The configuration written for a new data directory.
    static ConfigRecord Defaults();

    std::string CompanyName() const;
    void SetCompanyName(std::string_view s);
    std::int16_t LegacyFontIndex() const;
    void SetLegacyFontIndex(std::int16_t v);
    std::int16_t CurrentPeriod() const;
    void SetCurrentPeriod(std::int16_t v);
    std::int16_t PrinterFontSize() const;
    void SetPrinterFontSize(std::int16_t v);
    bool TrnListNoDescriptions() const;
    void SetTrnListNoDescriptions(bool v);
    bool CoaWithoutBalances() const;
    void SetCoaWithoutBalances(bool v);
    bool PrintZeroBalances() const;
    void SetPrintZeroBalances(bool v);  // stored as 1 / 0
    std::string IncHeading1() const;
    void SetIncHeading1(std::string_view s);
    std::string IncHeading2() const;
    void SetIncHeading2(std::string_view s);
    std::string IncFooter() const;
    void SetIncFooter(std::string_view s);
    std::string BalHeading1() const;
    void SetBalHeading1(std::string_view s);
    std::string BalHeading2() const;
    void SetBalHeading2(std::string_view s);
    std::string BalFooter() const;
    void SetBalFooter(std::string_view s);
    std::string BankAccount() const;        // trailing blanks removed
    std::string BankAccountPadded() const;  // four characters
    void SetBankAccount(std::string_view s);
    // Index 0..16; anything else reads 0 and is not written.
    std::int16_t PeriodBreak(int index) const;
    void SetPeriodBreak(int index, std::int16_t v);
    std::string FontName() const;
    void SetFontName(std::string_view s);

private:
    std::array<std::uint8_t, kSize> raw_{};
};

class AccountRecord {
public:
    static constexpr std::size_t kSize = 67;

    AccountRecord();
    static AccountRecord Decode(const std::uint8_t* image);
    void Encode(std::uint8_t* image) const;
    const std::array<std::uint8_t, kSize>& Bytes() const { return raw_; }

    std::string AcctNo() const;        // trailing blanks removed
    std::string AcctNoPadded() const;  // four characters, the sort key
    void SetAcctNo(std::string_view s);
    Money PriorPctSales() const;
    void SetPriorPctSales(Money v);
    std::string Description() const;
    void SetDescription(std::string_view s);
    std::int16_t AcctType() const;
    void SetAcctType(std::int16_t v);
    std::int16_t Level() const;
    void SetLevel(std::int16_t v);
    std::int16_t TitleType() const;
    void SetTitleType(std::int16_t v);
    Money BeginBalance() const;
    void SetBeginBalance(Money v);

    bool IsEntryAccount() const { return TitleType() == 0; }
    // Byte-wise comparison of the padded numbers.
    int CompareAcctNo(std::string_view padded) const;

private:
    std::array<std::uint8_t, kSize> raw_{};
};

class TransactionRecord {
public:
    static constexpr std::size_t kSize = 52;

    TransactionRecord();
    static TransactionRecord Decode(const std::uint8_t* image);
    void Encode(std::uint8_t* image) const;
    const std::array<std::uint8_t, kSize>& Bytes() const { return raw_; }

    std::string Description() const;
    void SetDescription(std::string_view s);
    std::string CheckNo() const;
    void SetCheckNo(std::string_view s);
    bool IsRecurring() const;  // a ">" anywhere in the check number
    bool YtdEntry() const;
    void SetYtdEntry(bool v);  // -1 / 0
    Day TrnDate() const;
    void SetTrnDate(Day v);
    std::string AcctNo() const;
    std::string AcctNoPadded() const;
    void SetAcctNo(std::string_view s);
    Money Amount() const;
    void SetAmount(Money v);

private:
    std::array<std::uint8_t, kSize> raw_{};
};

// The account number a freed or moved transaction record carries.
inline constexpr std::string_view kDeletedAcct = "dEL ";

// A record's bytes as its file holds them, for the images a change unit writes. The one
// place that turns records into file bytes; ConfigImage is the configuration's.
template <typename R>
void AppendImage(std::string& out, const R& r)
{
    std::uint8_t buf[R::kSize];
    r.Encode(buf);
    out.append(reinterpret_cast<const char*>(buf), R::kSize);
}
template <typename R>
std::string RecordImage(const R& r)
{
    std::string out;
    AppendImage(out, r);
    return out;
}
inline std::string ConfigImage(const ConfigRecord& c) { return RecordImage(c); }

}  // namespace ledger
