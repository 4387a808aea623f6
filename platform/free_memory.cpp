/*
 * Asks glibc's allocator, through malloc_trim with no padding kept, to return freed memory to the
 * system.
 */
#include "platform/free_memory.h"

#include <malloc.h>

namespace platform {

void ReleaseFreeMemory() { malloc_trim(0); }

}  // namespace platform
