/*
 * Describes which tokens a match may begin with, as a union of tests on a token's kind, tag,
 * dictionary record and folded text. unite merges two such sets, and admits asks whether a token
 * passes at least one test. Stored word keys have to be folded by start_key_of, because admits
 * folds the token's text that way before comparing.
 */
#include "corvel/core/expr/start_set.h"

#include <algorithm>

#include "corvel/core/base/char_compare.h"

namespace corvel {

void start_key_of(CharSlice word, std::u32string& into) {
  into.clear();
  // The typographic forms all fold to ASCII marks and A-Z are left alone by
  // that fold, so this one map is implied by each step's comparison.
  for (Char c : word) into.push_back(word_match_fold(c));
}

StartSet StartSet::of_words(std::vector<std::u32string> keys) {
  StartSet set = none();
  set.words = std::move(keys);
  return set;
}

void StartSet::unite(const StartSet& other) {
  // Merged before the early return below, so the flag survives even when the other tests are
  // dropped.
  may_be_empty = may_be_empty || other.may_be_empty;
  // Once either side admits anything, the narrower tests can add nothing and are cleared.
  if (any || other.any) {
    any = true;
    words.clear();
    tags = kinds = 0;
    records.clear();
    at_opening = false;
    return;
  }
  at_opening = at_opening || other.at_opening;
  for (const std::u32string& w : other.words) {
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
  }
  for (RecordTest test : other.records) {
    if (std::find(records.begin(), records.end(), test) == records.end()) records.push_back(test);
  }
  tags |= other.tags;
  kinds |= other.kinds;
}

bool StartSet::admits(const Token& token, CharSlice source) const {
  std::u32string key;
  return admits(token, source, key);
}

// key is a scratch buffer that a caller can reuse over many tokens. The folding comes last, after
// the tests that need no text.
bool StartSet::admits(const Token& token, CharSlice source, std::u32string& key) const {
  if (any) return true;
  if (kinds & kind_bit(token.kind.tag)) return true;
  if (at_opening && token_is_word_like(token)) return true;
  if (const std::optional<UPOS> tag = token.kind.pos_tag(); tag && (tags & (1u << static_cast<unsigned>(*tag)))) {
    return true;
  }
  if (!token.kind.is_word()) return false;
  if (const DictWordMetadata* record = token.kind.word_metadata(); record != nullptr) {
    for (RecordTest test : records) {
      if (test(*record)) return true;
    }
  }
  if (words.empty()) return false;
  key.clear();
  start_key_of(span_content(token.span, source), key);
  return std::find(words.begin(), words.end(), key) != words.end();
}

}  // namespace corvel
