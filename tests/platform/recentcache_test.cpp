#include <gtest/gtest.h>

#include <string>

#include "platform/recentcache.h"

namespace {

using platform::RecentCache;

// Bounded to two halves, and a text used again and again stays however many texts come
// once in between; entries found stay where they were until their half goes.
TEST(RecentCache, KeepsWhatIsUsedAgainAndForgetsTheRest)
{
    RecentCache<int> cache(100);
    cache.Insert("Page", 1);
    for (int i = 0; i < 10000; ++i) {
        cache.Insert("amount " + std::to_string(i), i);
        if (i % 50 == 0) {
            ASSERT_NE(cache.Find("Page"), nullptr) << "after " << i << " others";
        }
        ASSERT_LE(cache.Size(), 200u);
    }
    EXPECT_EQ(*cache.Find("Page"), 1);
    EXPECT_EQ(cache.Find("amount 0"), nullptr);     // met once, long ago
    EXPECT_NE(cache.Find("amount 9999"), nullptr);  // met last
}

TEST(RecentCache, EntriesStayInPlaceForAGeneration)
{
    RecentCache<std::string> cache(4);
    std::string* kept = &cache.Insert("kept", "x");
    const auto generation = cache.Generation();
    for (int i = 0; i < 4; ++i) cache.Insert(std::to_string(i), "y");
    EXPECT_EQ(cache.Generation(), generation + 1);
    EXPECT_EQ(*kept, "x");  // in the old half now, at the same place
    EXPECT_EQ(cache.Find("kept"), kept);  // and moved back into the current half, still there
    EXPECT_EQ(cache.Insert("kept", "z"), "z");
    EXPECT_EQ(*cache.Find("kept"), "z");
}

}  // namespace
