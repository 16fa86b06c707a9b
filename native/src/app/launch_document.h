#pragma once
// The one test that decides whether a command-line argument names a
// document to open.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// The document path to open for one argument, or nothing. Accepts an
/// existing file ending in ".tsrl" or ".lyx", or an existing folder ending
/// in ".tsrlbook", the extension compared without regard to ASCII case; the
/// legacy ".quvex" is not accepted here. Answers the canonical absolute
/// path, or the argument as given when that cannot be formed.
std::optional<std::string> launch_document_path(std::string_view argument);

/// The arguments that pass the test, in their order, each replaced by the
/// path the test answers; the rest are dropped without a message.
std::vector<std::string> launch_documents(std::span<const std::string> arguments);

}  // namespace tessarel
