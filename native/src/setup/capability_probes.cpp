/*
 * Fills one CapabilityProbes by asking each finder in turn, the program lookups sharing the same
 * ProgramSearch. Nothing is cached, so each call looks again.
 */
#include "setup/capability_probes.h"

#include "computation/find_sympy_python.h"
#include "computation/lsp_server.h"
#include "export/find_browser.h"
#include "setup/tool_flows.h"

namespace tessarel {

// runtime_installed answers to no id here; it is read from the field itself.
bool CapabilityProbes::present(std::string_view id) const {
  if (id == "pdf") return pdf;
  if (id == "latex") return latex;
  if (id == "maths") return maths;
  if (id == "hebrew") return hebrew;
  if (id == "chktex") return chktex;
  if (id == "assistant") return assistant;
  if (id == "codeserver") return codeserver;
  return false;
}

CapabilityProbes probe_capabilities(const ProbePlaces& places) {
  const ProgramSearch& search = places.search;
  CapabilityProbes found;
  found.pdf = find_browser(search).has_value();
  found.latex = find_program("xelatex", search).has_value();
  found.maths = find_sympy_python(search).has_value();
  // Calling an empty std::function throws, so an unset hebrew_dictionary is tested first and
  // counts as not found.
  found.hebrew = places.hebrew_dictionary && places.hebrew_dictionary();
  found.chktex = find_program("chktex", search).has_value();
  found.assistant = local_runtime_hosts(places.runtime_ports);
  // One server settles the answer, so the search stops at the first language that has one.
  for (std::string_view language : kLspLanguages) {
    if (lsp_server_for(language, search)) {
      found.codeserver = true;
      break;
    }
  }
  found.runtime_installed = local_runtime_installed(search);
  return found;
}

}  // namespace tessarel
