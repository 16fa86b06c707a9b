#pragma once
// Where the page may change the computer's files. A script that got into
// the page must not be able to write, remove or rename whatever it names
// (a start-up file in the home folder, say), so the native side decides
// from what it knows itself, never from what the page says:
//
// - a place the user chose in a file dialog, or named when starting the
//   program (the documents it opens), may be written, replaced, removed
//   and renamed; these are kept in a record in the data folder, so a
//   document reopened from the recent list in a later run stays writable;
// - beside such a document (in its folder; inside a chosen folder) the page
//   may make something new: a file or folder of a visible name that does
//   not exist yet, never one that does (that the page made itself it may
//   change again, in later runs too: an export written again after a
//   restart replaces its own pictures), and nothing deeper down;
// - anything beneath the application's own folders the page keeps files in
//   (its templates and fonts).
//
// Paths are compared after `..` is resolved and links are followed: a link
// in an allowed folder that leads elsewhere does not carry the permission
// with it.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tessarel {

class WritePlaces {
public:
  /// The most chosen places kept; the oldest go first.
  static constexpr std::size_t kMostKept = 200;
  /// The most places the page made that are kept; the oldest go first.
  static constexpr std::size_t kMostMadeKept = 500;

  /// The application's data folder: the chosen places are kept in its
  /// "chosen-places", and the page may change what lies in its "templates"
  /// and "fonts" folders (the user's templates and added fonts). Nothing
  /// else of it is the page's: its programs, the pages' storage and the
  /// program's own records stay out of the page's reach.
  void use_data_folder(const std::filesystem::path& data_dir);

  /// Reads the places chosen, and those the page made, in earlier runs from
  /// `record` and keeps every later one there. A record that cannot be read
  /// counts as empty.
  void keep_in(std::filesystem::path record);

  /// Lets the page change anything beneath `folder` (made or not).
  void allow_beneath(const std::filesystem::path& folder);

  /// The user chose `path` (a file, or a folder when `folder`): in a
  /// dialog, or by naming it when the program started.
  void choose(const std::filesystem::path& path, bool folder = false);
  /// The same for several files at once (the documents of one launch).
  void choose_all(const std::vector<std::string>& paths);

  /// The page made `path` through one of its permissions; it may change it
  /// again, in this run and (with a record) in later ones.
  void note_made(const std::filesystem::path& path);

  /// The page renamed `from` to `to`: a chosen place keeps its choice
  /// under its new name.
  void note_renamed(const std::filesystem::path& from, const std::filesystem::path& to);

  /// Whether the page may change `path` (relative to the current folder
  /// when it is not absolute). Refused with `write_refused`, naming it.
  Status check(std::string_view path) const;

private:
  struct Place {
    std::filesystem::path path;
    bool folder = false;
  };
  void add_chosen(const std::filesystem::path& path, bool folder);
  void add_made(const std::filesystem::path& place);
  void save_record() const;

  mutable std::mutex mutex_;
  std::vector<Place> chosen_;  // oldest first
  std::vector<std::filesystem::path> made_;  // oldest first
  std::vector<std::filesystem::path> beneath_;
  std::optional<std::filesystem::path> record_;
};

}  // namespace tessarel
