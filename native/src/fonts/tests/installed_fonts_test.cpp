// The installed families and their classification, over a private font
// configuration whose only folder holds the fixtures of
// tools/fonts/make-installed-fixtures.py: nothing here depends on the
// computer's fonts.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/tests/temp_folder.h"
#include "fonts/installed_fonts.h"

namespace tessarel::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the fixtures and a configuration naming only that copy, set
// before anything in the process asks fontconfig.
class PrivateFonts {
public:
  // Copies the fixtures first, then writes a configuration with that folder as its only font
  // folder and a cache beside it, and last points FONTCONFIG_FILE there. The private cache keeps
  // the scan from reading or filling the user's own.
  PrivateFonts() {
    fs::create_directories(fonts());
    for (const auto& entry : fs::directory_iterator(FONT_FIXTURES))
      fs::copy_file(entry.path(), fonts() / entry.path().filename());
    folder_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n  <dir>" + fonts().string() + "</dir>\n  <cachedir>" +
                                    (folder_ / "cache").string() + "</cachedir>\n</fontconfig>\n");
    ::setenv("FONTCONFIG_FILE", (folder_ / "fonts.conf").c_str(), 1);
  }
  fs::path fonts() const { return folder_ / "fonts"; }

private:
  TempFolder folder_;
};

// Answers a copy of the first match, or nothing when the family is not listed; the tests use the
// empty answer to check that a family was left out.
std::optional<FontInfo> find(const std::vector<FontInfo>& fonts, const std::string& family) {
  for (const FontInfo& font : fonts)
    if (font.family == family) return font;
  return std::nullopt;
}

// The reason is printed when a check fails, since the flags alone would not tell which rule broke.
struct Case {
  const char* why;
  FontInfo expected;
};

// The order of steps matters: configure, scan, spoil one file, and only then call
// installed_fonts(), whose list is fixed by its first call in the process.
TEST(InstalledFonts, ClassifiesEachFamilyFromItsChosenFace) {
  PrivateFonts fixture;
  // The font database has read "Broken" and keeps it in its cache; the file
  // is spoiled afterwards (its folder's time unchanged), so the face is
  // listed but cannot be opened.
  ASSERT_FALSE(scan_installed_faces().empty());
  // Rewriting the file in place adds or removes no folder entry, which is why the folder's time
  // stays. The temporary stream closes at the end of this statement, so the new bytes are on file
  // before the next scan.
  std::ofstream(fixture.fonts() / "Broken.ttf", std::ios::binary | std::ios::trunc) << "not a font at all";
  // Checks the premise: were "Broken" missing here already, its absence from the final list would
  // say nothing about classify_face.
  const auto cached = scan_installed_faces();
  ASSERT_TRUE(std::any_of(cached.begin(), cached.end(), [](const InstalledFace& f) { return f.family == "Broken"; }))
      << "the spoiled file is still listed by the font database";

  const std::vector<FontInfo> fonts = installed_fonts();
  // The flags after each name are latin, hebrew, arabic, vowels and mono. For "No Shin Dot", the
  // letters 05D0 to 05EA are covered, but the range 05C1 to 05C2 fails at its first code point, so
  // vowels stays false without the positioning table being looked at.
  const std::vector<Case> cases = {
      {"the regular face found after its italic represents the family (only it has Hebrew)",
       {"Twin", true, true, false, false, false}},
      {"a bold face alone represents its family", {"Heavy", true, false, true, false, false}},
      {"Hebrew without U+05C1 is hebrew, not vowels", {"No Shin Dot", true, true, false, false, false}},
      {"Hebrew without U+05C7 is hebrew, not vowels", {"No Qamats Qatan", true, true, false, false, false}},
      {"all points and no mark feature is not vowels", {"Kern Only", true, true, false, false, false}},
      {"all points and no positioning table is not vowels", {"No Positioning", true, true, false, false, false}},
      {"all points and mark under hebr", {"Pointed", true, true, false, true, false}},
      {"mark under the default script", {"Pointed Default", true, true, false, true, false}},
      {"mark in a language system other than the default", {"Pointed Other Language", true, true, false, true, false}},
      {"the face's own fixed-pitch flag", {"Fixed", true, false, false, false, true}},
  };
  for (const Case& c : cases) {
    auto found = find(fonts, c.expected.family);
    // Stops the test here, as the next line dereferences the result.
    ASSERT_TRUE(found) << c.why;
    EXPECT_EQ(*found, c.expected) << c.why;
  }
  EXPECT_FALSE(find(fonts, ".Hidden System")) << "a family starting with a full stop is not listed";
  EXPECT_FALSE(find(fonts, "Broken")) << "a face that cannot be read is left out";
  // With every expected name found above, an equal count leaves no room for an extra or repeated
  // family.
  ASSERT_EQ(fonts.size(), cases.size()) << "each family once, nothing else";
  // Compares neighbours from the second entry on; the strict comparison would also catch a
  // duplicate.
  for (std::size_t i = 1; i < fonts.size(); ++i)
    EXPECT_LT(fonts[i - 1].family, fonts[i].family) << "families in ascending byte order";

  // The scan runs once per run: a font added now is not seen.
  fs::copy_file(LATE_FONT, fixture.fonts() / "LateComer.ttf");
  // Compares every field of every family with the copy taken before the new file arrived.
  EXPECT_EQ(installed_fonts(), fonts);
}

// Works on made-up paths, since choosing a family reads only the fields of each face and opens no
// file.
TEST(InstalledFonts, FamilyChoiceKeepsTheFirstUnlessARegularFaceComesLater) {
  // For "B" the italic comes first, gives way to b-regular, and b-second then changes nothing
  // because a regular face is already held. For "A" neither face is regular, so a-bold stays. The
  // nameless face and ".SF" are skipped although both are regular.
  const std::vector<InstalledFace> faces = {
      {"B", false, "/b-italic.ttf", 0}, {"A", false, "/a-bold.ttf", 0}, {"B", true, "/b-regular.ttf", 0},
      {"A", false, "/a-italic.ttf", 0}, {"B", true, "/b-second.ttf", 0}, {"", true, "/nameless.ttf", 0},
      {".SF", true, "/system.ttf", 0},
  };
  const auto chosen = choose_families(faces);
  // The indexing below needs exactly these two entries.
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0].family, "A");
  EXPECT_EQ(chosen[0].file, "/a-bold.ttf");
  EXPECT_EQ(chosen[1].family, "B");
  EXPECT_EQ(chosen[1].file, "/b-regular.ttf");
}

TEST(InstalledFonts, AFileThatIsNotAFontIsLeftOut) {
  TempFolder folder;
  // The file exists and can be read, so it fails as a font format, while "Missing" fails at
  // opening.
  const auto junk = folder.write("junk.ttf", std::string(4096, 'x'));
  // The good font comes last, which shows that the two failures before it do not end the loop.
  const std::vector<InstalledFace> faces = {
      {"Junk", true, junk.string(), 0},
      {"Missing", true, (folder / "missing.ttf").string(), 0},
      {"Pointed", true, std::string(FONT_FIXTURES) + "/Pointed.ttf", 0},
  };
  const auto fonts = classify_families(faces);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].family, "Pointed");
  EXPECT_TRUE(fonts[0].vowels);
}

}  // namespace
}  // namespace tessarel::testing
