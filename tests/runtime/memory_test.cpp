/*
 * Checks memory blocks that are named by integer handles: a block is allocated, locked to get its
 * address, unlocked and freed, and bad handles or sizes are refused with zero or null.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs/memory.h"

using namespace comdlg;

TEST(MemoryBlocks, LockGivesAStableZeroFilledAddressUntilFreed)
{
    const HGLOBAL a = GlobalAlloc(124);
    const HGLOBAL b = GlobalAlloc(124);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(GlobalSize(a), 124u);

    auto* p = static_cast<unsigned char*>(GlobalLockBlock(a));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 124; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
    std::memset(p, 0xAB, 124);
    EXPECT_EQ(GlobalUnlockBlock(a), 0) << "unlocked now";

    // Many blocks later, the first one is where it was and holds its bytes.
    for (int i = 0; i < 1000; ++i) GlobalFree(GlobalAlloc(64));
    EXPECT_EQ(GlobalLockBlock(a), p);
    EXPECT_EQ(p[123], 0xAB);
    EXPECT_EQ(GlobalLockBlock(a), p);
    // Locks are counted, so two locks need two unlocks. Zero means no lock is left, which is also
    // the answer for a block that was not locked at all.
    EXPECT_NE(GlobalUnlockBlock(a), 0) << "still locked once";
    EXPECT_EQ(GlobalUnlockBlock(a), 0);
    EXPECT_EQ(GlobalUnlockBlock(a), 0) << "not locked";

    // Freeing answers zero when it worked and the handle itself when it did not.
    EXPECT_EQ(GlobalFree(a), 0);
    EXPECT_EQ(GlobalLockBlock(a), nullptr);
    EXPECT_EQ(GlobalSize(a), 0u);
    EXPECT_EQ(GlobalFree(a), a) << "freeing twice names no block";
    EXPECT_NE(GlobalAlloc(124), a) << "handles are not reused";
    EXPECT_NE(GlobalLockBlock(b), nullptr);
    GlobalUnlockBlock(b);
}

TEST(MemoryBlocks, RefusesWhatItCannotHold)
{
    struct Case { const char* name; HGLOBAL handle; } unknown[] = {{"zero", 0}, {"never given", 0x7FFFFFF0}, {"negative", -4}};
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlobalLockBlock(c.handle), nullptr);
        EXPECT_EQ(GlobalUnlockBlock(c.handle), 0);
        EXPECT_EQ(GlobalSize(c.handle), 0u);
    }
    EXPECT_EQ(GlobalAlloc(kMaxGlobalBlock + 1), 0);
    // -1 becomes the largest size_t, where adding anything to the size would wrap to a small
    // number.
    EXPECT_EQ(GlobalAlloc(static_cast<std::size_t>(-1)), 0);
    const HGLOBAL empty = GlobalAlloc(0);
    ASSERT_NE(empty, 0);
    EXPECT_EQ(GlobalLockBlock(empty), nullptr) << "no memory behind an empty block";
}

TEST(MemoryBlocks, MoveMemoryCopiesOverlappingRanges)
{
    char bytes[] = "abcdefgh";
    // Copying forward byte by byte would reread bytes already written and give "abababah".
    RtlMoveMemory(bytes + 2, bytes, 5);
    EXPECT_STREQ(bytes, "ababcdeh");
    RtlMoveMemory(nullptr, nullptr, 0);
}
