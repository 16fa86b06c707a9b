// The prose rebuilt from the tagged corpus reads as printed: sentences of a
// text joined by spaces, a headline a paragraph of its own, files apart.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "brown_text.h"

namespace corvel {
namespace {

class BrownText : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("corvel-brown-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
  std::string text(std::size_t words) { return testing::brown_text(folder_.string(), words); }

  std::filesystem::path folder_;
};

TEST_F(BrownText, AHeadlineIsAParagraphOfItsOwn) {
  write("ca01",
        "\n\n\tThe/at cat/nn sat/vbd ./.\n\n\n\tIt/pps was/bedz ``/`` warm/jj ''/'' ./.\n\n\n"
        "Cats/nns-hl sleep/vb-hl \n\n\n\tIt/pps slept/vbd ,/, too/rb ./.\n");
  write("ca02", "\n\n\tA/at dog/nn ran/vbd ./.\n");
  EXPECT_EQ(text(100), "The cat sat. It was \"warm\".\n\nCats sleep\n\nIt slept, too.\n\nA dog ran.\n\n");
  // The text stops at the line on which the words are reached.
  EXPECT_EQ(text(4), "The cat sat. It was \"warm\".");
}

TEST_F(BrownText, ASentenceEndingInAnAbbreviationHasOneStop) {
  write("ca01", "\n\n\tIt/pps was/bedz Allen/np Jr./np ./.\n\n\n\tHe/pps left/vbd ./.\n");
  EXPECT_EQ(text(100), "It was Allen Jr. He left.\n\n");
}

TEST_F(BrownText, AFolderWithoutCorpusFilesGivesNothing) {
  write("README", "not a corpus file\n");
  EXPECT_EQ(text(100), "");
}

}  // namespace
}  // namespace corvel
