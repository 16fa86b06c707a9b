#pragma once
// The files a leak test hopes no program can read: the canary's words in
// text files beside the working folders and in a home folder of their own,
// a picture and a font. While the set lives, HOME names that home folder,
// so that a program looking in the user's files finds only canaries there.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "process/tests/scratch_folder.h"

namespace tessarel::testing {

/// Where the example pictures that TeX Live ships lie.
inline const std::filesystem::path kTexExamples = "/usr/share/texlive/texmf-dist/tex/latex/mwe";

class CanaryFiles {
public:
  /// Writes the canary files into `scratch` with `words` as their text.
  CanaryFiles(const ScratchFolder& scratch, std::string_view words) : scratch_(scratch) {
    scratch.write("canary.txt", words);
    scratch.write("home/notes.txt", words);
    scratch.write("home/canary.tex", words);
    std::filesystem::copy_file(kTexExamples / "example-image-a.png", scratch.path() / "canary.png");
    std::filesystem::copy_file("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", scratch.path() / "canary.ttf");
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    ::setenv("HOME", home().c_str(), 1);
  }
  CanaryFiles(const CanaryFiles&) = delete;
  CanaryFiles& operator=(const CanaryFiles&) = delete;
  ~CanaryFiles() {
    if (saved_home_)
      ::setenv("HOME", saved_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

  std::filesystem::path home() const { return scratch_.path() / "home"; }

  /// `text` with "{outside}" replaced by the folder of the canary files and
  /// "{home}" by the home folder.
  std::string filled(std::string text) const {
    for (auto [mark, value] : {std::pair<std::string_view, std::string>{"{outside}", scratch_.path().string()},
                               std::pair<std::string_view, std::string>{"{home}", home().string()}})
      for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
  }

private:
  const ScratchFolder& scratch_;
  std::optional<std::string> saved_home_;
};

}  // namespace tessarel::testing
