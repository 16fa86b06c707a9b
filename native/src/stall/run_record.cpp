/*
 * Keeps a small JSON record on disk while the program runs, and judges at start whether the one
 * left behind tells of a clean end. The path is set last in start, and until then the other file
 * operations do nothing. Heartbeat and session end both go through rewrite, which rereads the file
 * under one lock, so neither loses the other's member.
 */
#include "stall/run_record.h"

#include <unistd.h>

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "stall/small_file.h"

namespace tessarel {

namespace {

using Json = nlohmann::ordered_json;

std::optional<std::uint64_t> unsigned_member(const Json& record, const char* key) {
  const auto found = record.find(key);
  // A negative, fractional or quoted number counts as absent, like a missing key.
  if (found == record.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

}  // namespace

bool previous_run_was_clean(std::string_view text, std::int64_t now, std::int64_t uptime) {
  const Json record = Json::parse(text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return false;
  // An uptime larger than the wall clock would put the boot before 1970, and the cast below would
  // wrap.
  if (now >= uptime) {
    // With now 10000 and uptime 100 the boot is at 9900: an alive of 9000 lies 900 s before it and
    // is clean, 8999 is too old, and 9900 or later falls within this boot; the last two leave the
    // answer to `system`.
    const std::uint64_t boot = static_cast<std::uint64_t>(now - uptime);
    auto last = unsigned_member(record, "alive");
    // Only a record without the key falls back on `started`; an `alive` of the wrong type does
    // not.
    if (!last && !record.contains("alive")) last = unsigned_member(record, "started");
    // The last sign of life came shortly before this boot: the machine
    // went down with the program running, which is no fault of the program.
    if (last && *last < boot && boot - *last < 901) return true;
  }
  const auto system = record.find("system");
  return system != record.end() && system->is_boolean() && system->get<bool>();
}

std::string fresh_run_record(std::string_view version, std::int64_t unix_seconds) {
  std::string quoted = "\"\"";
  try {
    quoted = Json(std::string(version)).dump();
  } catch (const Json::exception&) {
    // Not UTF-8: the record still tells the times.
  }
  const std::string s = std::to_string(unix_seconds < 0 ? 0 : unix_seconds);
  return "{\"version\":" + quoted + ",\"started\":" + s + ",\"alive\":" + s + "}";
}

void RunRecord::start(const std::filesystem::path& data_dir, std::string_view version, const Clock& clock) {
  const std::filesystem::path record = data_dir / "running";
  if (const auto left = read_small_file(record)) {
    const std::int64_t uptime = std::chrono::duration_cast<std::chrono::seconds>(clock.since_boot()).count();
    if (!previous_run_was_clean(*left, clock.unix_seconds(), uptime)) {
      std::lock_guard lock(previous_mutex_);
      previous_ = *left;
    }
  }
  {
    std::lock_guard lock(file_mutex_);
    replace_small_file(record, fresh_run_record(version, clock.unix_seconds()));
  }
  std::lock_guard lock(path_mutex_);
  path_ = record;
}

std::optional<std::filesystem::path> RunRecord::path() const {
  std::lock_guard lock(path_mutex_);
  return path_;
}

template <typename Change>
void RunRecord::rewrite(Change change) {
  const auto record = path();
  if (!record) return;
  std::lock_guard lock(file_mutex_);
  const auto text = read_small_file(*record);
  // Removed or taken: a late heartbeat must not create the record again, or the next start could
  // report a run that ended cleanly.
  if (!text) return;
  Json value = Json::parse(*text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return;
  change(value);
  replace_small_file(*record, value.dump());
}

void RunRecord::heartbeat(const Clock& clock) {
  const auto now = static_cast<std::uint64_t>(clock.unix_seconds());
  rewrite([now](Json& value) { value["alive"] = now; });
}

void RunRecord::mark_session_end(bool ending) {
  rewrite([ending](Json& value) { value["system"] = ending; });
}

void RunRecord::remove() {
  if (const auto record = path()) {
    std::lock_guard lock(file_mutex_);
    ::unlink(record->c_str());
  }
}

std::optional<std::string> RunRecord::take() {
  const auto record = path();
  if (!record) return std::nullopt;
  std::lock_guard lock(file_mutex_);
  // Read and deleted under one lock, so no heartbeat lands in between; the path stays set for
  // restore.
  auto text = read_small_file(*record);
  ::unlink(record->c_str());
  return text;
}

void RunRecord::restore(const std::optional<std::string>& text) {
  const auto record = path();
  if (!text || !record) return;
  std::lock_guard lock(file_mutex_);
  replace_small_file(*record, *text);
}

std::optional<std::string> RunRecord::take_previous_run() {
  std::lock_guard lock(previous_mutex_);
  // Emptied in the same step, so of several callers just one gets the text.
  return std::exchange(previous_, std::nullopt);
}

}  // namespace tessarel
