// The classification on the Debian fonts that setup installs, beside
// fontconfig's own reading of each file's character map (fc-query) and
// fontTools' reading of the positioning features (tools/fonts/gpos-marks.py).

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fonts/font_database.h"
#include "fonts/installed_fonts.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  for (std::size_t n; (n = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The Hebrew and Arabic faces and a few Latin ones, from the packages
// setup installs (Culmus, Noto, DejaVu, Croscore).
std::vector<std::string> sample_files() {
  std::vector<std::string> files;
  for (const char* dir : {"culmus", "noto", "dejavu", "croscore"}) {
    const fs::path folder = fs::path("/usr/share/fonts/truetype") / dir;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      const std::string ext = entry.path().extension().string();
      if (ext != ".ttf" && ext != ".otf") continue;
      if (std::string(dir) == "noto" && name.find("Hebrew") == std::string::npos &&
          name.find("Arabic") == std::string::npos && name != "NotoSans-Regular.ttf")
        continue;
      files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// fc-query's charset "20-7e a0-377 …" covers every code point of [from, to].
bool charset_covers(const std::string& charset, char32_t from, char32_t to) {
  std::istringstream ranges(charset);
  std::vector<std::pair<unsigned long, unsigned long>> parsed;
  for (std::string r; ranges >> r;) {
    const auto dash = r.find('-');
    const unsigned long a = std::stoul(r.substr(0, dash), nullptr, 16);
    parsed.emplace_back(a, dash == std::string::npos ? a : std::stoul(r.substr(dash + 1), nullptr, 16));
  }
  for (char32_t c = from; c <= to; ++c) {
    bool in = false;
    for (auto [a, b] : parsed) in = in || (c >= a && c <= b);
    if (!in) return false;
  }
  return true;
}

TEST(RealFonts, AgreesWithFcQueryAndFontTools) {
  const auto files = sample_files();
  const std::set<std::string> needed = {"/usr/share/fonts/truetype/culmus/DavidCLM-Medium.otf",
                                        "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"};
  for (const auto& file : needed)
    ASSERT_TRUE(std::find(files.begin(), files.end(), file) != files.end()) << file << " is installed by setup";

  std::string list;
  for (const auto& file : files) list += quoted(file) + " ";
  std::map<std::string, std::string> charsets;
  std::istringstream fc(run("fc-query -f '%{file}|%{index}|%{charset}\\n' " + list + "2>/dev/null"));
  for (std::string line; std::getline(fc, line);) {
    const auto a = line.find('|'), b = line.find('|', a + 1);
    if (line.substr(a + 1, b - a - 1) == "0") charsets[line.substr(0, a)] = line.substr(b + 1);
  }
  std::string input;
  for (const auto& file : files) input += file + "\n";
  const fs::path listing = fs::temp_directory_path() / "tessarel-real-fonts.txt";
  { FILE* out = ::fopen(listing.c_str(), "w"); ::fputs(input.c_str(), out); ::fclose(out); }
  std::map<std::string, bool> marks;
  std::istringstream gpos(run("/usr/bin/python3 " + quoted(GPOS_MARKS) + " < " + quoted(listing.string())));
  for (std::string line; std::getline(gpos, line);) {
    const auto a = line.find('\t'), b = line.find('\t', a + 1);
    const std::string mark = line.substr(a + 1, b - a - 1);
    if (mark != "error") marks[line.substr(0, a)] = mark == "mark";
  }
  fs::remove(listing);

  int compared = 0, pointed = 0;
  for (const auto& file : files) {
    if (!charsets.count(file) || !marks.count(file)) continue;
    auto info = classify_face({"Sample", true, file, 0});
    ASSERT_TRUE(info) << file;
    const std::string& cs = charsets[file];
    const bool hebrew = charset_covers(cs, 0x5D0, 0x5EA);
    const bool points = hebrew && charset_covers(cs, 0x5B0, 0x5BC) && charset_covers(cs, 0x5C1, 0x5C2) &&
                        charset_covers(cs, 0x5C7, 0x5C7);
    EXPECT_EQ(info->latin, charset_covers(cs, 0x41, 0x5A) && charset_covers(cs, 0x61, 0x7A)) << file;
    EXPECT_EQ(info->hebrew, hebrew) << file;
    EXPECT_EQ(info->arabic, charset_covers(cs, 0x627, 0x63A) && charset_covers(cs, 0x641, 0x64A)) << file;
    EXPECT_EQ(info->vowels, points && marks[file]) << file;
    ++compared;
    pointed += info->vowels;
  }
  EXPECT_EQ(compared, static_cast<int>(files.size())) << "every sample read by both programs";
  EXPECT_GT(pointed, 0) << "some sample sets pointed Hebrew";
  std::printf("compared %d files, %d set pointed Hebrew\n", compared, pointed);
}

// Which families the web view draws with a face of their own, as
// WebKitGTK's window showed it on these fonts: a family it drew as the
// monospace default after it (or the serif one) counts as missing. David
// is Culmus' alias of David CLM, Arial Croscore's Arimo made to its measure
// (fontconfig's metric aliases); Georgia and Consolas have only weak
// defaults, the other platforms' interface faces none.
TEST(RealFonts, DrawableFamiliesAreThoseTheWebViewDraws) {
  const std::vector<std::string> asked = {"-apple-system", "BlinkMacSystemFont", "Segoe UI",        "Noto Sans Hebrew",
                                          "Arial",         "David",              "David CLM",       "Georgia",
                                          "Consolas",      "Frank Ruhl Libre",   "Times New Roman", "noto sans arabic"};
  const std::vector<std::string> drawn = {"Noto Sans Hebrew", "Arial",           "David",
                                          "David CLM",        "Times New Roman", "noto sans arabic"};
  EXPECT_EQ(drawable_families(asked), drawn);
  EXPECT_TRUE(drawable_families({}).empty());
}

}  // namespace
}  // namespace tessarel::testing
