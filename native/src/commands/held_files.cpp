/*
 * Builds the compact JSON list of open paths and puts it in the data folder; the folder is settled
 * before the text is built, so a folder failure writes no list.
 */
#include "held_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/run_events.h"
#include "files/json_text.h"
#include "files/replace_file.h"
#include "files/system_error.h"

namespace tessarel {

namespace fs = std::filesystem;

std::string held_files_json(std::int64_t pid, std::int64_t at_ms, std::span<const std::string> paths) {
  // With pid 7, time -5 and no paths the result is {"pid":7,"at":0,"paths":[]}.
  std::string out = "{\"pid\":" + std::to_string(pid) + ",\"at\":" + std::to_string(at_ms < 0 ? 0 : at_ms) +
                    ",\"paths\":[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_json_string(out, paths[i]);
  }
  out += "]}";
  return out;
}

Status hold_files(const std::optional<fs::path>& data_dir, std::span<const std::string> paths, std::int64_t pid,
                  std::int64_t at_ms) {
  if (!data_dir) return fail("There is nowhere to say what is open: no per-user data folder could be found.");
  // Makes the last folder only: a missing parent fails here. EEXIST passes even when the name
  // belongs to a plain file, which the S_ISDIR test below catches.
  if (::mkdir(data_dir->c_str(), 0700) != 0 && errno != EEXIST)
    return fail("The data folder could not be made: " + os_error_text(errno));
  struct stat info{};
  if (::stat(data_dir->c_str(), &info) != 0) return fail("The data folder could not be made: " + os_error_text(errno));
  // A successful stat sets no errno, so the reason is given as ENOTDIR.
  if (!S_ISDIR(info.st_mode)) return fail("The data folder could not be made: " + os_error_text(ENOTDIR));
  const fs::path target = *data_dir / kHeldFilesName;
  const fs::path temporary = *data_dir / (std::string(kHeldFilesName) + ".part");
  auto written = replace_file_through(target, temporary, held_files_json(pid, at_ms, paths));
  if (!written) return fail("Could not say what is open: " + written.failure().message);
  return ok_status();
}

}  // namespace tessarel
