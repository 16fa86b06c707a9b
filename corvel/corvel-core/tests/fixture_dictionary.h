#pragma once
// A small dictionary written word by word with hand-set metadata, and
// documents whose word tokens carry its records, for the rules' tables.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/core/document/document.h"
#include "corvel/core/spell/mutable_dictionary.h"

namespace corvel::testing {

struct FixtureWord {
  std::string_view spelling;
  /// Any of: n (noun), p (proper noun), v (verb), r (pronoun), B (British
  /// only), A (American only), c (common).
  std::string_view marks;
};

inline std::shared_ptr<MutableDictionary> fixture_dictionary(const std::vector<FixtureWord>& words) {
  auto dict = std::make_shared<MutableDictionary>();
  for (const FixtureWord& w : words) {
    DictWordMetadata m;
    for (char c : w.marks) {
      switch (c) {
        case 'n': m.noun = NounData{}; break;
        case 'p': m.noun = NounData{}; m.noun->is_proper = true; break;
        case 'v': m.verb = VerbData{}; break;
        case 'r': m.pronoun = PronounData{}; break;
        case 'B': m.dialects |= dialect_flags::BRITISH; break;
        case 'A': m.dialects |= dialect_flags::AMERICAN; break;
        case 'c': m.common = true; break;
        default: break;
      }
    }
    dict->add_word(w.spelling, m);
  }
  return dict;
}

/// The text lexed and refined, each word token given the dictionary's
/// record of its word (none when the dictionary lacks it).
inline Document document_with(std::string_view text, const Dictionary& dictionary) {
  Document doc = Document::from_phrase(text);
  for (Token& token : doc.tokens_mut()) {
    if (!token.kind.is_word()) continue;
    token.kind = TokenKind::word(dictionary.word_metadata(doc.token_chars(token)));
  }
  return doc;
}

}  // namespace corvel::testing
