#include "app/FreedMemory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>

using namespace olvarin;

namespace {

// A block the compiler cannot leave out.
char* touchedBlock(size_t bytes)
{
    auto* block = static_cast<char*>(std::malloc(bytes));
    *static_cast<volatile char*>(block) = 1;
    return block;
}

} // namespace

// A long history's lists are freed at rest: the next large block, smaller
// than the last one freed, still gets a mapping of its own, which its free
// hands back whole.
TEST(FreedMemory, LargeBlocksKeepMappingsOfTheirOwnAfterALargerOneIsFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's";
#endif
    freedMemory::keepLargeBlocksApart();
    std::free(touchedBlock(16 << 20));
    const size_t mappedBefore = ::mallinfo2().hblks;
    char* block = touchedBlock(1 << 20);
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore + 1);
    std::free(block);
    EXPECT_EQ(::mallinfo2().hblks, mappedBefore);
}
