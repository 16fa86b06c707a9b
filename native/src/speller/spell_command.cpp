/*
 * Builds the ordered list of commands to probe for a Hebrew speller. The folders from
 * `dictionary_folders` go to `find_dictionary_base`, and the base it finds goes to
 * `spell_candidates`, which puts it ahead of the fixed fallbacks.
 */
#include "speller/spell_command.h"

#include <system_error>

#include "base/utf8.h"

namespace tessarel {

namespace fs = std::filesystem;

const std::array<SpellCommand, 3> FALLBACK_SPELL_COMMANDS = {
    SpellCommand{"hunspell", {"-d", "he_IL", "-a"}},
    SpellCommand{"hunspell", {"-d", "he", "-a"}},
    SpellCommand{"hspell", {"-a"}},
};

namespace {

/// A path's bytes as text, each ill-formed sequence replaced by U+FFFD.
std::string path_text(const fs::path& path) {
  const std::string bytes = path.native();
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    // A positive length is a well-formed sequence, copied as it is; otherwise its negation is how
    // many bytes the one U+FFFD stands for.
    const long length = utf8_sequence(bytes, at);
    if (length > 0) {
      text.append(bytes, at, static_cast<std::size_t>(length));
      at += static_cast<std::size_t>(length);
    } else {
      text += "\uFFFD";
      at += static_cast<std::size_t>(-length);
    }
  }
  return text;
}

}  // namespace

std::vector<fs::path> dictionary_folders(const std::optional<fs::path>& home) {
  std::vector<fs::path> folders(DICTIONARY_FOLDERS.begin(), DICTIONARY_FOLDERS.end());
  if (home) {
    for (std::string_view below : HOME_DICTIONARY_FOLDERS) folders.push_back(*home / below);
  }
  return folders;
}

std::optional<std::string> find_dictionary_base(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    // Names are the inner loop, so "he" in an earlier folder beats "he_IL" in a later one.
    for (std::string_view name : DICTIONARY_NAMES) {
      std::error_code error;
      // With the error code, a folder that is missing or cannot be read counts as having no
      // dictionary instead of throwing.
      if (fs::is_regular_file(folder / (std::string(name) + ".dic"), error)) return path_text(folder / name);
    }
  }
  return std::nullopt;
}

std::vector<SpellCommand> spell_candidates(const std::optional<std::string>& base) {
  std::vector<SpellCommand> candidates;
  if (base) candidates.push_back({"hunspell", {"-d", *base, "-a"}});
  candidates.insert(candidates.end(), FALLBACK_SPELL_COMMANDS.begin(), FALLBACK_SPELL_COMMANDS.end());
  return candidates;
}

}  // namespace tessarel
