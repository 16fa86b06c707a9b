#pragma once
// Opening a file that a document names, beneath the document's folder: a
// name that climbs out ("../x", an absolute path), or a link that leads out,
// is refused by the kernel itself, so a folder swapped for a link between a
// check and the open cannot lead a read elsewhere.

#include <string>

namespace tessarel {

/// Opens `relative` beneath the open folder `folder` with `flags` (O_CLOEXEC
/// is added), following links only while they stay beneath it: `openat2`
/// with RESOLVE_BENEATH where the kernel has it, otherwise
/// `open_beneath_by_walk`. Answers the descriptor, or -errno (EXDEV or
/// ELOOP for a way out).
int open_beneath(int folder, const std::string& relative, int flags);

/// The same without `openat2`: a walk from `folder`, one part at a time,
/// that follows no link at all and refuses "..". @internal (exposed so
/// that both ways are tested alike)
int open_beneath_by_walk(int folder, const std::string& relative, int flags);

}  // namespace tessarel
