// The grid engine's mode machine on a list of plain records, with a view that records
// what it is asked to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/gridengine.h"

using namespace grid;

namespace {

// An editor over a vector of one-text records: field f of record r is "r.f".
class ListEditor : public GridEditor {
public:
    std::vector<std::string> records;  // records[0] is record 1
    std::vector<int> drawn;
    std::vector<std::string> log;
    bool refuseSave = false;
    bool answerDelete = true;
    int capacity = 1000;
    int landAt = 0;  // 0: a stored row stays where it was typed
    int report = 0;  // non-zero: what StoredAt answers, whatever happened
    int stored = 0;
    ChoiceList codes{2, 1};

    ListEditor()
    {
        codes.Add("1 - One");
        codes.Add("2 - Two");
        codes.Add("3 - Three");
    }

    int FirstRecord() const override { return 1; }
    int LastRecord() const override { return static_cast<int>(records.size()); }
    RowCells DrawRow(int record) override
    {
        drawn.push_back(record);
        return {{0, record == 0 ? "new" : records[static_cast<std::size_t>(record - 1)]}};
    }
    void LoadFields(int record, FieldTexts& f) override
    {
        for (int i = 1; i <= kFieldCount; ++i) f[static_cast<std::size_t>(i)] = records[static_cast<std::size_t>(record - 1)] + "." + std::to_string(i);
    }
    void NewRowDefaults(int position, FieldTexts& f) override
    {
        log.push_back("defaults " + std::to_string(position));
        for (int i = 1; i <= kFieldCount; ++i) f[static_cast<std::size_t>(i)].clear();
    }
    bool TakesPart(int field) const override { return field != 5; }
    int FieldLeft(int field) const override { return field * 1000; }
    ChoiceList* ListOf(int field) override { return field == 2 ? &codes : nullptr; }
    bool CanStartInsert() override { return LastRecord() < capacity; }
    bool SaveInsert(int position, FieldTexts& f) override
    {
        if (refuseSave) return false;
        // A sorting editor stores the row at landAt instead of where it was typed.
        stored = landAt > 0 ? landAt : position;
        records.insert(records.begin() + stored - 1, "N" + f[1]);
        log.push_back("insert " + std::to_string(position));
        return true;
    }
    int StoredAt(int typedAt) override
    {
        if (report != 0) return report;
        return landAt > 0 ? stored : typedAt;
    }
    bool ContinueInsert() override { return LastRecord() < capacity; }
    bool SaveEdit(int record, int field, FieldTexts& f) override
    {
        if (refuseSave) return false;
        records[static_cast<std::size_t>(record - 1)] = "E" + f[static_cast<std::size_t>(field)];
        if (landAt > 0) {
            const std::string moved = records[static_cast<std::size_t>(record - 1)];
            records.erase(records.begin() + record - 1);
            records.insert(records.begin() + landAt - 1, moved);
            stored = landAt;
        }
        log.push_back("edit " + std::to_string(record) + "/" + std::to_string(field));
        return true;
    }
    void CancelEdit(int record, int field, FieldTexts&) override
    {
        log.push_back("cancel " + std::to_string(record) + "/" + std::to_string(field));
    }
    bool DeleteRecord(int record, FieldTexts&) override
    {
        if (!answerDelete) return false;
        records.erase(records.begin() + record - 1);
        log.push_back("delete " + std::to_string(record));
        return true;
    }
};

class RecordingView : public GridView {
public:
    std::vector<std::string> calls;
    int focusField = 0;
    bool scrollFocused = false;
    int value = 0, maximum = 0;
    std::vector<int> shown;
    bool listShown = false;
    bool listLower = false;

    void RepaintAll() override { calls.push_back("repaint"); }
    void ScrollRows(int delta, int fromRow) override
    {
        calls.push_back("scroll " + std::to_string(delta) + " from " + std::to_string(fromRow));
    }
    void RedrawRow(int row) override { calls.push_back("row " + std::to_string(row)); }
    void ShowFields(int, const std::vector<int>& fields) override { shown = fields; }
    void HideFields() override { shown.clear(); }
    void RefreshFields() override {}
    void FocusField(int field) override
    {
        focusField = field;
        scrollFocused = false;
    }
    void FocusScrollBar() override
    {
        scrollFocused = true;
        focusField = 0;
    }
    void SetScroll(int, int max, int v) override
    {
        maximum = max;
        value = v;
    }
    void ShowPrompt(int) override {}
    void ModeChanged(Mode) override {}
    void ShowList(ChoiceList&, bool lower) override
    {
        listShown = true;
        listLower = lower;
    }
    void HideList(ChoiceList&) override { listShown = false; }
};

class GridEngineTest : public ::testing::Test {
protected:
    ListEditor editor;
    RecordingView view;
    GridEngine engine{editor, view};

    void Records(int n)
    {
        for (int i = 1; i <= n; ++i) editor.records.push_back("R" + std::to_string(i));
    }
    void Start(int n, int remembered = 0)
    {
        Records(n);
        engine.Open(remembered);
        engine.Activate();
        view.calls.clear();
    }
};

TEST_F(GridEngineTest, OpensAtTheRememberedRecordOrTheAppendRow)
{
    struct Case {
        int records, remembered, current;
    } cases[] = {{30, 12, 12}, {30, 30, 30}, {30, 31, 31}, {30, 0, 31}, {30, 99, 31}, {30, -3, 31}};
    for (const auto& c : cases) {
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 0; i < c.records; ++i) e.records.push_back("x");
        g.Open(c.remembered);
        g.Activate();
        EXPECT_EQ(g.CurrentRecord(), c.current) << c.remembered;
        EXPECT_EQ(v.value, c.current);
        EXPECT_EQ(v.maximum, c.records + 1);
        EXPECT_EQ(g.EditMode(), Mode::Browse);
        EXPECT_TRUE(v.scrollFocused);
    }
}

TEST_F(GridEngineTest, EmptyEditorStaysInInsertMode)
{
    Start(0);
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
    EXPECT_EQ(view.focusField, 1);
    engine.ToggleInsert();
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
    engine.PreviousField();  // Esc in the first field
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
    EXPECT_EQ(view.focusField, 1);
}

TEST_F(GridEngineTest, MovesOfOneRowScrollAndLongerMovesRepaint)
{
    Start(40, 20);
    struct Step {
        int to;
        std::string call;
    } steps[] = {{21, "scroll -1 from 0"}, {20, "scroll 1 from 0"}, {34, "repaint"}, {41, "repaint"}, {40, "scroll 1 from 0"},
                 {1, "repaint"}};
    for (const auto& s : steps) {
        view.calls.clear();
        engine.ScrollTo(s.to);
        ASSERT_EQ(view.calls.size(), 1u) << s.to;
        EXPECT_EQ(view.calls[0], s.call) << s.to;
        EXPECT_EQ(engine.CurrentRecord(), s.to);
    }
    // Beyond the ends the move stops at the first record and the append row.
    engine.ScrollTo(engine.CurrentRecord() - 14);
    EXPECT_EQ(engine.CurrentRecord(), 1);
    engine.End();
    EXPECT_EQ(engine.CurrentRecord(), 41);
}

TEST_F(GridEngineTest, RowsAroundTheGapOfAnInsertedRow)
{
    Start(20, 10);
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(engine.RecordAtRow(r), r + 1) << r;
    engine.ToggleInsert();
    EXPECT_EQ(view.calls.at(0), "scroll 1 from 9");  // the gap opens below the row above
    EXPECT_EQ(editor.log.back(), "defaults 10");
    EXPECT_EQ(view.shown, (std::vector<int>{1, 2, 3, 4, 6}));
    for (int r = 0; r < kTopRows; ++r) EXPECT_EQ(engine.RecordAtRow(r), r + 1);
    EXPECT_EQ(engine.RecordAtRow(kTopRows), 0);
    for (int r = kTopRows + 1; r < kRows; ++r) EXPECT_EQ(engine.RecordAtRow(r), r);
    // Walking past the last field stores the row and opens the next gap in front of the
    // same old record.
    for (int i = 0; i < 5; ++i) engine.NextField();
    EXPECT_EQ(editor.log.back(), "defaults 11");
    EXPECT_EQ(editor.records[9], "N");
    EXPECT_EQ(engine.CurrentRecord(), 11);
    EXPECT_EQ(engine.RecordAtRow(kTopRows - 1), 10);
    EXPECT_EQ(engine.RecordAtRow(kTopRows + 1), 11);
    EXPECT_EQ(editor.records[10], "R10");
    EXPECT_EQ(view.maximum, 22);
    EXPECT_EQ(view.focusField, 1);
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
}

// A sorting editor stores a typed row elsewhere: the grid follows it, shows it just above
// the gap of the next row and the next row is typed after it.
TEST_F(GridEngineTest, InsertThatLandsElsewhereMovesTheGridToIt)
{
    struct Case {
        const char* name;
        int typedAt;  // 0: Add (the append row)
        int landAt;
        bool repaint;
    } cases[] = {
        {"before the gap", 15, 4, true},      {"at the gap", 15, 15, false},  {"after the gap", 5, 18, true},
        {"appended, lands first", 0, 1, true}, {"at the end", 3, 21, true},   {"appended in place", 0, 21, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 1; i <= 20; ++i) e.records.push_back("R" + std::to_string(i));
        g.Open(c.typedAt);
        g.Activate();
        if (c.typedAt == 0) g.Add();
        else g.ToggleInsert();
        e.landAt = c.landAt;
        g.SetText(1, "x");
        v.calls.clear();
        for (int i = 0; i < 5; ++i) g.NextField();

        ASSERT_EQ(e.records.size(), 21u);
        EXPECT_EQ(e.records[static_cast<std::size_t>(c.landAt - 1)], "Nx");
        EXPECT_EQ(g.EditMode(), Mode::Insert);
        EXPECT_EQ(g.CurrentRecord(), c.landAt + 1);
        EXPECT_EQ(v.value, c.landAt + 1);
        EXPECT_EQ(v.maximum, 22);
        EXPECT_EQ(e.log.back(), "defaults " + std::to_string(c.landAt + 1));
        EXPECT_EQ(v.focusField, 1);
        // The stored record is just above the gap, the records after it below the gap.
        EXPECT_EQ(g.RecordAtRow(kTopRows - 1), c.landAt);
        EXPECT_EQ(g.RecordAtRow(kTopRows), 0);
        EXPECT_EQ(g.RecordAtRow(kTopRows + 1), c.landAt < 21 ? c.landAt + 1 : -1);
        EXPECT_EQ(g.RecordAtRow(0), c.landAt - 8 >= 1 ? c.landAt - 8 : -1);
        // In place the pixels scroll; elsewhere every row is painted again.
        EXPECT_EQ(std::count(v.calls.begin(), v.calls.end(), "repaint") > 0, c.repaint);
        EXPECT_EQ(std::count(v.calls.begin(), v.calls.end(), "scroll -1 from 0"), c.repaint ? 0 : 1);

        // The next row is stored where the engine now says it is typed.
        e.landAt = 0;
        g.SetText(1, "y");
        for (int i = 0; i < 5; ++i) g.NextField();
        EXPECT_EQ(e.log.at(e.log.size() - 2), "insert " + std::to_string(c.landAt + 1));
        EXPECT_EQ(e.records[static_cast<std::size_t>(c.landAt)], "Ny");
        EXPECT_EQ(g.CurrentRecord(), c.landAt + 2);
    }
}

TEST_F(GridEngineTest, EditThatMovesTheRecordShowsItOnTheAnchorRow)
{
    struct Case {
        int clickedRow, landAt, current;
    } cases[] = {{kTopRows + 2, 3, 3}, {kTopRows - 4, 19, 19}, {kTopRows, 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landAt);
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 1; i <= 20; ++i) e.records.push_back("R" + std::to_string(i));
        g.Open(10);
        g.Click(c.clickedRow, 1500);
        const int edited = g.RecordAtCurrentRow();
        e.landAt = c.landAt;
        g.SetText(1, "z");
        g.NextField();
        EXPECT_EQ(g.EditMode(), Mode::Browse);
        EXPECT_EQ(g.CurrentRow(), kTopRows);
        EXPECT_EQ(g.CurrentRecord(), c.current);
        EXPECT_EQ(v.value, c.current);
        EXPECT_EQ(e.records[static_cast<std::size_t>((c.landAt ? c.landAt : edited) - 1)], "Ez");
        EXPECT_TRUE(v.scrollFocused);
    }
}

TEST_F(GridEngineTest, StoredPlaceOutsideTheRangeKeepsTheTypedPlace)
{
    for (int report : {-5, 99}) {
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 1; i <= 20; ++i) e.records.push_back("R" + std::to_string(i));
        g.Open(7);
        g.ToggleInsert();
        e.report = report;
        for (int i = 0; i < 5; ++i) g.NextField();
        EXPECT_EQ(g.CurrentRecord(), 8) << report;
        EXPECT_EQ(g.RecordAtRow(kTopRows - 1), 7) << report;
    }
}

TEST_F(GridEngineTest, AppendingNeedsNoGap)
{
    Start(3);
    engine.Add();
    EXPECT_EQ(engine.CurrentRecord(), 4);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "scroll 1 from 9"), 0);
    for (int i = 0; i < 5; ++i) engine.NextField();
    EXPECT_EQ(editor.records.size(), 4u);
    EXPECT_EQ(engine.CurrentRecord(), 5);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "scroll -1 from 0"), 1);
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "scroll 1 from 9"), 0);
}

TEST_F(GridEngineTest, RefusedSaveKeepsTheEntryOpen)
{
    Start(3);
    engine.Add();
    editor.refuseSave = true;
    for (int i = 0; i < 5; ++i) engine.NextField();
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
    EXPECT_EQ(editor.records.size(), 3u);
    bool refused = false;
    engine.Click(kTopRows - 1, 1500);  // leaves Insert mode, edits record 3 field 1
    EXPECT_EQ(engine.EditMode(), Mode::EditField);
    engine.Close(&refused);
    EXPECT_TRUE(refused);
}

TEST_F(GridEngineTest, EscBeforeTheFirstFieldDropsTheNewRow)
{
    Start(5, 3);
    engine.ToggleInsert();
    engine.NextField();
    engine.PreviousField();
    engine.PreviousField();  // before field 1
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
    EXPECT_EQ(editor.records.size(), 5u);
    EXPECT_EQ(engine.CurrentRecord(), 3);
    EXPECT_TRUE(view.scrollFocused);
}

TEST_F(GridEngineTest, ClickChoosesTheFieldLeftOfThePointer)
{
    struct Case {
        int x, field;
    } cases[] = {{1001, 1}, {2500, 2}, {4999, 4}, {5500, 4}, {6001, 6}, {9000, 6}};
    for (const auto& c : cases) {
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 0; i < 20; ++i) e.records.push_back("R" + std::to_string(i + 1));
        g.Open(10);
        g.Click(kTopRows + 2, c.x);
        EXPECT_EQ(g.EditMode(), Mode::EditField) << c.x;
        EXPECT_EQ(g.CurrentField(), c.field) << c.x;
        EXPECT_EQ(v.shown, std::vector<int>{c.field});
        EXPECT_EQ(g.RecordAtCurrentRow(), 12);
        // Tab saves the one field and returns to browsing.
        g.NextField();
        EXPECT_EQ(e.log.back(), "edit 12/" + std::to_string(c.field));
        EXPECT_EQ(g.EditMode(), Mode::Browse);
        EXPECT_EQ(g.CurrentRow(), kTopRows);
        EXPECT_TRUE(v.scrollFocused);
    }
}

// F2 / Enter on the current row: its first field opens as a click on it would; Enter and
// Tab save each field and open the next one of the record (field 5 takes no part), the
// last returns to browsing; Esc leaves the field unsaved and browses.
TEST_F(GridEngineTest, TheKeyboardEditsTheCurrentRowFieldByField)
{
    struct Case {
        const char* name;
        int steps;        // fields saved with Enter before the last key
        bool escape;      // the last key: Esc, else Enter
        int landAt;       // where the editor moves the edited record (0: stays)
        std::vector<std::string> log;
        Mode mode;
        int field;        // the field open at the end (0: browsing)
    } cases[] = {
        {"through every field", 5, false, 0, {"edit 10/1", "edit 10/2", "edit 10/3", "edit 10/4", "edit 10/6"}, Mode::Browse, 0},
        {"Esc in the third field", 2, true, 0, {"edit 10/1", "edit 10/2", "cancel 10/3"}, Mode::Browse, 0},
        {"Esc at once", 0, true, 0, {"cancel 10/1"}, Mode::Browse, 0},
        {"two fields, still editing", 1, false, 0, {"edit 10/1", "edit 10/2"}, Mode::EditField, 3},
        // A record the editor moves (the chart keeps its order) is followed to its place.
        {"the record moves", 1, false, 15, {"edit 10/1", "edit 15/2"}, Mode::EditField, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListEditor e;
        RecordingView v;
        GridEngine g(e, v);
        for (int i = 1; i <= 20; ++i) e.records.push_back("R" + std::to_string(i));
        g.Open(10);
        g.FocusScrollBar();
        ASSERT_TRUE(g.EditCurrentRow());
        EXPECT_EQ(g.EditMode(), Mode::EditField);
        EXPECT_EQ(v.shown, std::vector<int>{1});
        EXPECT_EQ(v.focusField, 1);
        EXPECT_EQ(g.RecordAtCurrentRow(), 10);
        for (int i = 0; i < c.steps; ++i) {
            if (i == 0) e.landAt = c.landAt;
            else e.landAt = 0;
            g.NextField();
        }
        if (c.escape) g.PreviousField();
        else g.NextField();
        EXPECT_EQ(e.log, c.log);
        EXPECT_EQ(g.EditMode(), c.mode);
        if (c.field) {
            EXPECT_EQ(v.shown, std::vector<int>{c.field});
            EXPECT_EQ(v.focusField, c.field);
            EXPECT_EQ(g.RecordAtCurrentRow(), c.landAt ? c.landAt : 10);
        } else {
            EXPECT_TRUE(v.scrollFocused);
            EXPECT_TRUE(v.shown.empty());
        }
    }
}

// Nothing to edit on the append row or in an editor without fields; a click's edit
// still saves after its one field.
TEST_F(GridEngineTest, TheKeyboardEditNeedsARecordAndAClickStillEditsOneField)
{
    Start(3);  // opens at the append row
    EXPECT_FALSE(engine.EditCurrentRow());
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
    engine.ScrollTo(2);
    ASSERT_TRUE(engine.EditCurrentRow());
    engine.PreviousField();
    engine.Click(kTopRows, 1500);
    engine.NextField();
    EXPECT_EQ(editor.log.back(), "edit 2/1");
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
}

TEST_F(GridEngineTest, ClickLeftOfTheFirstFieldKeepsThePreviousField)
{
    Start(20, 10);
    engine.Click(kTopRows, 3500);
    engine.PreviousField();  // Esc: cancelled
    EXPECT_EQ(editor.log.back(), "cancel 10/3");
    engine.Click(kTopRows, 500);
    EXPECT_EQ(engine.CurrentField(), 3);
}

TEST_F(GridEngineTest, ClicksOutsideTheRecordsOnlyBrowse)
{
    Start(3);  // at the append row: rows 6, 7, 8 hold records 1..3
    for (int row : {9, 12, 15, 3}) {
        engine.Click(row, 1500);
        EXPECT_EQ(engine.EditMode(), Mode::Browse) << row;
        EXPECT_EQ(engine.CurrentRow(), kTopRows);
    }
    engine.Click(6, 1500);
    EXPECT_EQ(engine.EditMode(), Mode::EditField);
    EXPECT_EQ(engine.RecordAtCurrentRow(), 1);
}

TEST_F(GridEngineTest, ScrollingDuringAnEntryLeavesItFirst)
{
    Start(20, 10);
    engine.Click(kTopRows, 1500);
    engine.ScrollTo(11);
    EXPECT_EQ(editor.log.back(), "edit 10/1");  // saved, then moved
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
    EXPECT_EQ(engine.CurrentRecord(), 11);
    engine.ToggleInsert();
    engine.ScrollTo(5);
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
    EXPECT_EQ(editor.records.size(), 20u);  // the new row was dropped
    EXPECT_EQ(engine.CurrentRecord(), 5);
}

TEST_F(GridEngineTest, DeleteOnTheAppendRowTakesTheLastRecord)
{
    Start(3);
    engine.Delete();
    EXPECT_EQ(editor.log.back(), "delete 3");
    EXPECT_EQ(engine.CurrentRecord(), 3);  // now the append row
    EXPECT_EQ(view.maximum, 3);
    editor.answerDelete = false;
    engine.Delete();
    EXPECT_EQ(editor.records.size(), 2u);
    editor.answerDelete = true;
    engine.Delete();
    engine.Delete();
    EXPECT_TRUE(engine.IsEmpty());
    EXPECT_EQ(engine.EditMode(), Mode::Insert);
}

TEST_F(GridEngineTest, CapacityKeepsBrowseMode)
{
    editor.capacity = 4;
    Start(3);
    engine.Add();
    for (int i = 0; i < 5; ++i) engine.NextField();
    EXPECT_EQ(editor.records.size(), 4u);
    EXPECT_EQ(engine.EditMode(), Mode::Browse);  // the last free place is taken
    engine.Add();
    EXPECT_EQ(engine.EditMode(), Mode::Browse);
}

TEST_F(GridEngineTest, ListShowsWithItsFieldAndLeavesItsChoice)
{
    Start(20, 10);
    engine.ToggleInsert();
    engine.NextField();  // field 2 has the list
    EXPECT_TRUE(view.listShown);
    EXPECT_TRUE(view.listLower);  // on the anchor row the list sits below it
    EXPECT_EQ(engine.VisibleList(), &editor.codes);
    editor.codes.Select(2);
    engine.NextField();
    EXPECT_FALSE(view.listShown);
    EXPECT_EQ(engine.Text(2), "3");  // the copy width of the chosen entry
    // On a clicked row below the anchor the list goes above it.
    engine.ToggleInsert();
    engine.Click(12, 2500);
    EXPECT_TRUE(view.listShown);
    EXPECT_FALSE(view.listLower);
}

TEST_F(GridEngineTest, CloseRemembersTheRecordAtTheCurrentRow)
{
    Start(20, 10);
    EXPECT_EQ(engine.Close(), 10);
    engine.End();
    EXPECT_EQ(engine.Close(), 0);
    engine.Click(kTopRows - 1, 1500);  // record 20 being edited: saved on closing
    EXPECT_EQ(engine.Close(), 0);       // the scroll bar still stands on the append row
    EXPECT_EQ(editor.log.back(), "edit 20/1");
    engine.Home();
    engine.ToggleInsert();  // a new row is dropped on closing
    EXPECT_EQ(engine.Close(), 1);
    EXPECT_EQ(editor.records.size(), 20u);
}

// Closing over a new row: one the user typed in is asked about (Yes saves, No drops,
// Cancel keeps the window open on it, a refused save too); one not typed in, and the
// proposed texts of the row after a saved one, are dropped without a word.
struct CloseCase {
    const char* Name;
    bool Typed;             // the user changed a field of the new row
    bool SavedOneFirst;     // a row was saved before, and the next one opened
    UnsavedEntry Answer;
    bool RefuseSave;
    bool Asked;
    bool Refused;           // the window stays open
    std::size_t Records;    // records afterwards (5 before)
    Mode After;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.Name; }

class CloseOverNewRow : public GridEngineTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseOverNewRow, AsksOnlyAboutWhatWasTyped)
{
    const CloseCase& c = GetParam();
    Start(5, 3);
    engine.Add();
    std::size_t before = 5;
    if (c.SavedOneFirst) {
        engine.SetText(1, "first");
        for (int i = 0; i < 5; ++i) engine.NextField();  // saved; the next new row opens
        ASSERT_EQ(engine.EditMode(), Mode::Insert);
        before = 6;
    }
    if (c.Typed) engine.SetText(1, "typed");
    engine.SetText(2, engine.Fields()[2]);  // the same text again is no typing
    editor.refuseSave = c.RefuseSave;
    int asked = 0;
    bool refused = false;
    engine.Close(&refused, [&] {
        ++asked;
        return c.Answer;
    });
    EXPECT_EQ(asked, c.Asked ? 1 : 0);
    EXPECT_EQ(refused, c.Refused);
    EXPECT_EQ(editor.records.size(), before - 5 + c.Records);
    EXPECT_EQ(engine.EditMode(), c.After);
    if (c.Refused) {
        EXPECT_EQ(engine.Fields()[1], "typed");  // the entry is still there
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseOverNewRow,
    ::testing::Values(CloseCase{"YesSaves", true, false, UnsavedEntry::Save, false, true, false, 6, Mode::Browse},
                      CloseCase{"NoDrops", true, false, UnsavedEntry::Drop, false, true, false, 5, Mode::Browse},
                      CloseCase{"CancelStays", true, false, UnsavedEntry::Stay, false, true, true, 5, Mode::Insert},
                      CloseCase{"RefusedSaveStays", true, false, UnsavedEntry::Save, true, true, true, 5, Mode::Insert},
                      CloseCase{"NothingTypedNoQuestion", false, false, UnsavedEntry::Stay, false, false, false, 5,
                                Mode::Browse},
                      CloseCase{"NextRowAfterASaveNoQuestion", false, true, UnsavedEntry::Stay, false, false, false, 5,
                                Mode::Browse},
                      CloseCase{"TypedInTheNextRowAsks", true, true, UnsavedEntry::Save, false, true, false, 6,
                                Mode::Browse}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChoiceListTest, PrefixSearchAndKeys)
{
    ChoiceList l(4, 4);
    for (const char* t : {"101  Petty Cash", "103  Cash in Bank", "1030 Savings", "401  Sales", "601  Rent"}) l.Add(t);
    l.SetVisible(true);
    struct Case {
        std::string typed;
        int selected;
        std::string text;
        bool beep;
    } cases[] = {{"10", 0, "10", false}, {"103", 1, "103", false}, {"1030", 2, "1030", false},
                 {"6", 4, "6", false},   {"7", -1, "", true},      {"40z", -1, "40", true}};
    for (const auto& c : cases) {
        l.Select(-1);
        dialogs::FieldState box{c.typed, static_cast<int>(c.typed.size()), 0};
        const auto out = l.FindPrefixFor(box);
        EXPECT_EQ(out.Beep, c.beep) << c.typed;
        EXPECT_EQ(box.Text, c.text) << c.typed;
        if (!c.beep) {
            EXPECT_EQ(l.Selected(), c.selected) << c.typed;
        }
    }
    dialogs::FieldState box{"103", 3, 0};
    l.FindPrefixFor(box);
    l.KeyNav(box, dialogs::FieldKey::Down);
    EXPECT_EQ(box.Text, "1030");
    EXPECT_EQ(l.Selected(), 2);
    l.KeyNav(box, dialogs::FieldKey::End);
    EXPECT_EQ(box.Text, "601");
    EXPECT_EQ(l.Selected(), 4);
    l.KeyNav(box, dialogs::FieldKey::Home);
    EXPECT_EQ(box.Text, "101");
    EXPECT_EQ(l.Selected(), 0);
}

}  // namespace
