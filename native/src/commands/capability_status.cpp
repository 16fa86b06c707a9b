/*
 * Joins the capability table with one set of probe results into the list the page shows.
 */
#include "capability_status.h"

#include "setup/capability_table.h"

namespace tessarel {

std::vector<CapabilityStatus> capability_statuses(const CapabilityProbes& probes) {
  std::vector<CapabilityStatus> statuses;
  for (const CapabilityRow& row : capability_rows()) {
    CapabilityStatus status;
    status.id = row.id;
    status.name = row.name;
    status.gives = row.gives;
    status.present = probes.present(row.id);
    status.page = row.page;
    if (status.present) {
      status.installed = true;
    } else {
      // The assistant can be installed without being present, when its program is there but its
      // probe did not succeed; the install command is looked up in that case too.
      status.installed = row.id == "assistant" && probes.runtime_installed;
      status.command = package_command(row.id);
      status.installable = status.command.has_value();
    }
    statuses.push_back(std::move(status));
  }
  return statuses;
}

}  // namespace tessarel
