#include "brown_text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace corvel::testing {
namespace {

bool has_alnum(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Tokens written straight after the one before them, and tokens the next
// one follows straight after.
bool attaches_left(const std::string& w) {
  static const char* const left[] = {".", ",", ";", ":", "!", "?", ")", "''", "'s", "n't", "'"};
  return std::find(std::begin(left), std::end(left), w) != std::end(left);
}
bool attaches_right(const std::string& w) { return w == "(" || w == "``"; }

}  // namespace

std::string brown_text(const std::string& folder, std::size_t wanted) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = e.path().filename().string();
    if (name.size() == 4 && std::islower(static_cast<unsigned char>(name[0])) &&
        std::islower(static_cast<unsigned char>(name[1])) && std::isdigit(static_cast<unsigned char>(name[2])))
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::string out;
  std::size_t words_seen = 0;
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream tokens(line);
      std::vector<std::pair<std::string, std::string>> words;  // (word, tag)
      std::string token;
      while (tokens >> token) {
        const auto slash = token.rfind('/');
        words.emplace_back(token.substr(0, slash), slash == std::string::npos ? "" : token.substr(slash + 1));
      }
      if (words.empty()) continue;
      // A headline (every tag marked "-hl") is a paragraph of its own, as
      // in print, not the start of the sentence after it.
      const bool headline = std::all_of(words.begin(), words.end(), [](const auto& w) { return w.second.ends_with("-hl"); });
      if (headline && !out.empty()) {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (!out.ends_with("\n\n")) out += out.ends_with("\n") ? "\n" : "\n\n";
      } else if (!out.empty() && out.back() != '\n') {
        out += ' ';
      }
      bool glue = true;
      std::string previous;
      for (auto& [word, tag] : words) {
        // The corpus closes a sentence that ends in an abbreviation ("Jr.")
        // with a full stop of its own; print has the one stop.
        const bool stop_after_abbreviation = word == "." && previous.ends_with('.') && has_alnum(previous);
        previous = word;
        if (stop_after_abbreviation) continue;
        if (!glue && !attaches_left(word)) out += ' ';
        glue = attaches_right(word);
        if (word == "``" || word == "''") word = "\"";
        out += word;
        if (has_alnum(word)) ++words_seen;
      }
      if (headline) out += "\n\n";
      if (words_seen >= wanted) return out;
    }
    if (!out.ends_with("\n\n")) out += "\n\n";
  }
  return out;
}

}  // namespace corvel::testing
