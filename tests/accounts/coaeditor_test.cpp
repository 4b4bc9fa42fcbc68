/*
 * Drives the chart editor through the real grid engine, with a fake view and scripted answers in
 * place of windows. Open writes a ledger, connects editor and engine and activates the grid; the
 * tests then type, move between fields, click and delete as a user would. Results are checked both
 * in the engine's fields and in the files read back from disk, which shows that a change was
 * really stored. Typing, renumbering, refused duplicates, balances and deletion are covered.
 */
#include <gtest/gtest.h>

#include "accounts/coaeditor.h"
#include "ledger/persistence.h"
#include "support/scriptedprompter.h"
#include "support/templedger.h"

using namespace ledger;
using dialogs::FieldState;
using namespace testsupport;
using accounts::CoaEditor;

namespace {

// The screen side of the engine, reduced to what the editor's behaviour shows.
class FakeView : public grid::GridView {
public:
    // Only repaints and focus are recorded. In focus, -1 means nothing was focused yet and 0
    // stands for the scroll bar, since fields count from 1.
    void RepaintAll() override { ++repaints; }
    void ScrollRows(int, int) override {}
    void RedrawRow(int) override {}
    void ShowFields(int, const std::vector<int>&) override {}
    void HideFields() override {}
    void RefreshFields() override {}
    void FocusField(int field) override { focus = field; }
    void FocusScrollBar() override { focus = 0; }
    void SetScroll(int, int, int) override {}
    void ShowPrompt(int) override {}
    void ModeChanged(grid::Mode) override {}
    void ShowList(grid::ChoiceList&, bool) override {}
    void HideList(grid::ChoiceList&) override {}
    int focus = -1;
    int repaints = 0;
};

class CoaEditorTest : public ::testing::Test {
protected:
    // All transactions go into a single period, which is also the current one, so its last record
    // equals their number.
    void Open(const std::vector<AccountRecord>& chart, const std::vector<TransactionRecord>& t = {})
    {
        WriteLedgerFiles(dir.Path(), chart, t, {static_cast<int>(t.size())}, 1);
        Load(l, dir.Path());
        // The editor has to exist before the engine, which is built on it. The refocus hook uses
        // engine, which is still null at this point, so it must not run until the engine has been
        // created below.
        editor = std::make_unique<CoaEditor>(
            l, prompt,
            CoaEditor::Hooks{[this](const std::string& s) { progress.push_back(s); },
                             [this](int f) {
                                 refocused.push_back(f);
                                 view.FocusField(f);
                                 // The fake view raises no focus events, so the engine is told of
                                 // the new field here.
                                 engine->FieldFocused(f);
                             },
                             nullptr, [this](const std::string& m) { fatal.push_back(m); }});
        engine = std::make_unique<grid::GridEngine>(*editor, view);
        engine->Open(0);
        engine->Activate();
    }
    // Types text into the focused field as the window does: the text, then the rule of
    // the field on the change.
    void Type(const std::string& text)
    {
        // The text replaces what the field held instead of being added to it. TextChanged may
        // correct box.Text, so the engine gets the text only after the rule has run; a true result
        // is counted as a beep.
        const int f = engine->CurrentField();
        FieldState box{text, static_cast<int>(text.size()), 0};
        if (editor->TextChanged(f, box)) ++beeps;
        engine->SetText(f, box.Text);
    }
    // Reads the file and not the loaded ledger, so a change kept only in memory would not pass.
    // The numbers come back padded, "050 " for example.
    std::vector<std::string> ChartNumbers()
    {
        std::vector<std::string> out;
        for (const auto& a : ReadChart(dir / "VOZE.COA")) out.push_back(a.AcctNoPadded());
        return out;
    }

    TempDir dir;
    Ledger l;
    ScriptedPrompter prompt;
    FakeView view;
    std::unique_ptr<CoaEditor> editor;
    // Declared after view and editor, so it is destroyed before the two objects it works on.
    std::unique_ptr<grid::GridEngine> engine;
    std::vector<std::string> progress, fatal;
    std::vector<int> refocused;
    int beeps = 0;
};

}  // namespace

TEST_F(CoaEditorTest, TypingANewChartInheritsTypeAndLevel)
{
    // An empty chart opens straight in Insert mode, ready for the first account.
    Open({});
    ASSERT_EQ(engine->EditMode(), grid::Mode::Insert);
    Type("100");
    engine->NextField();
    EXPECT_EQ(engine->Text(2), "1");  // empty type becomes 1 when its box is entered
    Type("2");
    engine->NextField();
    EXPECT_EQ(engine->Text(3), "1");  // blank level becomes 1
    Type("x");
    EXPECT_EQ(engine->Text(3), "0");  // a letter is no level
    Type("3");
    engine->NextField();
    EXPECT_EQ(engine->Text(4), "0");
    Type("6");  // no title type begins with 6
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(engine->Text(4), "");
    Type("1");
    engine->NextField();
    Type("12.345");
    engine->NextField();
    Type("Current Assets");
    engine->NextField();  // past the last field: stored, the next row opens

    ASSERT_EQ(l.AcctCount(), 1);
    const auto& a = l.Coa()[1];
    EXPECT_EQ(a.AcctNoPadded(), "100 ");
    EXPECT_EQ(a.AcctType(), 2);
    EXPECT_EQ(a.Level(), 3);
    EXPECT_EQ(a.TitleType(), 1);
    EXPECT_EQ(a.Description(), "Current Assets");
    EXPECT_EQ(engine->EditMode(), grid::Mode::Insert);
    EXPECT_EQ(engine->Text(1), "");
    EXPECT_EQ(engine->Text(2), "2");  // type and level carry over
    EXPECT_EQ(engine->Text(3), "3");
    EXPECT_EQ(engine->Text(6), "");

    // A duplicate number is refused and refocused with the field emptied.
    Type("100");
    // Six moves lead from the number past the last field, and only then is the row checked and
    // stored.
    for (int i = 0; i < 6; ++i) engine->NextField();
    EXPECT_TRUE(prompt.Saw("Account number already exists."));
    EXPECT_EQ(refocused, (std::vector<int>{1}));
    EXPECT_EQ(engine->CurrentField(), 1);
    EXPECT_EQ(engine->Text(1), "");
    EXPECT_EQ(l.AcctCount(), 1);

    Type("050");
    for (int i = 0; i < 6; ++i) engine->NextField();
    // 050 sorts before 100, so the new account takes index 1. Its type 2 was inherited from the
    // first account and outlived the refusal, which emptied the number.
    EXPECT_EQ(ChartNumbers(), (std::vector<std::string>{"050 ", "100 "}));
    EXPECT_EQ(l.Coa()[1].AcctType(), 2);
}

TEST_F(CoaEditorTest, NumberEditedByClickRenumbersTheTransactions)
{
    Open({Account("100", "Cash"), Account("103", "Checking"), Account("200", "Payables", 2)},
         {Transaction("Dep", "", 46000, "103", 100), Transaction("Dep", "", 46000, "200", -100)});
    // Scrolling to record 2 puts account 103 on row kTopRows, the row that the click then hits.
    engine->ScrollTo(2);
    engine->Click(grid::kTopRows, 130);  // on the number of account 103
    ASSERT_EQ(engine->EditMode(), grid::Mode::EditField);
    ASSERT_EQ(engine->CurrentField(), 1);
    Type("300");
    // A field opened by a click is saved by a single move, and the grid returns to Browse instead
    // of opening the next field.
    engine->NextField();
    EXPECT_EQ(engine->EditMode(), grid::Mode::Browse);
    // 300 sorts after 200, so the account moves from place 2 to place 3, and its transaction on
    // disk takes the new number too.
    EXPECT_EQ(ChartNumbers(), (std::vector<std::string>{"100 ", "200 ", "300 "}));
    EXPECT_EQ(ReadTransactions(dir / "VOZE.TRN")[0].AcctNoPadded(), "300 ");
    EXPECT_EQ(engine->CurrentRecord(), 3);  // the grid follows the account to its place
    EXPECT_EQ(progress.front(), " Updating existing records ... ");

    // Editing the description keeps the other fields as stored.
    engine->Click(grid::kTopRows, 4500);
    ASSERT_EQ(engine->CurrentField(), 6);
    Type("Savings");
    engine->NextField();
    EXPECT_EQ(ReadChart(dir / "VOZE.COA")[2].Description(), "Savings");
    EXPECT_EQ(ReadChart(dir / "VOZE.COA")[2].AcctNoPadded(), "300 ");
}

TEST_F(CoaEditorTest, DuplicateNumberByClickKeepsTheOldNumber)
{
    Open({Account("100", "Cash"), Account("103", "Checking")});
    engine->ScrollTo(2);
    engine->Click(grid::kTopRows, 130);
    Type("100");
    // Unlike a refused new row, which is emptied, an existing account gets its stored number back
    // and stays open for editing.
    engine->NextField();
    EXPECT_EQ(engine->EditMode(), grid::Mode::EditField);
    EXPECT_EQ(engine->Text(1), "103");
    EXPECT_TRUE(prompt.Saw("Account number already exists."));
    EXPECT_EQ(ChartNumbers(), (std::vector<std::string>{"100 ", "103 "}));
}

TEST_F(CoaEditorTest, TotalOnATitleAccount)
{
    Open({Account("100", "Assets", 1, 1, 1), Account("103", "Checking")},
         {Transaction("Dep", "", 46000, "103", 100), Transaction("Dep", "", 46000, "100", -100)});
    // The scripted answer 100 replaces the offered default. That default comes from the padded
    // "103 " and must appear without its blank.
    prompt.Type("100");
    editor->ShowAccountBalance("103 ");
    ASSERT_EQ(prompt.defaults.size(), 1u);
    EXPECT_EQ(prompt.defaults[0], "103");
    // Account 100 is a title, so only the state of the books is reported; the amounts 100 and -100
    // cancel out.
    EXPECT_EQ(prompt.Texts().back(), "Current period is in balance.");
    EXPECT_EQ(prompt.shown.back().Size, 0);
}

TEST_F(CoaEditorTest, DeleteAsksAndRemoves)
{
    Open({Account("100", "Cash"), Account("103", "Checking")});
    // The answer is queued first because Delete asks its question before it returns.
    prompt.AnswerYes();
    engine->ScrollTo(2);
    engine->Delete();
    EXPECT_TRUE(prompt.Saw("Delete this account?\nChecking"));
    EXPECT_EQ(ChartNumbers(), (std::vector<std::string>{"100 "}));
    // The record number stays at 2, which is now one past the only account left.
    EXPECT_EQ(engine->CurrentRecord(), 2);  // the append row
}
