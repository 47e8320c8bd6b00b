// The toolkit's lists over the runtime array: order, removal, snapshots, and
// the runtime's fatal errors for indexes outside a list.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fatal_trap.h"
#include "toolkit/rtlist.h"

namespace {

using lmt::test::FatalError;
using lmt::test::FatalTrap;

// Turns each stored pointer into its offset from base, so a list over the array v reads as the
// indexes of the elements it holds.
std::vector<int32_t> items(const RtArray<int32_t*>& list, const int32_t* base) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < lmt::listCount(list); ++i) {
        out.push_back(int32_t(lmt::listAt(list, i) - base));
    }
    return out;
}

// Duplicates are kept: after the appends and insertFront the list is {3, 1, 2, 1}; insertAt 2 puts
// 4 before the old index 2, and insertAt 5, equal to the count, appends 0. Removing 5 then 2 gives
// {3, 1, 2, 1} again, so v[1] is first at 1 and last at 3; removeFirst drops only the first of
// them, while removeAll drops every v[3].
TEST(ListsTest, AppendInsertRemoveAndSearch) {
    int32_t v[5] = {};
    RtArray<int32_t*> list;
    EXPECT_EQ(lmt::listCount(list), 0);
    lmt::listAppend(list, &v[1]);
    lmt::listAppend(list, &v[2]);
    lmt::listAppend(list, &v[1]);
    lmt::listInsertFront(list, &v[3]);
    EXPECT_EQ(items(list, v), (std::vector<int32_t>{3, 1, 2, 1}));
    lmt::listInsertAt(list, 2, &v[4]);
    lmt::listInsertAt(list, 5, &v[0]);
    EXPECT_EQ(items(list, v), (std::vector<int32_t>{3, 1, 4, 2, 1, 0}));
    lmt::listRemoveAt(list, 5);
    lmt::listRemoveAt(list, 2);
    EXPECT_EQ(lmt::listIndexOf(list, &v[1]), 1);
    EXPECT_EQ(lmt::listLastIndexOf(list, &v[1]), 3);
    EXPECT_EQ(lmt::listIndexOf(list, &v[4]), -1);
    EXPECT_TRUE(lmt::listRemoveFirst(list, &v[1]));
    EXPECT_EQ(items(list, v), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_FALSE(lmt::listRemoveFirst(list, &v[4]));
    lmt::listAppend(list, &v[3]);
    lmt::listRemoveAll(list, &v[3]);
    EXPECT_EQ(items(list, v), (std::vector<int32_t>{2, 1}));
    lmt::listClear(list);
    EXPECT_EQ(lmt::listCount(list), 0);
}

// The snapshot keeps both elements after the original is changed, and a snapshot of an empty list
// is empty.
TEST(ListsTest, SnapshotIsIndependent) {
    int32_t v[3] = {};
    RtArray<int32_t*> list;
    lmt::listAppend(list, &v[0]);
    lmt::listAppend(list, &v[1]);
    const RtArray<int32_t*> copy = lmt::listSnapshot(list);
    lmt::listRemoveAt(list, 0);
    lmt::listAppend(list, &v[2]);
    EXPECT_EQ(items(copy, v), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(lmt::listCount(lmt::listSnapshot(RtArray<int32_t*>())), 0);
}

TEST(ListsTest, IndexesOutsideAListAreFatalErrors) {
    FatalTrap trap;
    int32_t v = 0;
    RtArray<int32_t*> list;
    lmt::listAppend(list, &v);
    struct Case {
        const char* what;
        std::function<void()> action;
        int32_t code;
    };
    const Case cases[] = {
        {"element past the end", [&] { (void)lmt::listAt(list, 1); }, 9},
        {"element before the start", [&] { (void)lmt::listAt(list, -2); }, 9},
        {"element of an empty list", [&] { (void)lmt::listAt(RtArray<int32_t*>(), 0); }, 9},
        {"removal past the end", [&] { lmt::listRemoveAt(list, 1); }, 8},
    };
    // Each action must end in a FatalError with the expected code; an action that returns is
    // reported as a failure.
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.what << " must be fatal";
        } catch (const FatalError& e) {
            EXPECT_EQ(e.code, c.code) << c.what;
        }
    }
    // The failing calls leave the single element in place; -1 reaches it, while -2 on this
    // one-element list was fatal.
    EXPECT_EQ(lmt::listCount(list), 1);
    EXPECT_EQ(lmt::listAt(list, -1), &v);  // a negative index counts from the end
}

}  // namespace
