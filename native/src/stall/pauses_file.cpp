/*
 * Builds one JSON line per pause and keeps the lines in a small rolling file. The line builders
 * write the numbers by hand and leave the strings to the JSON library; append then rereads the
 * file, adds the line and rewrites the newest ones. The path has its own lock, released before the
 * file lock is taken.
 */
#include "stall/pauses_file.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/text_lines.h"
#include "stall/small_file.h"

namespace tessarel {

namespace {

using Json = nlohmann::json;

std::string one_decimal(double seconds) {
  // NaN or infinity would print as a word, which is no JSON number.
  if (!std::isfinite(seconds)) seconds = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

std::string at_text(std::int64_t at) { return std::to_string(at < 0 ? 0 : at); }

}  // namespace

std::string window_pause_line(std::int64_t at, double seconds, const std::optional<std::string>& during,
                              bool system) {
  std::string name = "null";
  if (during) {
    try {
      name = Json(*during).dump();
    } catch (const Json::exception&) {
      // A name that is not UTF-8 is no name the page can show.
    }
  }
  return "{\"kind\":\"window\",\"at\":" + at_text(at) + ",\"seconds\":" + one_decimal(seconds) +
         ",\"during\":" + name + ",\"system\":" + (system ? "true" : "false") + "}";
}

std::string page_pause_line(std::int64_t at, double seconds, const std::vector<std::string>& trail) {
  // One entry that is not UTF-8 makes dump throw for the whole array, so the trail then stays
  // empty.
  std::string list = "[]";
  try {
    list = Json(trail).dump();
  } catch (const Json::exception&) {
  }
  return "{\"kind\":\"page\",\"at\":" + at_text(at) + ",\"seconds\":" + one_decimal(seconds) + ",\"trail\":" + list +
         "}";
}

void PausesFile::set_path(std::filesystem::path path) {
  std::lock_guard lock(path_mutex_);
  path_ = std::move(path);
}

std::optional<std::filesystem::path> PausesFile::path() const {
  std::lock_guard lock(path_mutex_);
  return path_;
}

void PausesFile::append(std::string_view line) {
  const auto file = path();
  if (!file) return;
  std::lock_guard lock(file_mutex_);
  const std::string old = read_small_file(*file).value_or("");
  auto lines = text_lines(old);
  lines.push_back(line);
  // With 50 lines kept and one added, first is 1 and the oldest drops out; testing the size keeps
  // the unsigned subtraction from wrapping.
  const std::size_t first = lines.size() > kPauseLinesKept ? lines.size() - kPauseLinesKept : 0;
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) {
    text += lines[i];
    text += '\n';
  }
  replace_small_file(*file, text);
}

std::string PausesFile::text() const {
  const auto file = path();
  if (!file) return "";
  return read_small_file(*file).value_or("");
}

}  // namespace tessarel
