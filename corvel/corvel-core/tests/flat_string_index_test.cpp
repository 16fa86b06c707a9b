// The flat string index: what it finds and what it does not.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "corvel/core/base/flat_string_index.h"

namespace corvel {
namespace {

TEST(FlatStringIndex, FindsEveryKeyTheLastValueOfARepeatAndNothingElse) {
  std::vector<std::pair<std::string, int>> pairs = {{"the", 1}, {"The", 2}, {"", 3}, {"λόγος", 4}, {"the", 5}};
  // Enough keys that slots collide and probe on.
  for (int k = 0; k < 5000; ++k) pairs.emplace_back("w" + std::to_string(k), 100 + k);
  const FlatStringIndex index = FlatStringIndex::from_pairs(pairs);
  EXPECT_EQ(index.size(), 5004u);
  EXPECT_EQ(index.find("the"), 5u);
  EXPECT_EQ(index.find("The"), 2u);
  EXPECT_EQ(index.find(""), 3u);
  EXPECT_EQ(index.find("λόγος"), 4u);
  for (int k = 0; k < 5000; ++k) ASSERT_EQ(index.find("w" + std::to_string(k)), std::uint32_t(100 + k)) << k;
  for (const char* absent : {"th", "thee", "THE", "w5000", "w-1", "λόγο"}) EXPECT_FALSE(index.find(absent)) << absent;
  EXPECT_FALSE(FlatStringIndex().find("the"));
}

}  // namespace
}  // namespace corvel
