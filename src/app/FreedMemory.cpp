#include "FreedMemory.h"

#include <malloc.h>

namespace olvarin::freedMemory {

namespace {
// The allocator's own starting threshold, kept from now on.
constexpr int largeBlockBytes = 128 * 1024;
} // namespace

void keepLargeBlocksApart()
{
    ::mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
}

void returnToSystem()
{
    ::malloc_trim(0);
}

} // namespace olvarin::freedMemory
