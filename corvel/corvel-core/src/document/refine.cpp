#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/core/base/char_compare.h"
#include "corvel/core/document/document.h"
#include "corvel/core/expr/sequence.h"
#include "corvel/core/lexing/lexer.h"

namespace corvel {

namespace {

// Each step queues the indices it removes (ascending) and applies them
// when it ends, so the next step sees a list without them. Most steps
// remove nothing from most texts: then the list is left as it is, and
// otherwise it is compacted from the first removed token on.
class Removals {
public:
  explicit Removals(std::vector<Token>& tokens) : tokens_(tokens) {}
  void remove(std::size_t i) {
    if (!gone_.empty() && gone_.back() >= i) ordered_ = false;
    gone_.push_back(i);
  }
  bool removed(std::size_t i) const {
    // The steps ask about the tokens just behind the one they are at, past
    // most of what they removed: an ordered list answers those at its end.
    if (gone_.empty()) return false;
    if (ordered_) return gone_.back() == i || (gone_.back() > i && std::binary_search(gone_.begin(), gone_.end(), i));
    return std::find(gone_.begin(), gone_.end(), i) != gone_.end();
  }
  /// Gives token `first` the span up to `last`'s end and removes (first, last].
  void join(std::size_t first, std::size_t last) {
    tokens_[first].span.end = tokens_[last].span.end;
    for (std::size_t k = first + 1; k <= last; ++k) remove(k);
  }
  ~Removals() {
    if (gone_.empty()) return;
    if (!ordered_) {
      std::sort(gone_.begin(), gone_.end());
      gone_.erase(std::unique(gone_.begin(), gone_.end()), gone_.end());
    }
    // The kept tokens between two removed ones move as one run.
    Token* const t = tokens_.data();
    std::size_t out = gone_.front();
    for (std::size_t g = 0; g < gone_.size(); ++g) {
      const std::size_t end = g + 1 < gone_.size() ? gone_[g + 1] : tokens_.size();
      for (std::size_t i = gone_[g] + 1; i < end; ++i) t[out++] = t[i];
    }
    tokens_.resize(out);
  }

private:
  std::vector<Token>& tokens_;
  std::vector<std::size_t> gone_;
  bool ordered_ = true;
};

CharSlice text_of(const Token& t, CharSlice source) { return span_content(t.span, source); }

bool is_word_of_len(const Token& t, std::size_t n) { return t.kind.is_word() && t.span.len() == n; }

// The separators the triples are joined by, as the text holds them.
struct Separators {
  bool semicolon = false, ampersand = false, slash = false;
};

// Merges each run of touching spaces, and each of touching line feeds, into
// one token. A run of one kind never touches the next run of the same kind
// (the other kind stands between), so both merge in one pass as they would
// one after the other. On its way it notes which separators of the triples
// the text holds: refinement never makes one, so a step that needs one
// the text lacks has nothing to do.
Separators merge_runs(std::vector<Token>& list) {
  Separators seen;
  Removals r(list);
  const std::span<Token> tokens(list);
  for (std::size_t i = 0; i < tokens.size();) {
    const TokenTag tag = tokens[i].kind.tag;
    if (tag != TokenTag::Space && tag != TokenTag::Newline) {
      if (tag == TokenTag::Punctuation) {
        seen.semicolon = seen.semicolon || tokens[i].kind.is_punct(PunctKind::Semicolon);
        seen.ampersand = seen.ampersand || tokens[i].kind.is_punct(PunctKind::Ampersand);
        seen.slash = seen.slash || tokens[i].kind.is_punct(PunctKind::Slash);
      }
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < tokens.size() && tokens[j].kind.tag == tag && tokens[j].span.start == tokens[j - 1].span.end) {
      tokens[i].kind.set_count(tokens[i].kind.count() + tokens[j].kind.count());
      ++j;
    }
    if (j - 1 > i) r.join(i, j - 1);  // a token alone is left as it is
    i = j;
  }
  return seen;
}

void paragraph_breaks(std::vector<Token>& tokens) {
  for (auto& t : tokens) {
    if (t.kind.tag == TokenTag::Newline && t.kind.count() >= 2) t.kind = TokenKind::of(TokenTag::ParagraphBreak);
  }
}

void initialisms(std::vector<Token>& list) {
  if (list.size() < 2) return;
  const std::span<Token> tokens(list);
  auto pair_at = [&](std::size_t i) {
    return i + 1 < tokens.size() && is_word_of_len(tokens[i], 1) && tokens[i + 1].kind.is_punct(PunctKind::Period);
  };
  Removals r(list);
  for (std::size_t i = 0; i < tokens.size();) {
    if (!pair_at(i)) {
      ++i;
      continue;
    }
    std::size_t j = i + 2;
    while (pair_at(j)) j += 2;
    r.join(i, j - 1);
    i = j;
  }
}

void ordinals(std::vector<Token>& list, CharSlice source) {
  if (list.size() < 2) return;
  Removals r(list);
  const std::span<Token> tokens(list);
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind.tag != TokenTag::Number || !is_word_of_len(tokens[i + 1], 2)) continue;
    CharSlice w = text_of(tokens[i + 1], source);
    std::optional<OrdinalSuffix> suffix;
    if (chars_eq_str(w, "th")) suffix = OrdinalSuffix::Th;
    if (chars_eq_str(w, "st")) suffix = OrdinalSuffix::St;
    if (chars_eq_str(w, "nd")) suffix = OrdinalSuffix::Nd;
    if (chars_eq_str(w, "rd")) suffix = OrdinalSuffix::Rd;
    if (!suffix) continue;
    tokens[i].kind.set_suffix(suffix);
    r.join(i, i + 1);
    ++i;
  }
}

// The two per-thread expressions of the refinement, built on first use.
const Expr& ellipsis_expr() {
  thread_local const Repeat expr(box(PunctuationStep(Punctuation::of(PunctKind::Period))), 2);
  return expr;
}

const Expr& abbreviation_expr() {
  thread_local const FirstOf expr = [] {
    ExprSequence short_form = ExprSequence::of_word_set({"esp", "etc", "vs"});
    short_form.then(PunctuationStep(Punctuation::of(PunctKind::Period)));
    ExprSequence et_al = ExprSequence::of_word("et");
    et_al.then_spaces().then_word("al").then(PunctuationStep(Punctuation::of(PunctKind::Period)));
    return FirstOf(alternatives_pair(box(std::move(short_form)), box(std::move(et_al))));
  }();
  return expr;
}

// The lengths and folded first chars of the abbreviation expression's first
// words, read once per thread from its own start set.
struct AbbreviationShapes {
  bool any = false;  // the start is not known: every word may open one
  std::vector<std::pair<std::size_t, Char>> words;
  std::uint64_t lengths = 0;  // bit n: some word is n chars long (n < 64)
};

const AbbreviationShapes& abbreviation_shapes() {
  thread_local const AbbreviationShapes shapes = [] {
    AbbreviationShapes out;
    const StartSet start = abbreviation_expr().start_set();
    out.any = !start.is_selective() || start.tags != 0 || start.kinds != 0 || !start.records.empty() || start.at_opening;
    for (const std::u32string& word : start.words) {
      if (word.empty()) {
        out.any = true;
        continue;
      }
      out.words.emplace_back(word.size(), ascii_fold(word.front()));
      if (word.size() < 64) out.lengths |= std::uint64_t{1} << word.size();
    }
    return out;
  }();
  return shapes;
}

// Whether `t` may be the first word of an abbreviation: a word as long as
// one of the expression's first words, and whose first char folds to that
// word's. The shapes come from the expression's own start set, so a word
// added to it is looked for at once. A first char that only a typographic
// form folds to is a mark, never one of these letters; the words' own
// comparison folds ASCII letters only, as `ascii_fold` does.
bool may_open_abbreviation(const Token& t, CharSlice src, const AbbreviationShapes& shapes) {
  if (!t.kind.is_word()) return false;
  if (shapes.any) return true;
  const std::size_t len = t.span.len();
  // Most words are of none of the lengths (a longer word is compared).
  if (len < 64 && (shapes.lengths >> len & 1) == 0) return false;
  const Char first = ascii_fold(src[t.span.start]);
  return std::any_of(shapes.words.begin(), shapes.words.end(),
                     [&](const std::pair<std::size_t, Char>& w) { return w.first == len && w.second == first; });
}

// The matches of `expr` taken as a match iterator takes them (cursors in
// order, a match that starts before the end of the last one dropped, the
// cursors inside a match skipped), trying only the cursors whose token
// `can_start` admits. Both expressions of the refinement match from their
// cursor on and begin with a one-token step, so a cursor whose token that
// step refuses has no match: skipping it changes nothing.
template <typename CanStart>
std::vector<TokenSpan> matches_from(const Expr& expr, TokenSlice tokens, CharSlice source, CanStart&& can_start) {
  std::vector<TokenSpan> out;
  std::size_t last_end = 0;
  for (std::size_t c = 0; c < tokens.size(); ++c) {
    if (!can_start(tokens[c])) continue;
    auto m = expr.run(c, tokens, source);
    if (!m || m->start < last_end) continue;
    last_end = m->end;
    out.push_back(*m);
    if (c + 1 < last_end) c = last_end - 1;
  }
  return out;
}

template <typename CanStart>
void join_matches(std::vector<Token>& tokens, CharSlice source, const Expr& expr, bool make_ellipsis,
                  CanStart&& can_start) {
  auto matches = matches_from(expr, tokens, source, can_start);
  if (matches.empty()) return;
  Removals r(tokens);
  for (const TokenSpan& m : matches) {
    if (m.empty()) continue;
    std::size_t start = tokens[m.start].span.start;
    std::size_t end = tokens[m.start].span.end;
    for (std::size_t k = m.start; k < m.end; ++k) {
      start = std::min<std::size_t>(start, tokens[k].span.start);
      end = std::max<std::size_t>(end, tokens[k].span.end);
    }
    if (make_ellipsis) tokens[m.start].kind = TokenKind::punct(Punctuation::of(PunctKind::Ellipsis));
    tokens[m.start].span = Span(start, end);
    for (std::size_t k = m.start + 1; k < m.end; ++k) r.remove(k);
  }
}

constexpr std::array<std::string_view, 106> domain_endings = {
    "ai",   "app",  "blog", "co",   "com", "dev",  "edu", "gov", "info", "io",  "me",  "mil",  "net", "org",
    "shop", "tech", "uk",   "us",   "xyz", "jp",   "de",  "fr",  "br",   "it",  "ru",  "es",   "pl",  "ca",
    "au",   "cn",   "in",   "nl",   "eu",  "ch",   "id",  "at",  "kr",   "cz",  "mx",  "be",   "tv",  "se",
    "tr",   "tw",   "al",   "ua",   "ir",  "vn",   "cl",  "sk",  "ly",   "cc",  "to",  "no",   "fi",  "pt",
    "dk",   "ar",   "hu",   "tk",   "gr",  "il",   "news", "ro", "my",   "biz", "ie",  "za",   "nz",  "sg",
    "ee",   "th",   "pe",   "bg",   "hk",  "rs",   "lt",  "link", "ph",  "club", "si", "site", "mobi", "by",
    "cat",  "wiki", "la",   "ga",   "xxx", "cf",   "hr",  "ng",  "jobs", "online", "kz", "ug", "gq",  "ae",
    "is",   "lv",   "pro",  "fm",   "tips", "ms",  "sa",  "int"};

bool all_ascii_letters(CharSlice w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](Char c) { return c < 0x80 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); });
}

bool is_domain_ending(CharSlice w) {
  if (!all_ascii_letters(w)) return false;
  return std::any_of(domain_endings.begin(), domain_endings.end(), [&](std::string_view e) { return chars_eq_str(w, e); });
}

bool is_extension(CharSlice w) {
  if (w.empty() || w.size() > 3) return false;
  bool lower = std::all_of(w.begin(), w.end(), [](Char c) { return c >= 'a' && c <= 'z'; });
  bool upper = std::all_of(w.begin(), w.end(), [](Char c) { return c >= 'A' && c <= 'Z'; });
  return lower || upper;
}

// A period at i-1 and a word at i, standing alone between white space (or
// the list's ends), or inside parentheses.
bool standalone_ending_context(std::span<const Token> t, std::size_t i) {
  bool before = i - 1 == 0 || t[i - 2].kind.is_whitespace();
  bool after = i + 1 == t.size() || t[i + 1].kind.is_whitespace();
  bool parens = i >= 2 && i + 1 < t.size() && t[i - 2].kind.is_punct(PunctKind::OpenParen) &&
                t[i + 1].kind.is_punct(PunctKind::CloseParen);
  return (before && after) || parens;
}

template <typename WordTest>
void opaque_endings(std::vector<Token>& list, CharSlice source, WordTest&& test, bool skip_after_join) {
  if (list.size() < 2) return;
  Removals r(list);
  const std::span<Token> tokens(list);
  for (std::size_t i = 1; i < tokens.size();) {
    // The tests only read, so the cheapest go first.
    bool joined = tokens[i - 1].kind.is_punct(PunctKind::Period) && tokens[i].kind.is_word() && !r.removed(i - 1) &&
                  test(text_of(tokens[i], source)) && standalone_ending_context(tokens, i);
    if (joined) {
      tokens[i - 1].kind = TokenKind::of(TokenTag::Opaque);
      r.join(i - 1, i);
    }
    i += (joined && skip_after_join) ? 2 : 1;
  }
}

// Joins word, separator, word triples. A token already joined is never
// joined again, so a chain such as "r&r&b" keeps whole tokens.
template <typename Test>
void join_triples(std::vector<Token>& list, Test&& test) {
  if (list.size() < 3) return;
  Removals r(list);
  const std::span<Token> tokens(list);
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    // The tests only read, so the token test, which most triples fail,
    // goes first.
    if (test(tokens[i - 2], tokens[i - 1], tokens[i]) && !r.removed(i - 2) && !r.removed(i - 1)) r.join(i - 2, i);
  }
}

bool letter_pair(CharSlice a, CharSlice b, std::initializer_list<std::string_view> pairs) {
  for (auto p : pairs) {
    if (ascii_fold(a[0]) == static_cast<Char>(p[0]) && ascii_fold(b[0]) == static_cast<Char>(p[1])) return true;
  }
  return false;
}

bool opens_quote_context(const Token& t) {
  if (t.kind.is_whitespace()) return true;
  if (!t.kind.is_punctuation()) return false;
  switch (t.kind.punctuation().kind) {
    case PunctKind::OpenSquare:
    case PunctKind::OpenParen:
    case PunctKind::OpenBrace:
    case PunctKind::Apostrophe:
    case PunctKind::LessThan:
      return true;
    default:
      return false;
  }
}

void pair_quotes_in(std::span<Token> tokens, std::size_t a, std::size_t b) {
  std::vector<std::size_t> candidates;
  bool word_seen = false;
  for (std::size_t k = a; k < b; ++k) {
    const Token& t = tokens[k];
    if (t.kind.is_punct(PunctKind::Quote)) {
      if (k == a || !word_seen || opens_quote_context(tokens[k - 1])) candidates.push_back(k);
    }
    if (!word_seen && token_is_word_like(t)) word_seen = true;
  }
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    std::size_t open = *it;
    for (std::size_t k = open + 1; k < b; ++k) {
      if (!tokens[k].kind.is_punct(PunctKind::Quote)) continue;
      if (!tokens[k].kind.punctuation().twin && !tokens[open].kind.punctuation().twin) {
        tokens[open].kind.set_twin(k);
        tokens[k].kind.set_twin(open);
      }
      break;
    }
  }
}

void pair_quotes(std::span<Token> tokens) {
  std::size_t start = 0;
  for (std::size_t k = 0; k <= tokens.size(); ++k) {
    if (k == tokens.size() || (k > start && tokens[k].kind.tag == TokenTag::ParagraphBreak)) {
      pair_quotes_in(tokens, start, k);
      start = k;
    }
  }
}

}  // namespace

void Document::refine_tokens() {
  std::vector<Token>& tokens = tokens_;
  CharSlice src = source();
  const Separators separators = merge_runs(tokens);
  paragraph_breaks(tokens);
  initialisms(tokens);
  ordinals(tokens, src);
  // The ellipsis begins with a full stop; the abbreviations with one of
  // their first words.
  join_matches(tokens, src, ellipsis_expr(), true, [](const Token& t) { return t.kind.is_punct(PunctKind::Period); });
  join_matches(tokens, src, abbreviation_expr(), false,
               [src, &shapes = abbreviation_shapes()](const Token& t) { return may_open_abbreviation(t, src, shapes); });
  opaque_endings(tokens, src, is_domain_ending, false);
  opaque_endings(tokens, src, is_extension, true);
  if (separators.semicolon) {
    join_triples(tokens, [&](const Token& a, const Token& s, const Token& b) {
      if (!is_word_of_len(a, 2) || !s.kind.is_punct(PunctKind::Semicolon) || !b.kind.is_word()) return false;
      CharSlice second = text_of(b, src);
      return chars_eq_str(text_of(a, src), "tl") && (chars_eq_str(second, "dr") || chars_eq_str(second, "drs"));
    });
  }
  if (separators.ampersand) {
    join_triples(tokens, [&](const Token& a, const Token& s, const Token& b) {
      return is_word_of_len(a, 1) && s.kind.is_punct(PunctKind::Ampersand) && is_word_of_len(b, 1) &&
             letter_pair(text_of(a, src), text_of(b, src), {"bb", "bw", "gt", "kr", "qa", "rb", "rd", "rr", "sp"});
    });
  }
  if (separators.slash) {
    join_triples(tokens, [&](const Token& a, const Token& s, const Token& b) {
      return is_word_of_len(a, 1) && s.kind.is_punct(PunctKind::Slash) && is_word_of_len(b, 1) &&
             letter_pair(text_of(a, src), text_of(b, src),
                         {"ac", "bw", "co", "dc", "dl", "io", "jk", "na", "rc", "sn", "yn", "yo"});
    });
  }
  pair_quotes(tokens);
  // The lexer reserves room for a token every two chars and refinement
  // only removes tokens: give the unused room back, since a document lives
  // as long as its check.
  tokens.shrink_to_fit();
}

Document Document::from_phrase(std::string_view text) {
  auto source = std::make_shared<const CharVec>(chars_from_str(text));
  Document doc(source, lex_tokens(*source));
  doc.refine_tokens();
  return doc;
}

}  // namespace corvel
