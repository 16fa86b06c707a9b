#pragma once
// One row of a token-predicate table: a predicate, a text whose first
// token it is asked of, the hand-set metadata of the text's first word,
// and whether it holds.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "corvel/core/expr/step.h"
#include "tagged_document.h"
#include "test_util.h"

namespace corvel::testing {

struct PredicateCase {
  const char* name;
  TokenPredicate predicate;
  const char* text;      // the predicate is asked of the first token
  const char* metadata;  // of the first word, or null for an unknown word
  bool holds;
};

inline void PrintTo(const PredicateCase& c, std::ostream* os) { *os << c.name; }

/// Asks the row's predicate of the first token, directly and as a step; as
/// a step it matches the one token, and nothing at the end.
inline void expect_predicate_case(const PredicateCase& c) {
  std::vector<std::pair<std::string, std::string>> metadata;
  if (c.metadata) metadata.emplace_back(split(c.text, ' ')[0], c.metadata);
  const TaggedDocument d(c.text, metadata);
  ASSERT_FALSE(d.doc.tokens().empty());
  EXPECT_EQ(c.predicate(d.doc.tokens()[0], d.doc.source()), c.holds);
  const TokenStep step(c.predicate);
  EXPECT_EQ(step.run(0, d.doc.tokens(), d.doc.source()).has_value(), c.holds);
  EXPECT_FALSE(step.run(d.doc.tokens().size(), d.doc.tokens(), d.doc.source()));
}

/// The row's name, for the case names of a parameterised suite.
inline std::string predicate_case_name(const ::testing::TestParamInfo<PredicateCase>& info) {
  return info.param.name;
}

}  // namespace corvel::testing
