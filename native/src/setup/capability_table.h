#pragma once
// The optional outside tools the setup pane offers: what each gives, the
// Debian packages that install it and the page that tells how to get it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

/// One optional tool. `packages` is empty for a tool Debian does not
/// package; its row then offers no install.
struct CapabilityRow {
  std::string_view id;
  std::string_view name;
  std::string_view gives;
  std::span<const std::string_view> packages;
  std::string_view page;
};

/// The seven tools in the order the setup pane lists them: "pdf", "latex",
/// "maths", "hebrew", "chktex", "assistant", "codeserver".
std::span<const CapabilityRow> capability_rows();

/// The row of `id` (compared exactly), or null.
const CapabilityRow* capability_row(std::string_view id);

/// The Debian packages that install `id`: empty for "assistant" and for
/// any unknown id. The page never supplies them: they come from this table.
std::span<const std::string_view> capability_packages(std::string_view id);

/// The install command as the user is shown it: "pkexec apt-get install -y"
/// and the packages of `id`, separated by spaces; nothing when `id` has no
/// packages.
std::optional<std::string> package_command(std::string_view id);

}  // namespace tessarel
