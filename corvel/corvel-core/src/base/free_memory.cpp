/*
 * Asks glibc to return unused heap memory to the system; does nothing elsewhere.
 */
#include "corvel/core/base/free_memory.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvel {

void release_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace corvel
