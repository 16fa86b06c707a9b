// The native writer against the page's packer: both must join the same
// packed parts into the same bytes. The cases and their expected file texts
// are the page's own fixture, written by hand from the format's rules.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "files/picture_cache.h"
#include "files/write_tsrl.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PageFixture, NativeWriterJoinsThePagesPartsToTheSameBytes) {
  const auto fixture = nlohmann::json::parse(read_all(TSRL_FIXTURE));
  ASSERT_FALSE(fixture["cases"].empty());
  TempFolder folder;
  for (const auto& item : fixture["cases"]) {
    const std::string name = item["name"];
    const auto path = (folder.path() / "doc.tsrl").string();
    std::filesystem::remove(path);
    PictureCache cache;
    std::map<std::string, std::string> blobs = item["blobs"].get<std::map<std::string, std::string>>();
    const auto done = write_tsrl(cache, path, item["head"].get<std::string>(),
                                 item["order"].get<std::vector<std::string>>(), blobs);
    if (item.contains("error")) {
      ASSERT_FALSE(done.ok()) << name;
      EXPECT_EQ(done.error(), item["error"].get<std::string>()) << name;
      EXPECT_FALSE(std::filesystem::exists(path)) << name;
    } else {
      ASSERT_TRUE(done.ok()) << name << ": " << done.error();
      EXPECT_EQ(read_all(path), item["expected"].get<std::string>()) << name;
    }
  }
}

}  // namespace
}  // namespace tessarel::testing
