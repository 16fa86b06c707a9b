#include <gtest/gtest.h>

#include "corvel/core/spell/irregular_forms.h"

namespace corvel {
namespace {

TEST(IrregularForms, CompiledTables) {
  auto nouns = IrregularNouns::get();
  auto verbs = IrregularVerbs::get();
  EXPECT_EQ(nouns.get(), IrregularNouns::get().get());
  EXPECT_EQ(nouns->rows().size(), 160u);
  EXPECT_EQ(verbs->rows().size(), 134u);
  EXPECT_EQ(nouns->rows().front(), (IrregularNouns::Row{"addendum", "addenda"}));
  EXPECT_EQ(verbs->rows().back(), (IrregularVerbs::Row{"write", "wrote", "written"}));

  for (const char* went : {"Went", "WENT", "went"}) EXPECT_EQ(verbs->find(went), "go") << went;
  EXPECT_EQ(verbs->find("wetted"), std::nullopt);
  EXPECT_EQ(verbs->find("lay"), "lie");
  EXPECT_EQ(verbs->preterite_of("lay"), "laid");
  EXPECT_EQ(verbs->participle_of("Swim"), "swum");
  EXPECT_EQ(verbs->participle_of_preterite("drove"), "driven");
  EXPECT_EQ(nouns->plural_of("genie"), "genii");
  EXPECT_EQ(nouns->plural_of("genius"), "genii");
  EXPECT_EQ(nouns->singular_of("genii"), "genie");
  EXPECT_EQ(nouns->plural_of("MOUSE"), "mice");
  EXPECT_EQ(nouns->plural_of("house"), std::nullopt);
}

TEST(IrregularForms, SkipsOtherElements) {
  auto verbs = IrregularVerbs::parse(R"(["// note", ["a", "b", "c", "d"], 5, ["x"], ["go", 1, "gone"],
                                        ["go", "went", "gone"], {"go": 1}, ["do", "did", "done"]])");
  ASSERT_TRUE(verbs) << verbs.error();
  EXPECT_EQ(verbs.value().rows().size(), 2u);
  auto nouns = IrregularNouns::parse(R"([["man", "men"], ["man", "men", "x"]])");
  ASSERT_TRUE(nouns);
  EXPECT_EQ(nouns.value().rows().size(), 1u);
  EXPECT_FALSE(IrregularNouns::parse("[[\"man\", \"men\"]"));
  EXPECT_FALSE(IrregularNouns::parse("{}"));
}

}  // namespace
}  // namespace corvel
