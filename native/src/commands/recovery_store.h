#pragma once
// The recovery folder: copies of documents that have unsaved changes, one
// compact JSON file per document, named after its cleaned id. A copy is
// written to "id.part" and moved over "id.json", so a reader never sees
// half of one; a ".part" left by a crash is never listed and is replaced by
// the next copy of that document.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "records.h"

namespace tessarel {

/// The characters of `id` that are ASCII letters, digits, "-" or "_", in
/// order, at most the first 64 of them; "unnamed" when none remain. The
/// result can never name a file outside the folder.
std::string cleaned_recovery_id(std::string_view id);

/// The recovery folder inside a per-user data folder, and the operations of
/// the recovery commands on it. Every failure is one sentence: "There is
/// nowhere to keep unsaved work: …" when there is no data folder, "The
/// recovery folder could not be made: …" when the folder cannot be made,
/// and the operation's own sentence otherwise.
class RecoveryStore {
public:
  /// `data_dir` none: every operation fails with the first sentence above.
  explicit RecoveryStore(std::optional<std::filesystem::path> data_dir);

  /// Writes `kept` as compact JSON (id, name, path, at, doc) through the
  /// cleaned id + ".part"; "It could not be written: " + reason.
  Status keep(const Kept& kept) const;

  /// The entry stored under `id`; "It could not be read: " + reason when the
  /// file is missing, not a regular file, or not an entry.
  Result<Kept> read(std::string_view id) const;

  /// Every readable entry of the folder without its document, the largest
  /// `at` first (equal times in the folder's order). Only names ending in
  /// ".json" exactly count; a file that cannot be read or parsed is passed
  /// over. "The recovery folder could not be read: " + reason.
  Result<std::vector<Summary>> pending() const;

  /// Removes the entry of `id`; one that is not there counts as removed.
  /// "It could not be forgotten: " + reason.
  Status forget(std::string_view id) const;

  /// Forgets every listed entry by its stored id, stopping at the first
  /// failure. A file whose stored id cleans to another name stays.
  Status forget_all() const;

private:
  /// The folder, made (mode 0700) when missing.
  Result<std::filesystem::path> folder() const;

  std::optional<std::filesystem::path> data_dir_;
};

}  // namespace tessarel
