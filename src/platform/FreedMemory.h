#pragma once

// Hands memory the program has freed back to the system. A check makes a few
// page-sized blocks that the allocator would otherwise keep, holding the
// program at its peak size between checks. Does nothing where the C library
// has no such call.
namespace FreedMemory {
void giveBack();
}
