/*
 * Searches the editor's range of transactions for a text and adds up one account's balances, both
 * as conversations held through the editor's prompter, screen and grid engine. Each command
 * settles which default to offer, asks for its input, then reads the transaction file in blocks
 * and decodes the records one by one. Find pauses at a hit with the grid painted there, while
 * Total sums up to the end of the current period before it shows its result. The busy state is
 * switched off before a hit or a balance is shown.
 */
#include "transactions/trnsearch.h"

#include <algorithm>
#include <vector>

#include "ledger/format.h"
#include "ledger/text.h"
#include "transactions/trneditor.h"

namespace transactions {

using ledger::TransactionRecord;

namespace {

// The texts the boxes would show for the record, in capitals.
bool Contains(const TransactionRecord& t, const std::string& text)
{
    // Each box is tested by itself, so a match cannot run from one into the next. The caller must
    // pass text already in capitals, since only the boxes are converted here.
    const std::string boxes[] = {t.Description(), t.CheckNo(), ledger::DateText(t.TrnDate()), t.AcctNo(),
                                 ledger::FormatAmount(t.Amount())};
    for (const auto& b : boxes)
        if (ledger::ToUpper(b).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

void Find(TrnEditor& editor, std::string& findText)
{
    grid::GridEngine& engine = editor.Engine();
    if (engine.IsEmpty()) return;
    // Insert mode or a field edit is ended before the prompt opens. A field being edited first
    // lends its text as the default, but only when no earlier search text is kept, and it is read
    // before EndEntry closes the edit.
    if (engine.EditMode() == grid::Mode::Insert) {
        engine.ToggleInsert();
    } else if (engine.EditMode() == grid::Mode::EditField) {
        if (ledger::Trim(findText).empty()) findText = ledger::Trim(engine.Text(engine.CurrentField()));
        engine.EndEntry(true);
    }
    findText = editor.Prompt().InputBoxFn("Find any entry containing the text and/or numbers entered below.\n\n\n"
                                          "FIND is not case-sensitive.",
                                          findText, false, 14);
    auto& screen = editor.Screen();
    bool searching = false;
    if (!findText.empty()) {
        const std::string m = "Find: " + findText + " ...";
        const std::string wanted = ledger::ToUpper(findText);
        searching = true;
        screen.SetBusy(true);
        screen.ShowSearching(m);
        const int first = editor.FirstRecord(), last = editor.LastRecord();
        // The period is read in blocks; a record is reported once however many of its
        // boxes hold the text.
        constexpr int kBlock = 1024;
        std::vector<std::uint8_t> buf;
        bool stop = false;
        // With records 1 to 2500 the blocks start at 1, 1025 and 2049, and the last one holds 452
        // records. A range whose last record lies below its first reads nothing.
        for (int start = first; start <= last && !stop; start += kBlock) {
            const int n = std::min(kBlock, last - start + 1);
            buf.resize(static_cast<std::size_t>(n) * TransactionRecord::kSize);
            if (auto s = editor.Data().TrnFile().ReadRecords(start, n, buf.data()); !s) {
                editor.Prompt().MsgFn(s.error().Message(), false, 2);
                break;
            }
            for (int i = 0; i < n && !stop; ++i) {
                const auto t = TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * TransactionRecord::kSize]);
                if (!Contains(t, wanted)) continue;
                screen.SetBusy(false);
                screen.ShowSearching("");
                // start + i turns the place in the block into a record number: i = 3 in the block
                // starting at 1025 is record 1028.
                engine.PaintRows(start + i);
                editor.ShowCheckTotal();
                screen.ShowTotals();
                // Yes goes on with the next record. No clears searching as well as setting stop,
                // which skips the closing part below and so keeps findText as the default for the
                // next Find.
                if (editor.Prompt().MsgFn("Continue searching?", true, 0)) {
                    screen.ShowSearching(m);
                    screen.SetBusy(true);
                } else {
                    searching = false;
                    stop = true;
                }
            }
        }
    }
    if (searching) {
        screen.SetBusy(false);
        editor.Prompt().MsgFn("End of list.", false, 0);
        findText.clear();
        screen.ShowSearching("");
        engine.PaintRows(engine.CurrentRecord());
        editor.ShowCheckTotal();
        screen.ShowTotals();
    }
    engine.FocusScrollBar();
}

void Total(TrnEditor& editor)
{
    grid::GridEngine& engine = editor.Engine();
    ledger::Ledger& l = editor.Data();
    std::string defaultAcct;
    const auto& shown = engine.ShownFields();
    // The account box also counts as shown while the lookup field is the current one. Its text is
    // preferred because it may not be stored yet.
    const bool acctShown = engine.EditMode() != grid::Mode::Browse &&
                           (std::find(shown.begin(), shown.end(), kAcctField) != shown.end() ||
                            engine.CurrentField() == kLookupField);
    if (acctShown) {
        defaultAcct = engine.Text(kAcctField);
    } else {
        // The current row can lie past the last transaction, so it is pulled back: with records 5
        // to 8, record 9 becomes 8. If the last record lies below the first, the range check fails
        // and the default stays empty.
        int c = engine.RecordAtCurrentRow();
        if (c > editor.LastRecord()) c = editor.LastRecord();
        if (c >= editor.FirstRecord() && c >= 1)
            if (auto t = l.ReadTrn(c)) defaultAcct = t->AcctNo();
    }
    defaultAcct = ledger::TrimRight(defaultAcct);
    const std::string a = editor.Prompt().InputBoxFn(
        "Display the Current and YTD balance of the account number entered below.", defaultAcct, false, 4);
    if (!a.empty()) {
        auto& screen = editor.Screen();
        screen.SetBusy(true);
        const int cp = l.CurrentPeriod();
        const int s = l.PeriodFirst(cp), e = l.PeriodLast(cp);
        // Chart and transactions are compared in padded form, so the typed number is padded once
        // here.
        const std::string padded = ledger::PadAcct(a);
        int index = 0;
        // The chart is indexed from 1, which leaves 0 free to mean not found.
        for (int i = 1; i <= l.AcctCount() && index == 0; ++i)
            if (l.Coa()[static_cast<std::size_t>(i)].AcctNoPadded() == padded) index = i;
        if (index > 0) {
            const auto& acct = l.Coa()[static_cast<std::size_t>(index)];
            ledger::MoneySum ytd = acct.BeginBalance(), cur;
            constexpr int kBlock = 1024;
            std::vector<std::uint8_t> buf;
            // Reading starts at record 1 and not at s, because the year-to-date sum needs the
            // earlier periods too.
            for (int start = 1; start <= e; start += kBlock) {
                const int n = std::min(kBlock, e - start + 1);
                buf.resize(static_cast<std::size_t>(n) * TransactionRecord::kSize);
                if (auto st = l.TrnFile().ReadRecords(start, n, buf.data()); !st) {
                    editor.Prompt().MsgFn(st.error().Message(), false, 2);
                    break;
                }
                for (int i = 0; i < n; ++i) {
                    const auto t = TransactionRecord::Decode(&buf[static_cast<std::size_t>(i) * TransactionRecord::kSize]);
                    if (t.AcctNoPadded() != padded) continue;
                    ytd += t.Amount();
                    // With s = 5, record 3 adds to ytd only, and record 6 adds to both unless it
                    // is a year-to-date entry.
                    if (!t.YtdEntry() && start + i >= s) cur += t.Amount();
                }
            }
            screen.SetBusy(false);
            editor.Prompt().MsgFn("Account Number: " + a + "\n" + ledger::Trim(acct.Description()) + "\n\n" +
                                      std::string(10, ' ') + ledger::FormatAmount(cur) + " Current Period\n\n" +
                                      std::string(10, ' ') + ledger::FormatAmount(ytd) + " YTD\n",
                                  false, 1);
        } else {
            screen.SetBusy(false);
            editor.Prompt().MsgFn("Invalid or non-entry account.\n" + a, false, 2);
        }
    }
    // Also reached when the prompt gave back nothing, so the focus is restored either way.
    engine.RestoreFocus();
}

}  // namespace transactions
