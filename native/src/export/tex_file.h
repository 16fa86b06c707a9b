#pragma once

#include <optional>
#include <string>

namespace tessarel {

/// One file of a LaTeX compilation. `name` is relative to the working
/// folder, its parts separated by "/" or "\\"; `text` holds a source file's
/// text and `data_url` a binary file as a data URL (both may be none). `text`
/// wins when both are given.
struct TexFile {
  std::string name;
  std::optional<std::string> text;
  std::optional<std::string> data_url;
};

}  // namespace tessarel
