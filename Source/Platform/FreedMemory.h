#pragma once

namespace Platform {

// Gives the heap's free pages back to the system. The C library keeps memory a
// program frees for its next allocations, in the main heap and in each thread's
// own arena (the screen loader's, where a screen's pictures are decoded), so that
// what a screen left behind stays resident after it has gone; this hands the
// pages of every free stretch back, leaving the blocks in use alone. It walks the
// whole heap: call it at a moment a program waits anyway (a screen switch), not
// in a frame. Nothing where the C library offers no such call.
void ReturnFreedMemory();

// Has every block of 128 KiB or more (a picture's pixels) mapped on its own, and
// handed back to the system as it is freed. Without it the C library raises that
// limit to the largest block freed so far, and the pictures of a screen that has
// gone stay behind as free stretches among the blocks in use, which the heap can
// seldom give back. Called once, at the start of a program.
void MapLargeBlocksApart();

} // namespace Platform
