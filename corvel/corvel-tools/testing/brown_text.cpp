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
  std::size_t words = 0;
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string line;
    bool glue = true;
    while (std::getline(in, line)) {
      std::istringstream tokens(line);
      std::string token;
      bool any = false;
      while (tokens >> token) {
        const auto slash = token.rfind('/');
        std::string word = token.substr(0, slash);
        if (!any && !out.empty() && out.back() != '\n') out += ' ';
        any = true;
        if (!glue && !attaches_left(word)) out += ' ';
        glue = attaches_right(word);
        if (word == "``" || word == "''") word = "\"";
        out += word;
        if (has_alnum(word)) ++words;
      }
      if (any) glue = true;
      if (words >= wanted) return out;
    }
    out += "\n\n";
  }
  return out;
}

}  // namespace corvel::testing
