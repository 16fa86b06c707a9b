#pragma once
// Which language server completes the code of a code block's language.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/find_program.h"

namespace tessarel {

/// A language server as it is started: the program `find_program` found
/// and its arguments.
struct LspServer {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

/// The languages the editor offers completion for through a server, in
/// the order they are offered ("c++" is served but not offered).
inline constexpr std::string_view kLspLanguages[] = {"python", "javascript", "typescript", "rust",
                                                     "c",      "cpp",        "go"};

/// The server of the code-block language `language` (compared exactly,
/// case included), or nothing when the language has none or its program is
/// not on this machine: "c", "cpp", "c++" → clangd; "go" → gopls; "rust" →
/// rust-analyzer; "python" → pyright-langserver "--stdio", else pylsp;
/// "javascript", "typescript" → typescript-language-server "--stdio". The
/// answer holds the path found, so the program started is the one found.
std::optional<LspServer> lsp_server_for(std::string_view language, const ProgramSearch& search);

}  // namespace tessarel
