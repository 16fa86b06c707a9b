/*
 * Checks how asked paths map to the files of an asset table, that the stored bytes equal the
 * source files, and how MIME types follow from the path. The table comes from fixture_assets, and
 * read_source reads the same path under FIXTURE_SITE as the reference.
 */
#include "window/asset_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tessarel {
// Declared outside the unnamed namespace: inside it the name would be local to this test and could
// not link to its definition.
const AssetTable& fixture_assets();

namespace {

// A file that cannot be opened reads as an empty string, not as an error, so a test that relies on
// content has to check for that itself.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(FIXTURE_SITE) + relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ServeCase {
  const char* asked;
  const char* served;
};

// GoogleTest finds this by argument lookup and prints a case as "/guide" -> /guide/index.html.
void PrintTo(const ServeCase& c, std::ostream* os) { *os << '"' << c.asked << "\" -> " << c.served; }

class ServeRules : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeRules, AnswersTheExpectedFile) {
  const ServeCase c = GetParam();
  const auto asset = serve_asset(fixture_assets(), c.asked);
  // Asserted, not expected, because the lines below dereference the result.
  ASSERT_TRUE(asset.has_value());
  EXPECT_EQ(asset->path, c.served);
  EXPECT_EQ(asset->bytes, read_source(c.served));
}

// The rows cover an exact hit, then ".html" added, then "/index.html" added, then the root page.
// "/guide" has no guide.html and so lands on its folder's index, while a missing font ends at the
// root page too.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ServeRules,
    testing::Values(ServeCase{"", "/index.html"}, ServeCase{"/", "/index.html"},
                    ServeCase{"/index.html", "/index.html"},
                    ServeCase{"/tikzjax/draw", "/tikzjax/draw.html"},
                    ServeCase{"/guide", "/guide/index.html"},
                    ServeCase{"/guide/", "/guide/index.html"},
                    ServeCase{"/settings/appearance", "/index.html"},
                    ServeCase{"/fonts/missing.woff2", "/index.html"},
                    ServeCase{"/Index.html", "/index.html"},  // paths are case-sensitive
                    ServeCase{"/fonts/KaTeX_Main-Regular.woff2", "/fonts/KaTeX_Main-Regular.woff2"},
                    ServeCase{"/empty.txt", "/empty.txt"}));

TEST(ServeRules, NotesEachFallbackWithTheAskedAndTriedPaths) {
  std::vector<std::string> notes;
  const auto asset = serve_asset(fixture_assets(), "/nowhere", [&](std::string_view asked, std::string_view tried) {
    notes.push_back(std::string(asked) + " -> " + std::string(tried));
  });
  ASSERT_TRUE(asset);
  // The asked path itself is not noted, only the three tries that follow it, in their order.
  EXPECT_EQ(notes, (std::vector<std::string>{"/nowhere -> /nowhere.html", "/nowhere -> /nowhere/index.html",
                                             "/nowhere -> /index.html"}));
}

TEST(AssetTable, FindsEveryFileAndNothingElse) {
  const AssetTable& table = fixture_assets();
  for (const AssetEntry& e : table.entries) {
    const AssetEntry* found = table.find(e.path);
    ASSERT_NE(found, nullptr) << e.path;
    EXPECT_EQ(found->path, e.path);
  }
  // A folder is only a prefix of keys, not an entry.
  EXPECT_EQ(table.find("/fonts"), nullptr);
  EXPECT_EQ(table.find("index.html"), nullptr);  // keys begin with "/"
  // serve_asset would find draw.html for this path; asset_bytes applies no fallback.
  EXPECT_FALSE(asset_bytes(table, "/tikzjax/draw").has_value());
}

TEST(AssetTable, FontStoredCompressedComesBackByteForByte) {
  // Fonts are packed in Brotli's font mode; both kinds must come back whole.
  for (const char* path : {"/fonts/KaTeX_Main-Regular.woff2", "/fonts/box-face.ttf"}) {
    const AssetEntry* font = fixture_assets().find(path);
    ASSERT_NE(font, nullptr) << path;
    const std::string original = read_source(path);
    ASSERT_FALSE(original.empty()) << path;
    // The size in the entry counts the unpacked bytes, not the stored ones.
    EXPECT_EQ(font->size, original.size()) << path;
    EXPECT_EQ(asset_bytes(fixture_assets(), font->path), original) << path;
  }
}

TEST(MimeTypes, ByExtensionInAnyCase) {
  EXPECT_EQ(mime_type_for("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(mime_type_for("/assets/index-x.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type_for("/m/model.wasm"), "application/wasm");
  EXPECT_EQ(mime_type_for("/fonts/a.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("/LICENSE"), "application/octet-stream");
  // The dot belongs to the folder "a.b", so the file "c" has no extension.
  EXPECT_EQ(mime_type_for("/a.b/c"), "application/octet-stream");
}

}  // namespace
}  // namespace tessarel
