/*
 * Takes one queue through reserving, committing, dropping, growing, clearing and a refused
 * reservation, and checks counts, contents and address on the way.
 */
#include <gtest/gtest.h>

#include "engine/gfx/PaintQueue.h"

namespace {

struct Record {
    int32_t a;
    int32_t b;
};

TEST(PaintQueue, GrowsInStepsCommitsWhatWasReservedAndKeepsItsMemory) {
    PaintQueue<Record> queue;
    Record* first = queue.Reserve(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(queue.Capacity(), 32u);
    EXPECT_EQ(queue.Used(), 0u);  // reserved, not committed
    *first = {1, 2};
    queue.Commit();
    ASSERT_NE(queue.Reserve(31), nullptr);
    EXPECT_EQ(queue.Capacity(), 32u);  // 1 + 31 still fit
    queue.Drop();
    EXPECT_EQ(queue.Used(), 1u);
    // 1 used + 32 wanted = 33 no longer fits in 32, so this call has to grow the memory; the
    // committed record must survive that, which Data()[0].b checks below.
    Record* more = queue.Reserve(32);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(queue.Capacity(), 64u);
    EXPECT_EQ(more[0].a, 0);  // new memory is zeroed
    queue.Commit();
    EXPECT_EQ(queue.Used(), 33u);
    EXPECT_EQ(queue.Data()[0].b, 2);

    const Record* data = queue.Data();
    queue.Clear();
    EXPECT_EQ(queue.Used(), 0u);
    EXPECT_EQ(queue.Capacity(), 64u);
    EXPECT_EQ(queue.Data(), data);  // a new frame reuses the memory
    EXPECT_EQ(queue.Data()[0].a, 0);
    EXPECT_EQ(queue.Reserve(0xFFFFFFFFu), nullptr);  // too large: refused, queue unchanged
    EXPECT_EQ(queue.Capacity(), 64u);
}

}  // namespace
