// The test expectation that two readings of the resource counts are the same.
#include "tests/win/support/resource_count.h"

#include <gtest/gtest.h>

void ExpectSameCounts(const ResourceCounts& before, const ResourceCounts& after) {
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.menus, before.menus);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_EQ(after.files, before.files);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.heapBlocks, before.heapBlocks);
    EXPECT_EQ(after.heapBytes, before.heapBytes);
}
