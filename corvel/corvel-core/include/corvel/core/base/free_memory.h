#pragma once
// Handing freed heap memory back to the system after a large one-time
// build, whose working structures the allocator would otherwise keep
// resident for the life of the process.

namespace corvel {

/// Returns the heap's free pages to the system where the allocator can
/// (glibc); does nothing elsewhere.
void release_free_memory();

}  // namespace corvel
