#pragma once
#include <string>
#include <vector>

#include "grid/gridengine.h"
#include "transactions/trneditor.h"

// The transaction editor without a window: a grid view and a screen that draw nothing.
// The screen counts what the editor's tests look at (busy, the legend).
namespace trntest {

class NullView : public grid::GridView {
public:
    void RepaintAll() override {}
    void ScrollRows(int, int) override {}
    void RedrawRow(int) override {}
    void ShowFields(int, const std::vector<int>&) override {}
    void HideFields() override {}
    void RefreshFields() override {}
    void FocusField(int) override {}
    void FocusScrollBar() override {}
    void SetScroll(int, int, int) override {}
    void ShowPrompt(int) override {}
    void ModeChanged(grid::Mode) override {}
    void ShowList(grid::ChoiceList&, bool) override {}
    void HideList(grid::ChoiceList&) override {}
};

class NullScreen : public transactions::TrnScreen {
public:
    int busy = 0;
    bool legend = false;
    void ShowTotals() override {}
    void ShowLegend() override { legend = true; }
    void ShowLookupBox(bool) override {}
    void ShowSearching(const std::string&) override {}
    void SetBusy(bool b) override { busy += b ? 1 : -1; }
    void RedrawCurrentRow() override {}
};

}  // namespace trntest
