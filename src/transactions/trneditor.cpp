#include "transactions/trneditor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ledger/books.h"
#include "ledger/chart.h"
#include "ledger/day.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/regional.h"
#include "ledger/text.h"

namespace transactions {

using ledger::Money;
using ledger::TransactionRecord;

namespace {

ledger::Day SystemToday()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return ledger::DayFromDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// Field columns: left edge of each box (twips) and where the grid prints it.
constexpr int kFieldLeft[7] = {120, 120, 3360, 4440, 5520, 5520, 6240};

}  // namespace

TrnEditor::TrnEditor(ledger::Ledger& ledger, ledger::Prompter& prompter, TrnScreen& screen)
    : Today(SystemToday), ledger_(ledger), prompter_(prompter), screen_(screen)
{
}

void TrnEditor::Report(const ledger::FileError& e)
{
    prompter_.MsgFn(e.Message(), false, 2);
}

std::optional<TransactionRecord> TrnEditor::Read(int n)
{
    auto r = ledger_.ReadTrn(n);
    if (!r) {
        Report(r.error());
        return std::nullopt;
    }
    return *r;
}

void TrnEditor::UpdateRange()
{
    const int cp = ledger_.CurrentPeriod();
    first_ = ledger_.PeriodFirst(cp);
    last_ = ledger_.PeriodLast(cp);
}

void TrnEditor::FillLists()
{
    CoaLst.Clear();
    DescLst.Clear();
    for (int i = 1; i <= ledger_.AcctCount(); ++i) {
        const auto& a = ledger_.Coa()[static_cast<std::size_t>(i)];
        if (!a.IsEntryAccount()) continue;
        CoaLst.Add(a.AcctNoPadded() + " " + a.Description(), i);
        DescLst.Add(ledger::ToUpper(ledger::TrimLeft(a.Description())), i);
    }
    DescLst.Sort();
}

bool TrnEditor::Open(const std::function<bool()>& payablesRunning)
{
    UpdateRange();
    PostTotal = 0;
    HasYtdEntries = false;
    if (ledger_.TrnCount() > 0 && last_ >= first_) {
        // One block read of the period: the posting total and whether the legend shows.
        auto period = ledger::Books(ledger_).ReadTransactions(first_, last_ - first_ + 1);
        if (!period) {
            Report(period.error());
        } else {
            for (const auto& t : *period) {
                PostTotal += t.Amount();
                if (t.YtdEntry()) HasYtdEntries = true;
            }
        }
    }
    FillLists();
    if (CoaLst.Count() == 0) {
        if (payablesRunning && payablesRunning()) return false;
        ledger::AccountRecord rec;
        rec.SetAcctNo("000!");
        rec.SetDescription("unidentified account");
        rec.SetAcctType(1);
        rec.SetLevel(1);
        rec.SetTitleType(0);
        rec.SetPriorPctSales(0);
        rec.SetBeginBalance(0);
        auto pos = ledger::Chart(ledger_).Add(rec);
        if (!pos) {
            prompter_.MsgFn(ledger::SaveCoaErrorText(pos.error()), false, 2);
            return false;
        }
        FillLists();
    }
    return true;
}

int TrnEditor::FieldLeft(int field) const
{
    return (field >= 0 && field <= 6) ? kFieldLeft[field] : 0;
}

grid::ChoiceList* TrnEditor::ListOf(int field)
{
    if (field == kAcctField) return &CoaLst;
    if (field == kLookupField) return &DescLst;
    return nullptr;
}

grid::RowCells TrnEditor::DrawRow(int record)
{
    TransactionRecord t;
    const bool buffer = record == 0 ||
                        (engine_ && engine_->EditMode() == grid::Mode::EditField && record == engine_->RecordAtCurrentRow());
    if (buffer) {
        t = TrnBuf;
    } else {
        auto r = ledger_.ReadTrn(record);
        if (!r) return {};
        t = *r;
    }
    return {
        {180, t.Description()},
        {3420, t.CheckNo()},
        {4500, ledger::DateText(t.TrnDate())},
        {5580, t.AcctNo()},
        {6300, ledger::FormatAmount(t.Amount())},
        {kYtdMarkX, t.YtdEntry() ? "*" : "  "},
    };
}

void TrnEditor::SelectAccount(const std::string& acct)
{
    // The entry whose number is exactly the account: a prefix match would take "100" for
    // a stored "10", and a stored account that is no entry account must not fall back to
    // the first entry.
    const std::string padded = ledger::PadAcct(acct);
    int found = -1;
    for (int i = 0; i < CoaLst.Count() && found < 0; ++i)
        if (CoaLst.Text(i).compare(0, 4, padded) == 0) found = i;
    CoaLst.Select(found);
}

void TrnEditor::LoadFields(int record, grid::FieldTexts& f)
{
    auto t = Read(record);
    if (!t) return;
    TrnBuf = *t;
    f[kDescField] = TrnBuf.Description();
    f[kCheckField] = TrnBuf.CheckNo();
    f[kDateField] = ledger::DateText(TrnBuf.TrnDate());
    f[kAcctField] = TrnBuf.AcctNo();
    f[kAmountField] = ledger::FormatAmount(TrnBuf.Amount());
    SelectAccount(TrnBuf.AcctNo());
}

void TrnEditor::NewRowDefaults(int position, grid::FieldTexts& f)
{
    if (position > first_) {
        LoadFields(position - 1, f);
        // A new row always gets an entry account: a carried account that is none is not
        // offered again.
        if (CoaLst.Selected() < 0) {
            f[kAcctField] = "";
            CoaLst.Select(CoaLst.Count() > 0 ? 0 : -1);
        }
    } else {
        TrnBuf = TransactionRecord{};
        TrnBuf.SetTrnDate(Today());
        f[kDescField] = " ";
        f[kCheckField] = " ";
        f[kAcctField] = "";
        f[kDateField] = ledger::DateText(Today());
        CoaLst.Select(CoaLst.Count() > 0 ? 0 : -1);
    }
    f[kAmountField] = " ";
    f[kLookupField] = "";
    TrnBuf.SetYtdEntry(false);
}

void TrnEditor::NextRowDefaults(int /*position*/, grid::FieldTexts& f)
{
    // The stored row's description, check number, date and account carry over.
    f[kDateField] = ledger::DateText(TrnBuf.TrnDate());
    f[kAmountField] = "";
    f[kLookupField] = "";
    TrnBuf.SetYtdEntry(false);
    f[kDescField] = ledger::TrimRight(f[kDescField]);
    f[kAcctField] = ledger::TrimRight(f[kAcctField]);
}

bool TrnEditor::CanStartInsert()
{
    if (ledger_.TrnCount() < ledger::kMaxTransactions) return true;
    prompter_.MsgFn("Maximum capacity reached.", false, 0);
    return false;
}

bool TrnEditor::ContinueInsert()
{
    if (ledger_.TrnCount() < ledger::kMaxTransactions) return true;
    prompter_.MsgFn("Maximum capacity reached.", false, 0);
    return false;
}

void TrnEditor::SaveFields(const grid::FieldTexts& f)
{
    TrnBuf.SetDescription(f[kDescField]);
    TrnBuf.SetCheckNo(f[kCheckField]);
    if (auto d = ParseDateText(f[kDateField])) TrnBuf.SetTrnDate(*d);
    TrnBuf.SetAcctNo(f[kAcctField]);
    TrnBuf.SetAmount(ledger::RoundCents(ledger::ParseMoney(f[kAmountField])));
}

bool TrnEditor::SaveInsert(int p, grid::FieldTexts& f)
{
    if (ledger_.TrnCount() >= ledger::kMaxTransactions) {
        prompter_.MsgFn("Maximum capacity reached.", false, 0);
        return false;
    }
    if (RefuseUnreadableDate(f)) return false;
    if (CoaLst.Selected() >= 0) f[kAcctField] = CoaLst.Copy(4);
    DateSegment = 0;
    SaveFields(f);

    // Records p .. TrnCount move up by one and the new record goes into the freed place;
    // the period table grows with them. Records and table reach the disk together, or
    // neither does.
    if (auto s = ledger::Books(ledger_).InsertTransaction(ledger_.CurrentPeriod(), p, TrnBuf); !s) {
        Report(s.error());
        return false;
    }
    PostTotal += TrnBuf.Amount();
    UpdateRange();
    screen_.ShowTotals();
    return true;
}

bool TrnEditor::SaveEdit(int record, int field, grid::FieldTexts& f)
{
    if (field == kDateField && RefuseUnreadableDate(f)) return false;
    if (field == kLookupField) TakeLookupChoice(f);
    if (CoaLst.Selected() >= 0 && (field == kAcctField || field == kLookupField)) f[kAcctField] = CoaLst.Copy(4);
    const TransactionRecord before = TrnBuf;
    SaveFields(f);
    if (auto s = ledger::Books(ledger_).RewriteTransaction(record, TrnBuf); !s) {
        // Not stored: the record and the totals stay as they were.
        Report(s.error());
        TrnBuf = before;
    }
    if (field == kAmountField) PostTotal += TrnBuf.Amount();
    screen_.ShowTotals();
    return true;
}

void TrnEditor::CancelEdit(int /*record*/, int field, grid::FieldTexts& /*f*/)
{
    if (field == kAmountField) PostTotal += TrnBuf.Amount();
    if (LookupShown) {
        LookupShown = false;
        screen_.ShowLookupBox(false);
    }
    screen_.ShowTotals();
}

void TrnEditor::FieldEntered(int field, grid::FieldTexts& /*f*/)
{
    if (field == kDateField) DateSegment = 1;
    if (field == kAmountField && engine_ && engine_->EditMode() == grid::Mode::EditField) {
        // The amount being edited is out of the totals until it is stored again.
        PostTotal -= TrnBuf.Amount();
        ShowCheckTotal();
        CheckTotal -= TrnBuf.Amount();
        screen_.ShowTotals();
    }
}

void TrnEditor::TakeLookupChoice(grid::FieldTexts& f)
{
    if (!LookupShown) return;
    LookupShown = false;
    screen_.ShowLookupBox(false);
    if (DescLst.Selected() >= 0) {
        const int index = DescLst.Data(DescLst.Selected());
        f[kAcctField] = ledger_.Coa()[static_cast<std::size_t>(index)].AcctNo();
        SelectAccount(f[kAcctField]);
    }
}

void TrnEditor::FieldLeaving(int from, int to, grid::FieldTexts& f)
{
    (void)from;
    if (to != kLookupField) TakeLookupChoice(f);
}

bool TrnEditor::DeleteRecord(int p, grid::FieldTexts& /*f*/)
{
    if (!prompter_.MsgFn("Delete this transaction?", true, 0)) return false;
    screen_.SetBusy(true);
    // Records p+1 .. TrnCount move down by one, the freed last record is marked "dEL "
    // and the period table shrinks, all in one change.
    bool ok = true;
    if (auto s = ledger::Books(ledger_).DeleteTransaction(ledger_.CurrentPeriod(), p); !s) {
        Report(s.error());
        ok = false;
    } else {
        PostTotal -= TrnBuf.Amount();
        UpdateRange();
    }
    screen_.SetBusy(false);
    screen_.ShowTotals();
    return ok;
}

void TrnEditor::Moved()
{
    ShowCheckTotal();
    screen_.ShowTotals();
}

void TrnEditor::ShowCheckTotal()
{
    CheckLabel = "Check Total";
    CheckTotal = 0;
    if (!engine_) return;
    const int n = ledger_.TrnCount();
    if (!(first_ <= n && n > 1)) return;
    const int c = engine_->RecordAtCurrentRow();
    const int k = c > last_ ? 1 : 0;
    int i = c - k;
    if (i < first_ || i > last_) return;
    auto t = ledger_.ReadTrn(i);
    if (!t) return;
    // The check number as its five stored characters.
    auto checkOf = [](const TransactionRecord& r) {
        std::string s = r.CheckNo();
        s.resize(5, ' ');
        return s;
    };
    const std::string chk = checkOf(*t);
    ledger::MoneySum total = t->Amount();
    // The unbroken run of records with the same check number around the current one.
    for (int j = i - 1; j >= first_; --j) {
        auto r = ledger_.ReadTrn(j);
        if (!r || checkOf(*r) != chk) break;
        total += r->Amount();
    }
    for (int j = i + 1; j <= last_; ++j) {
        auto r = ledger_.ReadTrn(j);
        if (!r || checkOf(*r) != chk) break;
        total += r->Amount();
    }
    CheckLabel = "Check " + chk;
    CheckTotal = total;
}

bool TrnEditor::ConfirmFarDate(const grid::FieldTexts& f)
{
    const auto day = ParseDateText(f[kDateField]);
    if (!day || f[kDateField] == confirmedDate_) return true;
    // The period's last record other than the one being edited, else the record before
    // the period.
    const int editing = engine_ && engine_->EditMode() == grid::Mode::EditField ? engine_->RecordAtCurrentRow() : 0;
    int reference = last_;
    while (reference >= first_ && reference == editing) --reference;
    if (reference < first_) reference = first_ - 1;
    std::optional<ledger::Day> near;
    if (reference >= 1 && reference <= ledger_.TrnCount() && reference != editing)
        if (auto r = ledger_.ReadTrn(reference)) near = r->TrnDate();
    if (!near && Today) near = Today();
    if (!near || std::abs(static_cast<long long>(*day) - *near) <= 366) return true;
    if (!prompter_.MsgFn("The date " + f[kDateField] + " is more than a year from this period's dates (" +
                             ledger::DateText(*near) + "). Is it right?",
                         true, 2))
        return false;
    confirmedDate_ = f[kDateField];
    return true;
}

bool TrnEditor::RefuseUnreadableDate(const grid::FieldTexts& f)
{
    // A date that cannot be read is never replaced silently by the old one: the entry
    // stays open with the date box to correct.
    if (DateReadable(f)) return false;
    prompter_.Beep();
    if (engine_) engine_->GoToField(kDateField);
    return true;
}

void TrnEditor::CheckNumberPlus(grid::FieldTexts& f)
{
    const std::string& text = f[kCheckField];
    // Only for a new entry, and only over the number the row started with (carried from
    // the record before it). A stored record being edited keeps its number: there "+"
    // only moves on.
    if (!engine_ || engine_->EditMode() != grid::Mode::Insert) return;
    if (text == ledger::TrimRight(TrnBuf.CheckNo()) && ledger::LeadingNumber(text) > 0) f[kCheckField] = ledger::NextNumberText(text);
}

void TrnEditor::AmountEnter(grid::FieldTexts& f)
{
    const std::string& text = f[kAmountField];
    if (text.find_first_not_of(' ') != std::string::npos) return;
    // A balancing amount beyond the Money range cannot be proposed: the box stays blank.
    if (const auto balancing = (-PostTotal).Value()) f[kAmountField] = ledger::PlainAmountText(*balancing);
}

void TrnEditor::ToggleYtd()
{
    TrnBuf.SetYtdEntry(!TrnBuf.YtdEntry());
    if (TrnBuf.YtdEntry() && !HasYtdEntries) {
        HasYtdEntries = true;
        screen_.ShowLegend();
    }
    screen_.RedrawCurrentRow();
}

void TrnEditor::StartLookup(char letter, grid::FieldTexts& f)
{
    f[kLookupField] = std::string(1, letter);
    LookupShown = true;
    DescLst.Select(DescLst.Count() > 0 ? 0 : -1);
    screen_.ShowLookupBox(true);
}

dialogs::KeyOutcome TrnEditor::LookupChanged(dialogs::FieldState& box)
{
    if (box.Text.empty()) return {};
    return DescLst.FindPrefixFor(box);
}

dialogs::KeyOutcome TrnEditor::AccountChanged(dialogs::FieldState& box)
{
    return CoaLst.FindPrefixFor(box);
}

void TrnEditor::ListClicked(grid::ChoiceList& list, int index, grid::FieldTexts& f)
{
    list.Select(index);
    if (&list == &CoaLst)
        f[kAcctField] = CoaLst.Copy(4, index);
    else if (&list == &DescLst)
        f[kLookupField] = DescLst.Copy(17, index);
}

std::optional<ledger::Day> TrnEditor::ParseDateText(const std::string& text) { return dialogs::ReadDateText(text); }

}  // namespace transactions
