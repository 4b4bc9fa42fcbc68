#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace grid {

// A pop-up choice list bound to one edit field: its entries (text and item data), the
// selected entry, the top visible entry and whether it is shown. The Qt widget paints it
// as a list box; the editors' logic searches and walks it.
class ChoiceList {
public:
    struct Entry {
        std::string Text;  // Windows-1252 bytes, as shown
        int Data = 0;      // item data (e.g. the account's index in the chart)
    };

    ChoiceList(int field, int copyWidth) : field_(field), copyWidth_(copyWidth) {}

    int Field() const { return field_; }
    // How many leading characters of an entry go into the field.
    int CopyWidth() const { return copyWidth_; }

    void Clear();
    void Add(std::string text, int data = 0);
    // Keeps the entries in byte order of their texts (a sorted list box).
    void Sort();
    int Count() const { return static_cast<int>(entries_.size()); }
    const Entry& At(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    const std::vector<Entry>& Entries() const { return entries_; }

    int Selected() const { return selected_; }
    // Selects entry i (-1 none); Top follows so that the entry is visible.
    void Select(int i);
    int Top() const { return top_; }
    void SetTop(int i);
    // Entries the list box shows at once.
    int PageRows() const { return pageRows_; }
    void SetPageRows(int n) { pageRows_ = n < 1 ? 1 : n; }

    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }

    // First entry beginning with text, compared without regard to case, or -1.
    int FindPrefix(std::string_view text) const;
    // The first `width` characters of entry i (the selected one by default) without
    // trailing blanks; "" when there is none.
    std::string Copy(int width, int i = -2) const;
    std::string SelectedCopy() const { return Copy(copyWidth_); }

private:
    int field_;
    int copyWidth_;
    std::vector<Entry> entries_;
    int selected_ = -1;
    int top_ = 0;
    int pageRows_ = 6;
    bool visible_ = false;
};

}  // namespace grid
