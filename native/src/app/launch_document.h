#pragma once
// The one test that decides whether a command-line argument names a
// document to open.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// The document path to open for one argument, or nothing. Accepts an
/// existing file ending in ".tsrl" or ".lyx", or an existing folder ending
/// in ".tsrlbook", the extension compared without regard to ASCII case; the
/// legacy ".quvex" is not accepted here. Answers the canonical absolute
/// path, or the argument as given when that cannot be formed.
std::optional<std::string> launch_document_path(std::string_view argument);

/// What a command line names: the documents to open and the names of
/// files that do not exist, each in argument order.
struct LaunchDocuments {
  /// The arguments that pass the test, each replaced by the path it answers.
  std::vector<std::string> documents;
  /// The arguments, as given, that name nothing on disk (options, which
  /// begin with "-", are not file names). The user is told of these; other
  /// arguments that are not documents are dropped without a message.
  std::vector<std::string> missing;

  bool empty() const { return documents.empty() && missing.empty(); }
  bool operator==(const LaunchDocuments&) const = default;
};

/// Sorts `arguments` into documents and missing files; see LaunchDocuments.
LaunchDocuments launch_documents(std::span<const std::string> arguments);

/// The JSON array the page is given for `launch`: each document as its path
/// text, then each missing file as {"missing": name}. A reader that keeps
/// only the texts sees just the documents.
std::string launch_documents_json(const LaunchDocuments& launch);

}  // namespace tessarel
