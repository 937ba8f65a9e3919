#pragma once

namespace olvarin::freedMemory {

// Large blocks (a long history's lists, the text of its file) come from
// mappings of their own from now on, so that freeing one hands its pages
// back at once. Otherwise the allocator raises its threshold to the largest
// block freed so far, and the large blocks that follow land in its heaps,
// where the small blocks allocated around them keep their pages resident
// after they are gone.
void keepLargeBlocksApart();

// Hands the pages the allocator holds free, in every thread's heap, back to
// the system: after a large piece of work, the heaps keep them otherwise,
// and they count as the application's memory.
void returnToSystem();

} // namespace olvarin::freedMemory
