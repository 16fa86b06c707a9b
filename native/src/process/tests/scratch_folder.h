#pragma once
// A temporary folder for one test, removed with everything in it at the
// end, and fake programs written into it as small shell scripts.

#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tessarel::testing {

class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  /// Writes `text` to the file `name` (folders made as needed).
  std::filesystem::path write(const std::filesystem::path& name, std::string_view text) const {
    std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  /// Writes an executable script `name`: `script` run by "/bin/sh", or as
  /// it stands when it names its own interpreter ("#!...").
  std::filesystem::path script(const std::filesystem::path& name, std::string_view script) const {
    std::string text = script.starts_with("#!") ? std::string(script) : "#!/bin/sh\n" + std::string(script);
    std::filesystem::path file = write(name, text + "\n");
    ::chmod(file.c_str(), 0755);
    return file;
  }

private:
  std::filesystem::path path_;
};

/// A case's label as a test name: letters and digits kept, the rest "_".
inline std::string test_name(std::string label) {
  for (char& ch : label)
    if (!(std::isalnum(static_cast<unsigned char>(ch)))) ch = '_';
  return label;
}

/// The whole content of a file, or "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tessarel::testing
