#include "app/write_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tessarel {

namespace fs = std::filesystem;

namespace {

// The record holds one place per entry: "F" (a file chosen), "D" (a folder
// chosen) or "M" (a place the page made), a NUL, the path, a NUL. A path
// can hold any byte but NUL. The made places come last, so a reader that
// knows only the chosen ones still reads all of those.
constexpr char kFile = 'F';
constexpr char kFolder = 'D';
constexpr char kMade = 'M';

// `path` made absolute, `..` and `.` taken out, without a trailing "/".
fs::path normal(const fs::path& path) {
  std::error_code ignored;
  fs::path out = fs::absolute(path, ignored).lexically_normal();
  if (out.has_parent_path() && out.filename().empty()) out = out.parent_path();
  return out;
}

// Where `path` really is: its links followed as far as it exists, the rest
// taken as written. Empty when that cannot be worked out.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path out = fs::weakly_canonical(path, error);
  if (error) return {};
  if (out.has_parent_path() && out.filename().empty()) out = out.parent_path();
  return out;
}

// Whether `inner` is `outer` or lies beneath it, part by part.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return o == outer.end();
}

}  // namespace

void WritePlaces::use_data_folder(const fs::path& data_dir) {
  allow_beneath(data_dir / "templates");
  allow_beneath(data_dir / "fonts");
  keep_in(data_dir / "chosen-places");
}

void WritePlaces::keep_in(fs::path record) {
  std::vector<Place> read;
  std::vector<fs::path> read_made;
  std::ifstream in(record, std::ios::binary);
  if (in) {
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::size_t at = 0;
    while (at + 2 < text.size()) {
      const char kind = text[at];
      const std::size_t end = text.find('\0', at + 2);
      if (text[at + 1] != '\0' || end == std::string::npos || (kind != kFile && kind != kFolder && kind != kMade))
        break;
      const fs::path path(text.substr(at + 2, end - at - 2));
      if (path.is_absolute()) {
        if (kind == kMade)
          read_made.push_back(normal(path));
        else
          read.push_back({normal(path), kind == kFolder});
      }
      at = end + 1;
    }
  }
  std::lock_guard lock(mutex_);
  // Places named before the record was come after the kept ones.
  for (const Place& place : chosen_) {
    std::erase_if(read, [&](const Place& kept) { return kept.path == place.path; });
    read.push_back(place);
  }
  if (read.size() > kMostKept) read.erase(read.begin(), read.end() - static_cast<std::ptrdiff_t>(kMostKept));
  for (const fs::path& place : made_) {
    std::erase(read_made, place);
    read_made.push_back(place);
  }
  if (read_made.size() > kMostMadeKept)
    read_made.erase(read_made.begin(), read_made.end() - static_cast<std::ptrdiff_t>(kMostMadeKept));
  chosen_ = std::move(read);
  made_ = std::move(read_made);
  record_ = std::move(record);
}

void WritePlaces::allow_beneath(const fs::path& folder) {
  std::lock_guard lock(mutex_);
  beneath_.push_back(normal(folder));
}

void WritePlaces::choose(const fs::path& path, bool folder) {
  if (path.empty()) return;
  std::lock_guard lock(mutex_);
  add_chosen(path, folder);
  save_record();
}

void WritePlaces::choose_all(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::lock_guard lock(mutex_);
  for (const std::string& path : paths)
    if (!path.empty()) add_chosen(path, false);
  save_record();
}

void WritePlaces::add_chosen(const fs::path& path, bool folder) {
  const fs::path place = normal(path);
  std::erase_if(chosen_, [&](const Place& kept) { return kept.path == place; });
  chosen_.push_back({place, folder});
  if (chosen_.size() > kMostKept) chosen_.erase(chosen_.begin());
}

void WritePlaces::note_made(const fs::path& path) {
  if (path.empty()) return;
  const fs::path place = normal(path);
  std::lock_guard lock(mutex_);
  // A chosen place, or one made before, is kept already: a save of the
  // open document writes no record.
  if (std::find(made_.begin(), made_.end(), place) != made_.end()) return;
  for (const Place& chosen : chosen_)
    if (chosen.path == place) return;
  add_made(place);
  save_record();
}

void WritePlaces::add_made(const fs::path& place) {
  std::erase(made_, place);
  made_.push_back(place);
  if (made_.size() > kMostMadeKept) made_.erase(made_.begin());
}

void WritePlaces::note_renamed(const fs::path& from, const fs::path& to) {
  const fs::path old_place = normal(from);
  const fs::path new_place = normal(to);
  std::lock_guard lock(mutex_);
  auto found = std::find_if(chosen_.begin(), chosen_.end(), [&](const Place& p) { return p.path == old_place; });
  if (found == chosen_.end()) {
    std::erase(made_, old_place);
    add_made(new_place);
    save_record();
    return;
  }
  const bool folder = found->folder;
  chosen_.erase(found);
  std::erase_if(chosen_, [&](const Place& kept) { return kept.path == new_place; });
  chosen_.push_back({new_place, folder});
  save_record();
}

// Written through a temporary file and a rename, so a record is never seen
// half-written; the data folder is the user's own (mode 0700). It is not
// forced to the disk: a record lost with the power costs the user no more
// than being asked for those places again. A record that cannot be written
// leaves the choices of this run standing.
void WritePlaces::save_record() const {
  if (!record_) return;
  std::string text;
  for (const Place& place : chosen_) {
    text += place.folder ? kFolder : kFile;
    text += '\0';
    text += place.path.string();
    text += '\0';
  }
  for (const fs::path& place : made_) {
    text += kMade;
    text += '\0';
    text += place.string();
    text += '\0';
  }
  const fs::path temporary = record_->string() + ".part";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  const bool whole = written == text.size();
  ::close(fd);
  if (!whole || ::rename(temporary.c_str(), record_->c_str()) != 0) ::unlink(temporary.c_str());
}

Status WritePlaces::check(std::string_view asked) const {
  auto refused = [&] { return fail(ErrorCode::write_refused, {{"path", asked}}); };
  if (asked.empty() || asked.find('\0') != std::string_view::npos) return refused();
  const fs::path path = normal(fs::path(std::string(asked)));

  std::vector<Place> chosen;
  std::vector<fs::path> made;
  std::vector<fs::path> beneath;
  {
    std::lock_guard lock(mutex_);
    chosen = chosen_;
    made = made_;
    beneath = beneath_;
  }

  // The very place chosen or made, as written.
  if (std::find(made.begin(), made.end(), path) != made.end()) return ok_status();
  for (const Place& place : chosen)
    if (place.path == path) return ok_status();

  // The same place by another way to it (a link the user has in its path).
  const fs::path real = resolved(path);
  if (real.empty()) return refused();
  for (const Place& place : chosen)
    if (resolved(place.path) == real) return ok_status();
  for (const fs::path& place : made)
    if (resolved(place) == real) return ok_status();

  // Beneath the application's own folders.
  for (const fs::path& folder : beneath) {
    const fs::path real_folder = resolved(folder);
    if (!real_folder.empty() && lies_within(real, real_folder)) return ok_status();
  }

  // Something new, of a visible name, beside a chosen document or in a
  // chosen folder. Hidden names are the configuration of the user's
  // programs, which no document of theirs makes.
  const std::string name = path.filename().string();
  if (name.empty() || name.front() == '.') return refused();
  struct stat details{};
  if (::lstat(path.c_str(), &details) == 0 || errno != ENOENT) return refused();
  std::error_code error;
  const fs::path real_parent = fs::canonical(path.parent_path(), error);
  if (error) return refused();
  for (const Place& place : chosen) {
    const fs::path folder = place.folder ? place.path : place.path.parent_path();
    const fs::path real_folder = fs::canonical(folder, error);
    if (!error && real_folder == real_parent) return ok_status();
  }
  return refused();
}

}  // namespace tessarel
