#pragma once
// Ways to start a Hebrew speller, and where its dictionary is looked for.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

/// A way to start a speller in its pipe mode: the program's bare name
/// (found through the program search) and its arguments.
struct SpellCommand {
  std::string program;
  std::vector<std::string> args;
  friend bool operator==(const SpellCommand&, const SpellCommand&) = default;
};

/// The folders searched for a Hebrew dictionary, in this order.
inline constexpr std::array<std::string_view, 9> DICTIONARY_FOLDERS = {
    "/usr/share/hunspell",
    "/usr/share/myspell",
    "/usr/share/myspell/dicts",
    "/usr/local/share/hunspell",
    "/usr/local/share/myspell",
    "/opt/homebrew/share/hunspell",
    "/opt/homebrew/share/myspell",
    "/snap/thunderbird/current/usr/share/hunspell",
    "/snap/libreoffice/current/usr/share/hunspell",
};

/// The folders below the user's home searched after the fixed ones.
inline constexpr std::array<std::string_view, 3> HOME_DICTIONARY_FOLDERS = {
    "Library/Spelling",
    ".local/share/hunspell",
    ".hunspell",
};

/// The dictionary names tried in each folder, in this order; the file is
/// the name followed by ".dic".
inline constexpr std::array<std::string_view, 2> DICTIONARY_NAMES = {"he_IL", "he"};

/// The commands tried after the one built from a found dictionary.
extern const std::array<SpellCommand, 3> FALLBACK_SPELL_COMMANDS;

/// Hspell's program name: it speaks ISO-8859-8 on its pipes.
inline constexpr std::string_view kHspell = "hspell";

/// The folders to search: the fixed ones, then, when `home` is given, the
/// three below it.
std::vector<std::filesystem::path> dictionary_folders(const std::optional<std::filesystem::path>& home);

/// The first folder joined with the first name whose ".dic" file is a
/// regular file (links followed), without the extension, as text
/// (characters that are not valid Unicode replaced); none when there is
/// no such file.
std::optional<std::string> find_dictionary_base(const std::vector<std::filesystem::path>& folders);

/// The commands to probe, in order: with a dictionary base, first
/// `hunspell -d {base} -a`; then the fallbacks.
std::vector<SpellCommand> spell_candidates(const std::optional<std::string>& base);

}  // namespace tessarel
