/*
 * Keeps unsaved documents as JSON files on disk and lists, reads back and deletes them. The store
 * holds nothing but the data folder's path, so each operation first goes through `folder()`, which
 * makes or checks the directory again, and then works on what the disk holds at that moment. Ids
 * become file names through `cleaned_recovery_id` in writing, reading and deleting alike, so the
 * three meet at the same file. Reading one copy and listing them share `read_entry_file` and
 * `parse_entry`; they differ in that a bad file fails the first and is passed over by the second.
 */
#include "recovery_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/descriptor.h"
#include "files/replace_file.h"
#include "files/system_error.h"
#include "json_write.h"

namespace tessarel {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLongestId = 64;
// A copy holds the document's pictures too; anything larger than this is
// not one of ours.
constexpr off_t kLargestEntry = off_t{512} << 20;

bool id_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The text of a regular file, read without following a link.
Result<std::string> read_entry_file(const fs::path& path) {
  // Without O_NONBLOCK, opening a named pipe that has no writer would hang here before the file
  // type could be checked. A link as the last path component fails the open.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return fail(os_error_text(errno));
  struct stat info{};
  // Asked of the open descriptor, not the path, so type and size belong to the very file that is
  // read below, even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return fail(os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file");
  if (info.st_size > kLargestEntry) return fail("it is too large to be a kept document");
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(os_error_text(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

template <typename T, typename Reader>
Result<T> parse_entry(const std::string& text, Reader reader) {
  // With exceptions turned off, malformed text gives a discarded value, which becomes an ordinary
  // failure on the next line.
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return fail("it is not JSON");
  return reader(value);
}

Error with_prefix(std::string_view prefix, const Error& reason) { return fail(std::string(prefix) + reason.message); }

}  // namespace

std::string cleaned_recovery_id(std::string_view id) {
  std::string cleaned;
  for (char c : id) {
    // The limit counts characters kept, not characters seen: "../a b" gives "ab", and dropped ones
    // use up none of the 64.
    if (cleaned.size() == kLongestId) break;
    if (id_character(c)) cleaned.push_back(c);
  }
  return cleaned.empty() ? "unnamed" : cleaned;
}

RecoveryStore::RecoveryStore(std::optional<fs::path> data_dir) : data_dir_(std::move(data_dir)) {}

Result<fs::path> RecoveryStore::folder() const {
  if (!data_dir_) return fail("There is nowhere to keep unsaved work: no per-user data folder could be found.");
  fs::path folder = *data_dir_ / "recovery";
  // Makes the last level only, so the data folder must already exist. EEXIST is also reported for
  // a file or a link of that name, hence the check that follows.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail("The recovery folder could not be made: " + os_error_text(errno));
  struct stat info{};
  // `lstat` looks at the link itself, so a link named "recovery" is refused as no directory, even
  // when it points to one.
  if (::lstat(folder.c_str(), &info) != 0) return fail("The recovery folder could not be made: " + os_error_text(errno));
  if (!S_ISDIR(info.st_mode)) return fail("The recovery folder could not be made: " + os_error_text(ENOTDIR));
  // Unsaved work is for this user alone, also in a folder an earlier
  // version made with looser bits.
  if ((info.st_mode & 07777) != 0700 && info.st_uid == ::geteuid()) ::chmod(folder.c_str(), 0700);
  return folder;
}

Status RecoveryStore::keep(const Kept& kept) const {
  auto place = folder();
  if (!place) return place.failure();
  const std::string name = cleaned_recovery_id(kept.id);
  auto written =
      replace_file_through(place.value() / (name + ".json"), place.value() / (name + ".part"), to_json(kept), {}, 0600);
  if (!written) return with_prefix("It could not be written: ", written.failure());
  return ok_status();
}

Result<Kept> RecoveryStore::read(std::string_view id) const {
  auto place = folder();
  if (!place) return place.failure();
  auto text = read_entry_file(place.value() / (cleaned_recovery_id(id) + ".json"));
  if (!text) return with_prefix("It could not be read: ", text.failure());
  auto kept = parse_entry<Kept>(text.value(), read_kept);
  if (!kept) return with_prefix("It could not be read: ", kept.failure());
  return kept;
}

Result<std::vector<Summary>> RecoveryStore::pending() const {
  auto place = folder();
  if (!place) return place.failure();
  std::error_code ec;
  fs::directory_iterator entries(place.value(), ec);
  if (ec) return fail("The recovery folder could not be read: " + os_error_text(ec));
  std::vector<Summary> found;
  for (const fs::directory_entry& entry : entries) {
    // Only ".json" in lower case: a ".part" or anything else is not a copy.
    if (entry.path().extension() != ".json") continue;
    auto text = read_entry_file(entry.path());
    if (!text) continue;
    auto summary = parse_entry<Summary>(text.value(), read_summary);
    if (summary) found.push_back(std::move(summary).value());
  }
  // The strict comparison with a stable sort keeps ties in folder order: times 5, 9, 5 become 9,
  // first 5, second 5.
  std::stable_sort(found.begin(), found.end(), [](const Summary& a, const Summary& b) { return a.at > b.at; });
  return found;
}

Status RecoveryStore::forget(std::string_view id) const {
  auto place = folder();
  if (!place) return place.failure();
  const fs::path file = place.value() / (cleaned_recovery_id(id) + ".json");
  if (::unlink(file.c_str()) != 0 && errno != ENOENT)
    return fail("It could not be forgotten: " + os_error_text(errno));
  return ok_status();
}

Status RecoveryStore::forget_all() const {
  // The listing is complete before the first removal, so the folder does not change while it is
  // being walked. Files that `pending` passes over stay.
  auto listed = pending();
  if (!listed) return listed.failure();
  for (const Summary& entry : listed.value()) {
    auto gone = forget(entry.id);
    if (!gone) return gone;
  }
  return ok_status();
}

}  // namespace tessarel
