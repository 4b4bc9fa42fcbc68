#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {

// What was worked out for the texts met lately, by text, bounded without ever being
// emptied all at once: new entries go into the current half; once that holds `half`
// entries it becomes the old half (the one before goes), and an entry found in the old
// half moves back into the current one. Texts used over and over (headings, column titles,
// "Page") stay; a text met once goes after twice `half` others. Entries stay where they are
// until their half goes.
template <class Value>
class RecentCache {
public:
    explicit RecentCache(std::size_t half) : half_(half) {}

    Value* Find(const std::string& key)
    {
        if (auto it = current_.find(key); it != current_.end()) return &it->second;
        auto old = previous_.find(key);
        if (old == previous_.end()) return nullptr;
        auto node = previous_.extract(old);
        MakeRoom();
        return &current_.insert(std::move(node)).position->second;
    }

    Value& Insert(const std::string& key, Value value)
    {
        MakeRoom();
        return current_.insert_or_assign(key, std::move(value)).first->second;
    }

    std::size_t Size() const { return current_.size() + previous_.size(); }
    // Counts the halves that went: an entry found before stays where it is while this is
    // at most one more than it was then.
    std::size_t Generation() const { return generation_; }

private:
    void MakeRoom()
    {
        if (current_.size() < half_) return;
        previous_ = std::move(current_);
        current_.clear();
        ++generation_;
    }

    std::size_t half_;
    std::size_t generation_ = 0;
    std::unordered_map<std::string, Value> current_, previous_;
};

}  // namespace platform
