#pragma once
// The answer of `capabilities`: each optional tool with what its probe
// found.

#include <vector>

#include "records.h"
#include "setup/capability_probes.h"

namespace tessarel {

/// One status per row of the capability table, in its order. A present
/// tool is installed and offers no command; a tool that is not present is
/// installed only when it is "assistant" and the local model server's
/// program is on the machine; it offers the install command of its
/// packages, when it has any.
std::vector<CapabilityStatus> capability_statuses(const CapabilityProbes& probes);

}  // namespace tessarel
