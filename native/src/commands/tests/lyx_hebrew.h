#pragma once
// A long real Hebrew text for the Hebrew check, made at run time from files
// Debian installs: the lines that hold a Hebrew letter of the two manuals
// LyX ships in Hebrew (package lyx-common), about 66,000 characters of
// prose with Latin names, numbers and acronyms among it; and Hunspell's own
// list of the words it does not know in a text (`hunspell -d he_IL -l`).

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessarel::testing {

inline const std::vector<std::filesystem::path>& lyx_hebrew_manuals() {
  static const std::vector<std::filesystem::path> manuals{"/usr/share/lyx/doc/he/Intro.lyx",
                                                         "/usr/share/lyx/doc/he/Tutorial.lyx"};
  return manuals;
}

/// Whether a line holds a Hebrew letter (alef to tav, U+05D0 to U+05EA:
/// in UTF-8 the byte 0xD7 followed by 0x90 to 0xAA).
inline bool holds_hebrew_letter(std::string_view line) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const auto next = static_cast<unsigned char>(line[i + 1]);
    if (lead == 0xD7 && next >= 0x90 && next <= 0xAA) return true;
  }
  return false;
}

/// The manuals' lines that hold a Hebrew letter, each with its line feed,
/// in file order; none when a manual is missing.
inline std::optional<std::vector<std::string>> lyx_hebrew_lines() {
  std::vector<std::string> lines;
  for (const auto& manual : lyx_hebrew_manuals()) {
    std::ifstream in(manual, std::ios::binary);
    if (!in) return std::nullopt;
    for (std::string line; std::getline(in, line);) {
      if (holds_hebrew_letter(line)) lines.push_back(line + "\n");
    }
  }
  return lines;
}

/// Every word Hunspell with its Hebrew dictionary does not know in `text`,
/// one entry per place, in text order (`hunspell -d he_IL -l`); none when it
/// cannot be run.
inline std::optional<std::vector<std::string>> hunspell_unknown_words(const std::string& text) {
  char name[] = "/tmp/tessarel-hunspell-l-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  std::ofstream(name, std::ios::binary) << text;
  FILE* pipe = ::popen(("hunspell -d he_IL -l < " + std::string(name)).c_str(), "r");
  std::optional<std::vector<std::string>> words;
  if (pipe != nullptr) {
    std::string out;
    char buffer[8192];
    for (std::size_t got; (got = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    if (::pclose(pipe) == 0) {
      words.emplace();
      std::istringstream lines(out);
      for (std::string word; std::getline(lines, word);) words->push_back(word);
    }
  }
  ::unlink(name);
  return words;
}

}  // namespace tessarel::testing
