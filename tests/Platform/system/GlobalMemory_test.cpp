/*
 * Checks the global-memory emulation: new blocks are zeroed, locks are counted, a block can be
 * freed only once, and streams over a block read and write inside its fixed size and free it only
 * when asked to.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, BlocksLockUnlockAndFreeOnce) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 6u);
    auto* first = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GlobalLock(block), first) << "a second lock sees the same bytes";
    EXPECT_EQ(first[5], 0) << "new blocks are zeroed";
    // Two locks need two unlocks: the first returns TRUE because one lock remains, and the second
    // returns FALSE once the count reaches zero.
    EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block)) << "not locked at all";
    EXPECT_EQ(GlobalFree(block), nullptr);
    // A second free returns the handle instead of null, which reports failure.
    EXPECT_EQ(GlobalFree(block), block) << "a freed block is unknown";
    EXPECT_EQ(GlobalLock(block), nullptr);
}

TEST(GlobalMemory, StreamsReadAndWriteInsideTheBlock) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(GlobalLock(block), "abcde", 5);
    GlobalUnlock(block);

    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    char bytes[8] = {};
    ULONG count = 0;
    EXPECT_EQ(stream->Read(bytes, 3, &count), S_OK);
    EXPECT_EQ(count, 3u);
    // After reading three bytes the position is 3, so "XY" lands at offsets 3 and 4, giving
    // "abcXY".
    EXPECT_EQ(stream->Write("XY", 2, &count), S_OK) << "writes go on from the read position";
    // The block is 5 bytes and the position is now 5, so the stream refuses to grow it.
    EXPECT_EQ(stream->Write("Z", 1, &count), E_OUTOFMEMORY) << "the block does not grow";
    EXPECT_EQ(stream->Read(bytes + 3, 4, &count), S_FALSE) << "nothing is left";
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(stream->Release(), 0u);
    EXPECT_EQ(std::memcmp(GlobalLock(block), "abcXY", 5), 0) << "the stream left the block alive";
    GlobalUnlock(block);

    // TRUE hands ownership of the block to the stream, so releasing the stream frees it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    EXPECT_EQ(stream->Read(bytes, 8, &count), S_FALSE);
    EXPECT_EQ(std::memcmp(bytes, "abcXY", 5), 0);
    EXPECT_EQ(count, 5u);
    stream->Release();
    EXPECT_EQ(GlobalFree(block), block) << "the stream freed its block";

    // The block is already freed, so the call fails and the out pointer is set to null.
    EXPECT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
}
