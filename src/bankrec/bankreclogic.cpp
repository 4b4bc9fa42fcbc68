/*
 * Runs a bank reconciliation behind its window: the account in use, the worksheet, the record
 * range of the period and the ledger balance text live here as shared state. Opening sets the
 * range and account, after which the lists can be built, since the range starts out empty.
 * Changing the account rebuilds the lists and empties the entered texts, while printing and the
 * figures work from whatever the worksheet and the balance text hold at that moment. Closing
 * writes the worksheet back.
 */
#include "bankrec/bankreclogic.h"

#include "bankrec/checklist.h"
#include "bankrec/recfile.h"
#include "bankrec/recprint.h"
#include "ledger/format.h"
#include "ledger/persistence.h"
#include "ledger/text.h"

namespace bankrec {

BankRecLogic::BankRecLogic(ledger::Ledger& ledger, ledger::Prompter& prompter) : l_(ledger), prompter_(prompter) {}

void BankRecLogic::Tell(const ledger::FileError& e, std::string_view where)
{
    prompter_.MsgFn(ledger::ErrorText(e, where), false, 2);
}

void BankRecLogic::Open()
{
    const int period = l_.CurrentPeriod();
    first_ = l_.PeriodFirst(period);
    last_ = l_.PeriodLast(period);

    const std::string configured = l_.Cfg().BankAccountPadded();
    const int index = l_.FindAccount(configured);
    if (index > 0 && l_.Coa()[static_cast<std::size_t>(index)].IsEntryAccount()) {
        bank_ = configured;
    } else {
        bank_ = "    ";
        // A setting that is already blank is left alone, so the configuration is not saved again
        // at each opening.
        if (ledger::TrimRight(configured) != "") {
            ledger::ConfigRecord cfg = l_.Cfg();
            cfg.SetBankAccount("");
            l_.SetSettings(cfg);
            if (auto s = ledger::SaveCfg(l_); !s) Tell(s.error(), ledger::kCfgFile);
        }
    }

    // The lists come before the worksheet is read, because building them empties the outstanding
    // items that the file is about to supply.
    BuildLists();
    if (auto s = LoadWorksheet(l_.File(ledger::kRecFile), ws_); !s) Tell(s.error(), ledger::kRecFile);
    ws_.MarkOutstandingChecks();
    // Passing the account already in use only fills in the balance text: the call returns before
    // it would blank the descriptions and amounts just loaded.
    CommitBankAccount(bank_);
}

bool BankRecLogic::Close()
{
    if (auto s = SaveWorksheet(l_.File(ledger::kRecFile), ws_); !s) {
        Tell(s.error(), ledger::kRecFile);
        return false;
    }
    return true;
}

void BankRecLogic::BuildLists()
{
    auto items = BuildCheckItems(l_, bank_, first_, last_);
    if (!items) {
        Tell(items.error(), ledger::kTrnFile);
        // After a read error the list is emptied, so items of the previous account do not stay
        // under the new one.
        ws_.SetChecks({});
        return;
    }
    ws_.SetChecks(std::move(*items));
}

bool BankRecLogic::CommitBankAccount(std::string_view typed)
{
    // Only the first four characters count, so "10205" is looked up as "1020".
    const std::string padded = ledger::PadAcct(typed.substr(0, 4));
    if (ledger::TrimRight(padded).empty()) return false;
    const int index = l_.FindAccount(padded);
    if (index <= 0 || !l_.Coa()[static_cast<std::size_t>(index)].IsEntryAccount()) return false;

    if (auto balance = GlBalance(l_, index)) {
        glText_ = ledger::FormatAmount(*balance);
    } else {
        glText_.clear();
        Tell(balance.error(), ledger::kTrnFile);
    }
    // bank_ is kept padded, so this comparison is exact. Retyping the same account refreshes its
    // balance but keeps the entered texts.
    if (padded == bank_) return false;
    for (auto& d : ws_.Descriptions) d = " ";
    for (auto& a : ws_.Amounts) a = " ";
    // Must be set before BuildLists, which reads bank_ to decide which lines to leave out.
    bank_ = padded;
    BuildLists();
    return true;
}

BankRecLogic::PrintOutcome BankRecLogic::Print(ledger::PageDevice& printer)
{
    // The record at the period break also supplies the date for the period-end heading, so without
    // one there is nothing to print.
    const int end = l_.Cfg().PeriodBreak(l_.CurrentPeriod());
    if (end <= 0) return PrintOutcome::Nothing;
    auto last = l_.ReadTrn(end);
    if (!last) {
        Tell(last.error(), ledger::kTrnFile);
        return PrintOutcome::Failed;
    }
    std::vector<std::string> notices;
    if (!ledger::SetupPrinterFont(l_, printer, &notices)) return PrintOutcome::PrinterGone;
    for (const auto& n : notices) prompter_.MsgFn(n, false, 2);
    PrintInput in;
    in.CompanyName = l_.Cfg().CompanyName();
    in.PeriodEnd = ledger::PeriodEndText(*last);
    in.GlText = glText_;
    in.Result = Figures();
    if (auto s = PrintReconciliation(printer, l_.PrinterOffsetX(), l_.PrinterOffsetY(), ws_, in); !s) {
        prompter_.MsgFn(s.error().Message(), false, 2);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

std::string BankRecLogic::BankText() const { return ledger::TrimRight(bank_); }

std::string BankRecLogic::OutstandingText() const { return ledger::FormatAmount(ws_.OutstandingTotal()); }

int BankRecLogic::CheckTopIndex() const
{
    const int count = static_cast<int>(ws_.Checks().size());
    // With 20 items the top index is 12, which shows items 12 to 19; with eight or fewer it is 0.
    return count > 7 ? count - 8 : 0;
}

std::string FocusedBoxText(std::string_view text) { return text.empty() ? std::string(" ") : std::string(text); }

std::string LeftAmountText(std::string_view text)
{
    // Text without a number parses as 0 and so empties the box.
    const ledger::Money v = AmountOfText(text);
    return v == 0 ? std::string{} : ledger::FormatAmount(ledger::RoundCents(v));
}

}  // namespace bankrec
