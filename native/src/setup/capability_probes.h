#pragma once
// Whether each optional tool works now.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "assistant/local_runtime_hosts.h"
#include "process/find_program.h"

namespace tessarel {

/// What the probes found, one answer per tool of the capability table, and
/// whether the local model server's program is on the machine.
struct CapabilityProbes {
  bool pdf = false;
  bool latex = false;
  bool maths = false;
  bool hebrew = false;
  bool chktex = false;
  bool assistant = false;
  bool codeserver = false;
  bool runtime_installed = false;

  /// The probe of the tool `id`; false for an unknown id.
  bool present(std::string_view id) const;
};

/// Where the probes look.
struct ProbePlaces {
  ProgramSearch search;
  /// Whether the Hebrew speller finds its dictionary.
  std::function<bool()> hebrew_dictionary;
  std::span<const std::uint16_t> runtime_ports = kLocalRuntimePorts;
};

/// Runs every probe, one after the other: the browser, "xelatex", a Python
/// with SymPy, the Hebrew dictionary, "chktex", the local model servers
/// and the language servers of the offered languages (one is enough).
/// Blocks while the SymPy probe runs Python; call it on a worker thread.
/// A probe that fails counts as not found.
CapabilityProbes probe_capabilities(const ProbePlaces& places);

}  // namespace tessarel
