/*
 * Walks a fixed table of languages and programs from top to bottom and returns the first row that
 * both serves the language and has its program on this machine. The order of the rows is therefore
 * the order of preference.
 */
#include "computation/lsp_server.h"

#include <initializer_list>

namespace tessarel {
namespace {

struct ServerRow {
  std::initializer_list<std::string_view> languages;
  std::string_view program;
  std::initializer_list<std::string_view> arguments;
};

// In the order they are tried: for "python" pyright first, then pylsp.
const ServerRow kServers[] = {
    {{"c", "cpp", "c++"}, "clangd", {}},
    {{"go"}, "gopls", {}},
    {{"rust"}, "rust-analyzer", {}},
    {{"python"}, "pyright-langserver", {"--stdio"}},
    {{"python"}, "pylsp", {}},
    {{"javascript", "typescript"}, "typescript-language-server", {"--stdio"}},
};

}  // namespace

std::optional<LspServer> lsp_server_for(std::string_view language, const ProgramSearch& search) {
  for (const ServerRow& row : kServers) {
    bool serves = false;
    for (std::string_view served : row.languages) serves = serves || served == language;
    if (!serves) continue;
    // A missing program does not end the search: "python" without pyright-langserver goes on to
    // the pylsp row.
    if (auto program = find_program(row.program, search))
      return LspServer{*program, std::vector<std::string>(row.arguments.begin(), row.arguments.end())};
  }
  return std::nullopt;
}

}  // namespace tessarel
