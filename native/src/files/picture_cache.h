#pragma once
// The pictures of the documents saved most recently, so that a save sends
// only the document's head and the pictures the native side does not hold
// yet, and the file is assembled here.

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tessarel {

/// Picture key to data URL.
using PictureMap = std::map<std::string, std::string, std::less<>>;

/// The last 13 bytes of a packed head: where the pictures go.
inline constexpr std::string_view empty_pictures_end = "\"blobs\": {}\n}";

/// Joins a packed head and its pictures into the file text: the head without
/// its last 13 bytes, then `"blobs": {`, one line per key of `order` (four
/// spaces, key, ": ", data URL, as JSON strings) joined by ",\n", then
/// "\n  }\n}". With an empty `order` the head is the text as it is. Fails
/// with `pictures_missing` when `pictures` lacks a key of `order`,
/// else with "tessarel: a file's text did not end where its pictures go"
/// when `order` is not empty and the head does not end in the 13 bytes.
Result<std::string> join_document_file(std::string_view head, const std::vector<std::string>& order,
                                       const PictureMap& pictures);

/// Process-wide cache of the pictures of the four paths saved most recently,
/// newest first; paths compared as exact texts.
class PictureCache {
public:
  static constexpr std::size_t kept_paths = 4;

  /// The file text of one save of `path`: the path's cached pictures plus
  /// `sent` (a sent picture replaces a cached one), limited to the keys of
  /// `order`, joined with `head`. The path's entry moves to the front with
  /// those pictures whatever the outcome, and a fifth path pushes out the
  /// oldest. Fails with `pictures_missing` when a key of `order`
  /// is neither sent nor cached, with the join's error when the head is
  /// wrong, and with "poisoned lock: another task failed inside" once an
  /// earlier call failed while holding the lock.
  Result<std::string> assemble(std::string_view path, std::string_view head, const std::vector<std::string>& order,
                               std::map<std::string, std::string> sent);

  /// The paths held, newest first (for tests).
  std::vector<std::string> paths() const;

private:
  struct Entry {
    std::string path;
    PictureMap pictures;
  };
  mutable std::mutex mutex_;
  bool poisoned_ = false;
  std::list<Entry> entries_;
};

}  // namespace tessarel
