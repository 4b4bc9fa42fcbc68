#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/fieldinput.h"

namespace grid {

// A pop-up choice list bound to one edit field: its entries (text as Windows-1252 bytes and
// item data, e.g. an account's index in the chart), the
// selected entry, the top visible entry and whether it is shown. The Qt widget paints it
// as a list box; the editors' logic searches and walks it.
class ChoiceList {
public:
    // copyWidth: characters taken when an entry is chosen (list closing, click); keyWidth:
    // characters the navigation keys copy (0 = copyWidth).
    ChoiceList(int field, int copyWidth, int keyWidth = 0)
        : field_(field), copyWidth_(copyWidth), keyWidth_(keyWidth > 0 ? keyWidth : copyWidth)
    {
    }

    int Field() const { return field_; }

    void Clear();
    void Add(std::string text, int data = 0);
    // Keeps the entries in byte order of their texts (a sorted list box).
    void Sort();
    int Count() const { return static_cast<int>(texts_.size()); }
    const std::string& Text(int i) const { return texts_[static_cast<std::size_t>(i)]; }
    int Data(int i) const { return data_[static_cast<std::size_t>(i)]; }
    const std::vector<std::string>& Texts() const { return texts_; }

    int Selected() const { return selected_; }
    // Selects entry i (-1 none); Top follows so that the entry is visible.
    void Select(int i);
    int Top() const { return top_; }
    void SetTop(int i);
    // Entries the list box shows at once.
    void SetPageRows(int n) { pageRows_ = n < 1 ? 1 : n; }

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

    // First entry beginning with text, compared without regard to case, or -1.
    int FindPrefix(std::string_view text) const;
    // The first `width` characters of entry i (the selected one by default) without
    // trailing blanks; "" when there is none.
    std::string Copy(int width, int i = -2) const;
    std::string SelectedCopy() const { return Copy(copyWidth_); }

    // The list as the entry-box helpers see it, and taking their result back.
    dialogs::ListState State() const;
    void Take(const dialogs::ListState& state);
    // The field's change handler (prefix search, take-back with beep) and the navigation
    // keys, on the field's text.
    dialogs::KeyOutcome FindPrefixFor(dialogs::FieldState& box);
    dialogs::KeyOutcome KeyNav(dialogs::FieldState& box, dialogs::FieldKey key);

private:
    int field_;
    int copyWidth_;
    int keyWidth_;
    std::vector<std::string> texts_;
    std::vector<int> data_;
    int selected_ = -1;
    int top_ = 0;
    int pageRows_ = 6;
    bool visible_ = false;
};

}  // namespace grid
