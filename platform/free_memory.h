// Giving memory the allocator holds free back to the system.
#pragma once

namespace platform {

// Returns the free memory of every allocator arena to the system. Each played entry's streaming
// threads leave freed memory in arenas of their own, which otherwise only grow over a long run.
void ReleaseFreeMemory();

}  // namespace platform
