#include "corvel/core/linting/spell_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "corvel/core/spell/suggestions.h"
#include "corvel/core/spell/word_hash.h"
#include "corvel/core/unicode/char_props.h"

namespace corvel {

namespace {

constexpr std::size_t kMaxSuggestions = 3;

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

// A text's words, each hashed as the spelling rule meets it: a char at a
// time, inline, where the standard hash reads them as bytes out of line.
struct WordCharsHash {
  std::size_t operator()(std::u32string_view word) const {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (Char c : word) h = (h ^ c) * 0x100000001b3ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

}  // namespace

SpellCheck::SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect)
    : SpellCheck(std::move(dictionary), dialect, nullptr) {}

SpellCheck::SpellCheck(std::shared_ptr<const Dictionary> dictionary, Dialect dialect,
                       std::shared_ptr<const SimilarWordSearch> search)
    : dictionary_(std::move(dictionary)), cache_(kCacheCapacity), dialect_(dialect), search_(std::move(search)) {}

SpellCheck::~SpellCheck() = default;

std::string SpellCheck::description() const { return "Looks and provides corrections for misspelled words."; }

bool SpellCheck::known_as_written(CharSlice word) const {
  // The entry of the word as written, else of its lower-case form, must be
  // one of this dialect's: "Normal" opening a sentence is the everyday
  // word, whatever dialect the place name Normal is listed for.
  auto allowed = [this](CharSlice w) {
    if (!dictionary_->has_exact_word(w)) return false;
    const DictWordMetadata* m = dictionary_->word_metadata(w);
    return m == nullptr || is_in_dialect(m->dialects, dialect_);
  };
  if (allowed(word)) return true;
  const CharVec lower = chars_to_lowercase(word);
  if (std::equal(lower.begin(), lower.end(), word.begin(), word.end())) return false;
  if (allowed(lower)) return true;
  // A word in capitals throughout (a heading, a name set in capitals: KARL,
  // TEX) is any stored word of those letters in whatever case.
  if (word.size() < 2 || !std::all_of(word.begin(), word.end(), [](Char c) { return !unicode::is_lowercase(c); })) {
    return false;
  }
  const std::optional<CharSlice> stored = dictionary_->stored_spelling(word);
  return stored && allowed(*stored);
}

bool SpellCheck::acceptable(const Token& token, CharSlice word) const {
  if (token.kind.word_metadata() == nullptr) {
    // Letters each with its full stop (U.N., D.C., N.Y.): an abbreviation
    // of known letters, however many.
    if (word.size() < 4 || word.size() % 2 != 0) return false;
    for (std::size_t k = 0; k < word.size(); k += 2) {
      if (word[k + 1] != '.' || !known_as_written(word.subspan(k, 1))) return false;
    }
    return true;
  }
  if (known_as_written(word)) return true;
  // A word the document joined with its full stop (C., Mr.) was looked up
  // without it.
  return word.size() > 1 && word.back() == '.' && known_as_written(word.first(word.size() - 1));
}

std::optional<std::vector<std::u32string>> SpellCheck::suggestions_for(CharSlice word, std::size_t& searches_left) {
  std::u32string key(word.begin(), word.end());
  if (const auto* cached = cache_.get(key)) return *cached;
  if (searches_left == 0) return std::nullopt;
  --searches_left;
  if (!search_) search_ = shared_similar_word_index(dictionary_);
  std::vector<std::u32string> kept = spell_check::dialect_suggestions(*search_, word, dialect_, kMaxSuggestions);
  cache_.put(std::move(key), kept);
  return kept;
}

std::vector<Lint> SpellCheck::lint(const Document& document) {
  std::vector<Lint> out;
  std::size_t searches_left = kMaxSearchesPerCheck;
  const TokenSlice tokens = document.tokens();
  // Most words of a text recur, and whether a word is acceptable depends
  // only on its chars and the record the document gave it: each distinct
  // pair is looked up in the dictionary once per text.
  struct Known {
    const DictWordMetadata* record;
    bool acceptable;
  };
  std::unordered_map<std::u32string_view, Known, WordCharsHash> known;
  known.reserve(1024);
  auto is_acceptable = [&](const Token& token, CharSlice word) {
    const std::u32string_view key(word.data(), word.size());
    const DictWordMetadata* record = token.kind.word_metadata();
    auto [at, fresh] = known.try_emplace(key, Known{record, false});
    if (fresh) {
      at->second.acceptable = acceptable(token, word);
    } else if (at->second.record != record) {
      return acceptable(token, word);
    }
    return at->second.acceptable;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.kind.is_word()) continue;
    const CharSlice word = document.token_chars(token);
    if (is_acceptable(token, word) || is_initial(document, tokens, i)) continue;

    std::vector<std::u32string> suggestions = suggestions_for(word, searches_left).value_or(std::vector<std::u32string>{});
    if (!word.empty() && is_upper_start(word[0])) {
      for (std::u32string& s : suggestions) capitalize_first(s);
    }

    Lint lint;
    lint.span = token.span;
    lint.lint_kind = LintKind::Spelling;
    lint.priority = 63;
    lint.suggestions = exact_replacements(suggestions);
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
