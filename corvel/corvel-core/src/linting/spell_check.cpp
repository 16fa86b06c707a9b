#include "corvel/core/linting/spell_check.h"

#include <array>

#include "corvel/core/spell/suggestions.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

constexpr std::array<std::uint8_t, 3> kDistances = {2, 3, 4};
constexpr std::size_t kMaxCandidates = 200;
constexpr std::size_t kMaxSuggestions = 3;

bool dialect_allows(const DictWordMetadata* metadata, Dialect dialect) {
  return metadata == nullptr || metadata->dialects.empty() || metadata->dialects.contains(dialect_flag(dialect));
}

bool is_upper_start(Char c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && unicode::is_uppercase(c)); }

// Gives a suggestion the capital first letter of the word it replaces,
// unless it has capitals of its own further in (a name such as McDonald).
void capitalize_first(std::u32string& suggestion) {
  if (suggestion.empty()) return;
  for (std::size_t i = 1; i < suggestion.size(); ++i) {
    if (unicode::is_uppercase(suggestion[i])) return;
  }
  Char buf[4];
  if (unicode::uppercase_into(suggestion[0], buf) > 0) suggestion[0] = buf[0];
}

// A capital letter and a full stop before a capitalised word (J. Smith,
// J.R. Tolkien) is an initial of a name, not a word.
// The stop is a token of its own or, where the document joined it to the
// letter ("J.", "J.R."), the word's last char.
bool is_initial(const Document& document, TokenSlice tokens, std::size_t i) {
  const CharSlice letters = document.token_chars(tokens[i]);
  if (letters.empty()) return false;
  std::size_t next = i + 1;
  if (letters.size() == 1) {
    if (!is_upper_start(letters[0])) return false;
    if (next >= tokens.size() || !tokens[next].kind.is_punct(PunctKind::Period)) return false;
    ++next;
  } else {
    if (letters.size() % 2 != 0) return false;
    for (std::size_t k = 0; k < letters.size(); k += 2) {
      if (!is_upper_start(letters[k]) || letters[k + 1] != '.') return false;
    }
  }
  if (next < tokens.size() && tokens[next].kind.tag == TokenTag::Space) ++next;
  if (next >= tokens.size() || !tokens[next].kind.is_word()) return false;
  const CharSlice word = document.token_chars(tokens[next]);
  return !word.empty() && is_upper_start(word[0]);
}

}  // namespace

SpellCheck::SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect)
    : SpellCheck(std::move(dictionary), dialect, nullptr) {}

SpellCheck::SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect,
                       std::unique_ptr<SimilarWordSearch> search)
    : dictionary_(std::move(dictionary)), cache_(kCacheCapacity), dialect_(dialect), search_(std::move(search)) {}

SpellCheck::~SpellCheck() = default;

std::string SpellCheck::description() const { return "Looks and provides corrections for misspelled words."; }

bool SpellCheck::acceptable(const Token& token, CharSlice word) const {
  const DictWordMetadata* metadata = token.kind.word_metadata();
  if (metadata == nullptr) return false;
  if (!metadata->dialects.empty() && !metadata->dialects.contains(dialect_flag(dialect_))) return false;
  if (dictionary_->has_exact_word(word)) return true;
  const CharVec lower = chars_to_lowercase(word);
  return dictionary_->has_exact_word(lower);
}

std::optional<std::vector<std::u32string>> SpellCheck::suggestions_for(CharSlice word, std::size_t& searches_left) {
  std::u32string key(word.begin(), word.end());
  if (const auto* cached = cache_.get(key)) return *cached;
  if (searches_left == 0) return std::nullopt;
  --searches_left;
  if (!search_) search_ = std::make_unique<IndexedSimilarWordSearch>(*dictionary_);

  const Dictionary& dictionary = *dictionary_;
  const Dialect dialect = dialect_;
  auto keeps = [&dictionary, dialect](const SimilarWord& candidate) {
    return dialect_allows(dictionary.word_metadata(candidate.word), dialect);
  };
  std::vector<SimilarWord> candidates = search_->search(word, kDistances, kMaxCandidates, keeps);
  std::vector<std::u32string> kept;
  for (CharSlice spelling : spell_check::suggest(word, std::move(candidates))) {
    if (kept.size() == kMaxSuggestions) break;
    if (!dialect_allows(dictionary.word_metadata(spelling), dialect)) continue;
    kept.emplace_back(spelling.begin(), spelling.end());
  }
  cache_.put(std::move(key), kept);
  return kept;
}

std::vector<Lint> SpellCheck::lint(const Document& document) {
  std::vector<Lint> out;
  std::size_t searches_left = kMaxSearchesPerCheck;
  const TokenSlice tokens = document.tokens();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.kind.is_word()) continue;
    const CharSlice word = document.token_chars(token);
    if (acceptable(token, word) || is_initial(document, tokens, i)) continue;

    std::vector<std::u32string> suggestions = suggestions_for(word, searches_left).value_or(std::vector<std::u32string>{});
    if (!word.empty() && is_upper_start(word[0])) {
      for (std::u32string& s : suggestions) capitalize_first(s);
    }

    Lint lint;
    lint.span = token.span;
    lint.lint_kind = LintKind::Spelling;
    lint.priority = 63;
    for (const std::u32string& s : suggestions) lint.suggestions.push_back(Suggestion::replace_with(CharVec(s.begin(), s.end())));
    if (suggestions.size() == 1) {
      lint.message = "Did you mean `" + chars_to_string(CharVec(suggestions[0].begin(), suggestions[0].end())) + "`?";
    } else {
      lint.message = "Did you mean to spell `" + chars_to_string(word) + "` this way?";
    }
    out.push_back(std::move(lint));
  }
  return out;
}

}  // namespace corvel
