#pragma once
// `pauses.jsonl` in the data folder: the last 50 pauses of the window (the
// stall watchdog) and of the page (`note_stall`), one JSON object a line.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// The most lines the file keeps; older ones are dropped as new ones come.
inline constexpr std::size_t kPauseLinesKept = 50;

/// `{"kind":"window","at":A,"seconds":D,"during":N,"system":Y}`: D with one
/// decimal, N the command's name as a JSON string or null.
std::string window_pause_line(std::int64_t at, double seconds, const std::optional<std::string>& during,
                              bool system);

/// `{"kind":"page","at":A,"seconds":D,"trail":T}`: T the page's trail as a
/// JSON array of strings (`[]` when it cannot be one).
std::string page_pause_line(std::int64_t at, double seconds, const std::vector<std::string>& trail);

/// The pauses file of the process. Every file operation ignores its failure.
class PausesFile {
public:
  /// Where the file lives; appends before this do nothing.
  void set_path(std::filesystem::path path);

  /// Adds `line` at the end, keeping the newest 50 lines. Appends from
  /// several threads each keep their line: one read-and-rewrite at a time.
  void append(std::string_view line);

  /// The whole file, or "" when it is missing or cannot be read.
  std::string text() const;

private:
  std::optional<std::filesystem::path> path() const;

  mutable std::mutex path_mutex_;
  std::optional<std::filesystem::path> path_;
  std::mutex file_mutex_;
};

}  // namespace tessarel
