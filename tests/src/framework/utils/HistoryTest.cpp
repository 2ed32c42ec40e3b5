/*
 * Checks that a full history drops its oldest item and returns it, while pop takes the newest.
 */
#include "framework/utils/History.h"

#include <gtest/gtest.h>

TEST(HistoryTest, BoundedWithPop) {
    History<int> history(10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(history.addItem(i), std::nullopt);
    EXPECT_EQ(history.addItem(11), 1);
    EXPECT_EQ(history.length(), 10);
    EXPECT_EQ(history.firstItem(), 2);
    EXPECT_EQ(history.getItemAt(0), 2);
    EXPECT_EQ(history.getItemAt(9), 11);
    EXPECT_EQ(history.getItemAt(10), std::nullopt);
    EXPECT_EQ(history.getItemAt(-1), std::nullopt);
    EXPECT_EQ(history.pop(), 11);
    EXPECT_EQ(history.length(), 9);

    // Without an argument the limit is one item, and an empty history answers nullopt instead of
    // failing.
    History<int> empty;
    EXPECT_EQ(empty.max(), 1);
    EXPECT_EQ(empty.pop(), std::nullopt);
    EXPECT_EQ(empty.firstItem(), std::nullopt);
}
