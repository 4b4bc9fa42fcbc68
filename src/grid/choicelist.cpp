#include "grid/choicelist.h"

#include <algorithm>

namespace grid {

namespace {
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

void ChoiceList::Clear()
{
    entries_.clear();
    selected_ = -1;
    top_ = 0;
}

void ChoiceList::Add(std::string text, int data)
{
    entries_.push_back(Entry{std::move(text), data});
}

void ChoiceList::Sort()
{
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(a.Text.begin(), a.Text.end(), b.Text.begin(), b.Text.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                            });
    });
}

void ChoiceList::Select(int i)
{
    if (i < -1 || i >= Count()) i = -1;
    selected_ = i;
    if (i >= 0 && (i < top_ || i >= top_ + pageRows_)) SetTop(i);
}

void ChoiceList::SetTop(int i)
{
    top_ = std::clamp(i, 0, std::max(0, Count() - 1));
}

int ChoiceList::FindPrefix(std::string_view text) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& t = entries_[static_cast<std::size_t>(i)].Text;
        if (t.size() < text.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < text.size() && same; ++k) same = Lower(t[k]) == Lower(text[k]);
        if (same) return i;
    }
    return -1;
}

std::string ChoiceList::Copy(int width, int i) const
{
    if (i == -2) i = selected_;
    if (i < 0 || i >= Count()) return {};
    std::string s = entries_[static_cast<std::size_t>(i)].Text.substr(0, static_cast<std::size_t>(std::max(0, width)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace grid
