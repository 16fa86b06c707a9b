// What `capabilities` makes of the probes' findings, one row per finding.

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "capability_status.h"

namespace tessarel {
namespace {

// One row: the probes fed in, the id of the one status to look at, and what that status must say.
struct StatusCase {
  const char* label;
  CapabilityProbes probes;
  const char* id;
  bool present;
  bool installed;
  // Empty when nothing is to be installed; the test also derives the expected `installable` from
  // it.
  std::optional<std::string> command;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.label; }

class CapabilityStatuses : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CapabilityStatuses, FollowTheProbes) {
  const StatusCase& c = GetParam();
  const std::vector<CapabilityStatus> statuses = capability_statuses(c.probes);
  ASSERT_EQ(statuses.size(), 7u);
  auto found = std::find_if(statuses.begin(), statuses.end(), [&](const auto& s) { return s.id == c.id; });
  // Fatal, because the checks below dereference the iterator.
  ASSERT_NE(found, statuses.end());
  EXPECT_EQ(found->present, c.present);
  EXPECT_EQ(found->installed, c.installed);
  EXPECT_EQ(found->command, c.command);
  EXPECT_EQ(found->installable, c.command.has_value());
}

// Takes a pointer to member so that a row can name its probe: only(&CapabilityProbes::pdf) sets
// `pdf` and leaves the other probes at their defaults.
CapabilityProbes only(bool CapabilityProbes::*probe) {
  CapabilityProbes probes;
  probes.*probe = true;
  return probes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapabilityStatuses,
    ::testing::Values(
        StatusCase{"a missing tool offers its packages", {}, "chktex", false, false, "pkexec apt-get install -y chktex"},
        StatusCase{"a present tool offers nothing", only(&CapabilityProbes::chktex), "chktex", true, true, std::nullopt},
        StatusCase{"the server's program alone is installed, not present",
                   only(&CapabilityProbes::runtime_installed), "assistant", false, true, std::nullopt},
        StatusCase{"the program found does not make another tool installed",
                   only(&CapabilityProbes::runtime_installed), "maths", false, false,
                   "pkexec apt-get install -y python3-sympy"},
        StatusCase{"a running server is present", only(&CapabilityProbes::assistant), "assistant", true, true,
                   std::nullopt},
        StatusCase{"one tool's probe is no other's", only(&CapabilityProbes::pdf), "hebrew", false, false,
                   "pkexec apt-get install -y hunspell hunspell-he"}),
    [](const auto& info) {
      std::string name = info.param.label;
      // Test names may hold only letters, digits and underscores, so "a present tool offers
      // nothing" becomes a_present_tool_offers_nothing. Labels must still differ after this. The
      // cast matters because isalnum is undefined for negative values.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace tessarel
