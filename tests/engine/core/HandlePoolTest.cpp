/*
 * Checks that a handle pool turns object addresses into small numbers from 1 up and back again,
 * and that a set of four pools gets its tables once. The fixture's tests fill a 256-slot pool and
 * predict the exact handle that Add gives, so their results depend on the order of calls. The
 * tests of whole sets make Init fail on purpose and read the log file afterwards to see which pool
 * was named.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "platform/files/Files.h"

namespace {

// Distinct objects to register: the pool only keeps their addresses.
struct Objects {
    // More elements than the largest pool has slots, 65536. The vector is never resized, so the
    // addresses stay valid for the whole test.
    std::vector<int> storage = std::vector<int>(70000);
    void* operator[](size_t i) { return &storage[i]; }
};

class HandlePoolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pool.Create(256)); }
    HandlePool pool;
    Objects objects;
};

TEST_F(HandlePoolTest, FirstHandleIsOneAndAFreedHandleComesBack) {
    EXPECT_EQ(pool.Add(objects[0]), 1u);
    EXPECT_EQ(pool.Get(1), objects[0]);
    EXPECT_TRUE(pool.Remove(1));
    EXPECT_EQ(pool.Get(1), nullptr);
    EXPECT_EQ(pool.Add(objects[1]), 1u);
    EXPECT_EQ(pool.GetCount(), 1u);
}

TEST_F(HandlePoolTest, HandsOutInCyclicOrder) {
    for (uint32_t i = 1; i <= 3; ++i) ASSERT_EQ(pool.Add(objects[i]), i);
    EXPECT_TRUE(pool.Remove(2));
    EXPECT_EQ(pool.Add(objects[10]), 2u);
    // Handle 3 is still taken, so the search goes on from 2 to 4.
    EXPECT_EQ(pool.Add(objects[11]), 4u);
    // After the last index the search wraps to 1 and skips taken slots.
    for (uint32_t i = 5; i <= 255; ++i) ASSERT_EQ(pool.Add(objects[i + 20]), i);
    // All of 1 to 255 are in use here, so the only free slots are the two opened now, and the one
    // freed last comes back first.
    EXPECT_TRUE(pool.Remove(3));
    EXPECT_TRUE(pool.Remove(200));
    EXPECT_EQ(pool.Add(objects[300]), 200u);  // the freed index is tried first
    EXPECT_EQ(pool.Add(objects[301]), 3u);    // then the search wraps past 255 and 1, 2
}

TEST_F(HandlePoolTest, FullPoolAndBadArgumentsAreRefused) {
    EXPECT_EQ(pool.Add(nullptr), HandlePool::kNoHandle);
    // Index 0 is never handed out, so a capacity of 256 holds 255 objects.
    for (uint32_t i = 1; i <= 255; ++i) ASSERT_EQ(pool.Add(objects[i]), i);
    EXPECT_EQ(pool.GetCount(), 255u);
    EXPECT_EQ(pool.Add(objects[400]), 0xFFFFFFFFu);
    EXPECT_FALSE(pool.Remove(0));
    EXPECT_FALSE(pool.Remove(256));
    EXPECT_TRUE(pool.Remove(7));
    EXPECT_FALSE(pool.Remove(7));  // already empty
    EXPECT_EQ(pool.Get(0), nullptr);
    EXPECT_EQ(pool.Get(256), nullptr);
    EXPECT_EQ(pool.Get(0xFFFFFFFFu), nullptr);
}

TEST(HandlePool, CreateChecksCapacityAndRefusesASecondTable) {
    HandlePool small, large, edge;
    EXPECT_FALSE(small.Create(255));
    EXPECT_FALSE(large.Create(65537));
    EXPECT_EQ(small.Add(&small), HandlePool::kNoHandle);  // no table
    EXPECT_EQ(small.Get(1), nullptr);
    ASSERT_TRUE(edge.Create(65536));
    EXPECT_FALSE(edge.Create(256));
    EXPECT_EQ(edge.GetCapacity(), 65536u);
}

// Binary mode keeps the log's line ends as written. A file that can't be opened gives an empty
// string.
std::string ReadExecutableFolderFile(const std::string& name) {
    std::ifstream in(platform::files::ExecutableFolder() + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HandlePools, InitCreatesTheFourPoolsAndLogsTheFirstFailure) {
    ASSERT_EQ(CreateLog("HandlePoolsTest", 0, false), 1);
    std::string logName = GetLog()->CurrentFileName();
    HandlePools pools;
    ASSERT_TRUE(pools.Init());
    EXPECT_EQ(pools[POOL_TEXTURE].GetCapacity(), 65536u);
    EXPECT_EQ(pools[POOL_SCENE].GetCapacity(), 256u);
    EXPECT_EQ(pools[POOL_XFONT].GetCapacity(), 256u);
    EXPECT_EQ(pools[POOL_SURFACE].GetCapacity(), 256u);
    EXPECT_FALSE(pools.Init());  // the texture pool has its table already

    HandlePools partial;
    // A table made beforehand is what makes Init stop at this pool.
    ASSERT_TRUE(partial[POOL_XFONT].Create(256));
    EXPECT_FALSE(partial.Init());
    EXPECT_EQ(partial[POOL_SURFACE].GetCapacity(), 0u);  // not created after the failure
    // Closes the log before its file is read and deleted. The text checks come last, so they work
    // on a copy in memory.
    ReleaseLog();
    std::string log = ReadExecutableFolderFile(logName);
    std::remove((platform::files::ExecutableFolder() + logName).c_str());
    EXPECT_NE(log.find("] ERROR: POOL_TEXTURE.\n\r"), std::string::npos) << log;
    EXPECT_NE(log.find("] ERROR: POOL_XFONT.\n\r"), std::string::npos) << log;
    // The second Init stopped at the texture pool, so the scene pool, which also had its table,
    // was not reported.
    EXPECT_EQ(log.find("POOL_SCENE"), std::string::npos) << log;
}

TEST(HandlePools, TheProcessSetIsOne) {
    EXPECT_EQ(&GetHandlePools(), &GetHandlePools());
    ASSERT_TRUE(InitHandlePools());
    EXPECT_EQ(GetHandlePools()[POOL_TEXTURE].GetCapacity(), 65536u);
}

}  // namespace
