#pragma once
// Private: where Bullet's memory comes from. Bodies, shapes, broadphase entries
// and the other blocks Bullet frees are kept, by size, and handed out again by
// its next allocation of that size, so a game that keeps spawning and
// destroying bodies (bullets, casings, broken pieces) stops asking the heap
// once the most alive at once have been made. The blocks kept are given back
// when the last physics world goes. Builds with AddressSanitizer leave Bullet
// on the heap, so that a block used after it was freed is still caught.
#include <cstddef>

namespace vesk::detail {

/// Bullet's allocations go through the recycler from program start; this only makes sure the
/// recycler is linked in.
void UsePhysicsMemory();
/// Gives the blocks kept for reuse back to the heap (no physics world is left).
void ReleaseSparePhysicsMemory();
/// Blocks kept for reuse now (tests).
size_t SparePhysicsBlocks();

}  // namespace vesk::detail
