#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "corvel/core/rulelang/parser.h"

namespace corvel {
namespace {

SharedRuleLangAst parse(std::string_view text, RuleLangParseCache& cache) {
  auto r = rulelang_parse_text(text, cache);
  EXPECT_TRUE(r) << text << ": " << r.failure().debug();
  return r ? r.value() : nullptr;
}

TEST(RuleLangParseCache, EveryCallerSharesOneTree) {
  RuleLangParseCache cache;
  SharedRuleLangAst first = parse("expr main a [ok, okay]", cache);
  SharedRuleLangAst again = parse("expr main a [ok, okay]", cache);
  EXPECT_EQ(first.get(), again.get());
  EXPECT_EQ(cache.lookup("expr main a [ok, okay]").get(), first.get());
  // The key is the exact text: one more space is another rule.
  EXPECT_NE(parse("expr main a [ok, okay] ", cache).get(), first.get());

  // The process-wide cache behaves the same.
  auto a = rulelang_parse_text("expr main the process wide cache");
  auto b = rulelang_parse_text("expr main the process wide cache");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.value().get(), b.value().get());
  EXPECT_EQ(rulelang_parse_cache().lookup("expr main the process wide cache").get(), a.value().get());
}

TEST(RuleLangParseCache, FailedParseStoresNothing) {
  RuleLangParseCache cache;
  ASSERT_FALSE(rulelang_parse_text("Expr main x", cache));
  EXPECT_EQ(cache.lookup("Expr main x"), nullptr);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(RuleLangParseCache, LookupDoesNotRefreshRecency) {
  RuleLangParseCache cache(2);
  SharedRuleLangAst a = parse("expr main a", cache);
  SharedRuleLangAst b = parse("expr main b", cache);
  // A hit is a look-up only: "a" stays the oldest entry.
  EXPECT_EQ(parse("expr main a", cache).get(), a.get());
  parse("expr main c", cache);
  EXPECT_EQ(cache.lookup("expr main a"), nullptr);
  EXPECT_EQ(cache.lookup("expr main b").get(), b.get());
  EXPECT_NE(cache.lookup("expr main c"), nullptr);
  // The dropped tree lives on with those who hold it.
  EXPECT_EQ(rulelang_ast_debug(*a), "Expr(\"main\", Word(\"a\"))\n");
}

TEST(RuleLangParseCache, InsertionReplacesAndRenews) {
  RuleLangParseCache cache(2);
  auto tree = [](const char* text) {
    RuleLangParseCache scratch;
    return rulelang_parse_text(text, scratch).value();
  };
  SharedRuleLangAst a1 = tree("expr main a");
  SharedRuleLangAst a2 = tree("expr main a");
  cache.insert("a", a1);
  cache.insert("b", tree("expr main b"));
  // Another thread's parse of the same text, inserted later, wins and
  // becomes the newest entry.
  cache.insert("a", a2);
  EXPECT_EQ(cache.lookup("a").get(), a2.get());
  EXPECT_EQ(cache.size(), 2u);
  cache.insert("c", tree("expr main c"));
  EXPECT_EQ(cache.lookup("b"), nullptr);
  EXPECT_EQ(cache.lookup("a").get(), a2.get());
}

TEST(RuleLangParseCache, ConcurrentParsesLoseAndCorruptNothing) {
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) {
    texts.push_back("# rule " + std::to_string(i) + "\nexpr main (w" + std::to_string(i) +
                    " [ADJ, NOUN]) <x, @y>\nlet becomes [\"r" + std::to_string(i) + "\", \"s\"]\ntest \"a\" \"b\"\n");
  }
  // What each text must give, parsed alone.
  std::vector<std::string> expected;
  for (const auto& t : texts) {
    RuleLangParseCache alone;
    expected.push_back(rulelang_ast_debug(*rulelang_parse_text(t, alone).value()));
  }

  RuleLangParseCache cache;
  constexpr int thread_count = 8;
  std::vector<std::vector<std::string>> seen(thread_count, std::vector<std::string>(texts.size()));
  {
    std::vector<std::jthread> threads;
    for (int k = 0; k < thread_count; ++k) {
      threads.emplace_back([&, k] {
        // Each thread starts at another text, so first parses collide.
        for (std::size_t j = 0; j < texts.size(); ++j) {
          std::size_t i = (j + 3 * k) % texts.size();
          auto r = rulelang_parse_text(texts[i], cache);
          seen[k][i] = r ? rulelang_ast_debug(*r.value()) : r.failure().debug();
        }
      });
    }
  }
  for (int k = 0; k < thread_count; ++k) EXPECT_EQ(seen[k], expected) << "thread " << k;

  for (std::size_t i = 0; i < texts.size(); ++i) {
    SharedRuleLangAst cached = cache.lookup(texts[i]);
    ASSERT_NE(cached, nullptr) << "lost: text " << i;
    EXPECT_EQ(rulelang_ast_debug(*cached), expected[i]) << "text " << i;
  }

  // From now on every caller, on any thread, gets the cached tree itself.
  std::vector<std::vector<const RuleLangAst*>> pointers(thread_count);
  {
    std::vector<std::jthread> threads;
    for (int k = 0; k < thread_count; ++k) {
      threads.emplace_back([&, k] {
        for (const auto& t : texts) pointers[k].push_back(rulelang_parse_text(t, cache).value().get());
      });
    }
  }
  for (int k = 0; k < thread_count; ++k) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(pointers[k][i], cache.lookup(texts[i]).get()) << "thread " << k << ", text " << i;
    }
  }
}

}  // namespace
}  // namespace corvel
