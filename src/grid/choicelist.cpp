/*
 * Holds the entries of a choice list in two parallel vectors, texts_ and data_, with the selection
 * and top entry as indexes into them. Searching and key handling are left to the dialogs helpers:
 * State() hands them a copy, they change it, and Take() brings the positions back within range.
 */
#include "grid/choicelist.h"

#include <algorithm>
#include <numeric>

#include "ledger/text.h"

namespace grid {

void ChoiceList::Clear()
{
    texts_.clear();
    data_.clear();
    selected_ = -1;
    top_ = 0;
}

void ChoiceList::Add(std::string text, int data)
{
    texts_.push_back(std::move(text));
    data_.push_back(data);
}

void ChoiceList::Sort()
{
    // Sorting a list of indexes lets texts and data be rearranged alike, and equal texts keep the
    // order in which they were added. selected_ and top_ keep their numbers, so sort before
    // selecting.
    std::vector<std::size_t> order(texts_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const auto& x = texts_[a];
        const auto& y = texts_[b];
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char c, char d) {
            // Compared as unsigned, accented letters (bytes above 127) come after the ASCII ones;
            // as signed chars they could come first.
            return static_cast<unsigned char>(c) < static_cast<unsigned char>(d);
        });
    });
    std::vector<std::string> texts;
    std::vector<int> data;
    for (std::size_t i : order) {
        texts.push_back(std::move(texts_[i]));
        data.push_back(data_[i]);
    }
    texts_ = std::move(texts);
    data_ = std::move(data);
}

void ChoiceList::Select(int i)
{
    if (i < -1 || i >= Count()) i = -1;
    selected_ = i;
    // With 6 rows and top 0, selecting entry 5 scrolls nothing, while selecting entry 6 makes it
    // the top one.
    if (i >= 0 && (i < top_ || i >= top_ + pageRows_)) SetTop(i);
}

void ChoiceList::SetTop(int i)
{
    // The inner max gives an empty list a top of 0.
    top_ = std::clamp(i, 0, std::max(0, Count() - 1));
}

int ChoiceList::FindPrefix(std::string_view text) const
{
    return dialogs::FindPrefix(texts_, text);
}

std::string ChoiceList::Copy(int width, int i) const
{
    // -2 means the selected entry; with none selected this becomes -1 and the result is empty.
    if (i == -2) i = selected_;
    if (i < 0 || i >= Count()) return {};
    // Blanks are trimmed after the cut, so a width of 4 turns "AB  CD" into "AB".
    return ledger::TrimRight(texts_[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(std::max(0, width))));
}

dialogs::ListState ChoiceList::State() const
{
    dialogs::ListState s;
    s.Items = texts_;
    s.TopIndex = top_;
    s.Selected = selected_;
    s.Visible = visible_;
    return s;
}

void ChoiceList::Take(const dialogs::ListState& state)
{
    // Only the two positions are taken back; changes to the state's entries or visibility are
    // dropped.
    top_ = std::clamp(state.TopIndex, 0, std::max(0, Count() - 1));
    selected_ = (state.Selected >= 0 && state.Selected < Count()) ? state.Selected : -1;
}

dialogs::KeyOutcome ChoiceList::FindPrefixFor(dialogs::FieldState& box)
{
    auto s = State();
    auto out = dialogs::ListFindPrefix(s, box);
    Take(s);
    return out;
}

dialogs::KeyOutcome ChoiceList::KeyNav(dialogs::FieldState& box, dialogs::FieldKey key)
{
    auto s = State();
    auto out = dialogs::ListKeyNav(box, s, key, keyWidth_);
    Take(s);
    // The box's change handler moves the selection to the entry now in the box.
    if (out.Consumed) FindPrefixFor(box);
    return out;
}

}  // namespace grid
