#include "corvel/tools/new_document.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/brill/brill_tagger.h"
#include "corvel/pos_utils/cached_np_chunker.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/lexing/lexer.h"

namespace corvel {

namespace {

// What document construction learns of one distinct token text; all of it
// is a pure function of the text, so a text that recurs (most words do) is
// looked up once per document.
struct TextFacts {
  CharSlice chars;              // the text, in the document's source
  std::string utf8;             // what the tagger and chunker are given
  OptionalUpos lexicon_tag;     // the tagger's lexicon tag
  std::uint32_t word_class = 0; // its class under the tagger's word tests
  std::uint32_t chunk_id = 1;   // the chunker's word id
  bool record_known = false;    // `record` was looked up
  const DictWordMetadata* record = nullptr;
};

// Refinement joins initialisms and a few abbreviations with their full stop
// ("A.", "etc."). The word list holds the usual ones with their stops
// (e.g., U.S.A.); any other is known by what stands before its final stop.
const DictWordMetadata* look_up(const Dictionary& dictionary, CharSlice chars) {
  const DictWordMetadata* record = dictionary.word_metadata(chars);
  if (record == nullptr && chars.size() > 1 && chars.back() == U'.')
    record = dictionary.word_metadata(chars.first(chars.size() - 1));
  return record;
}

class TextMemo {
public:
  TextMemo(const BrillTagger& tagger, const NpChunker& chunker, const Dictionary& dictionary)
      : tagger_(tagger), chunker_(chunker), dictionary_(dictionary) {
    // The table grows with the distinct texts (some ten thousand in a
    // hundred thousand words of prose), so it stays small enough to be
    // read from the cache.
    slots_.assign(1024, Slot{});
  }

  TextFacts& facts(CharSlice chars) {
    const std::uint64_t h = hash(chars);
    std::size_t i = static_cast<std::size_t>(h) & (slots_.size() - 1);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[i];
      if (slot.index == kEmpty) break;
      if (slot.hash != static_cast<std::uint32_t>(h)) continue;
      TextFacts& f = *by_index_[slot.index];
      if (same_chars(chars, f.chars)) return f;
    }
    slots_[i] = Slot{static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(facts_.size())};
    TextFacts& f = facts_.emplace_back();
    by_index_.push_back(&f);
    f.chars = chars;
    f.utf8 = chars_to_string(chars);
    f.lexicon_tag = tagger_.lexicon_tag(f.utf8);
    f.word_class = tagger_.word_class(f.utf8);
    f.chunk_id = chunker_.word_id(f.utf8);
    if (2 * facts_.size() > slots_.size()) grow();
    return f;
  }

  const DictWordMetadata* record(TextFacts& f) {
    if (!f.record_known) {
      f.record_known = true;
      f.record = look_up(dictionary_, f.chars);
    }
    return f.record;
  }

private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint32_t hash = 0;  // the low half of the text's hash
    std::uint32_t index = kEmpty;
  };

  // Texts are short: a plain loop beats a call to the library's compare.
  static bool same_chars(CharSlice a, CharSlice b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (a[k] != b[k]) return false;
    return true;
  }

  static std::uint64_t hash(CharSlice chars) {
    std::uint64_t h = chars.size();
    for (Char c : chars) h = (((h << 5) | (h >> 59)) ^ c) * 0x517cc1b727220a95ull;
    return h ^ (h >> 29);
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.index == kEmpty) continue;
      std::size_t i = slot.hash & (slots_.size() - 1);
      while (slots_[i].index != kEmpty) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = slot;
    }
  }

  const BrillTagger& tagger_;
  const NpChunker& chunker_;
  const Dictionary& dictionary_;
  std::vector<Slot> slots_;  // open addressing, at most half full
  std::deque<TextFacts> facts_;
  // Each fact by its index: the lookup reads one pointer, where the deque
  // would work out its block first.
  std::vector<TextFacts*> by_index_;
};

// Document construction, with its shortcuts or without them: `kShortcuts`
// looks each distinct text up once, tags through the patches' position
// index and chunks through the cache and the fast network; without them
// every token is looked up, every patch is tried at every position and the
// reference network decides. Both must make the same document. With a
// gate, a sentence is chunked only when the gate wants it.
template <bool kShortcuts>
Document construct(std::string_view text, const Dictionary& dictionary, const NounPhraseGate* gate) {
  auto source = std::make_shared<const CharVec>(chars_from_str(text));
  Document doc(source, lex_tokens(*source));
  doc.refine_tokens();

  // One handle on each for the whole document.
  const std::shared_ptr<const BrillTagger> tagger = shared_tagger();
  const std::shared_ptr<CachedNpChunker> chunker = thread_chunker();
  TextMemo memo(*tagger, chunker->chunker(), dictionary);
  std::optional<NounPhraseGate::Walk> walk;
  if (gate != nullptr) {
    walk.emplace(*gate);
    doc.set_noun_phrase_gate(gate->digest());
  }

  std::vector<Token>& tokens = doc.tokens_mut();
  SentenceIter sentences{TokenSlice(tokens)};
  std::vector<std::string_view> words;  // the facts' own text
  std::vector<std::string> plain_words;  // the plain way's copies
  std::vector<OptionalUpos> tags;
  std::vector<std::uint32_t> ids;
  std::vector<std::uint32_t> classes;
  std::vector<TextFacts*> facts;
  std::deque<TextFacts> unshared;  // the plain way: facts of each token alone
  std::vector<bool> flags;
  while (auto sentence = sentences.next()) {
    // The iterator hands out const views of `tokens`; the offset gives
    // the writable tokens of the same sentence.
    const std::size_t first = static_cast<std::size_t>(sentence->data() - tokens.data());
    // Written through a plain pointer: a write through the vector would
    // have its bounds read again at every token.
    Token* const writable = tokens.data() + first;
    words.clear();
    tags.clear();
    ids.clear();
    classes.clear();
    facts.clear();
    for (const Token& token : *sentence) {
      if (token.kind.is_whitespace()) continue;
      TextFacts* f = nullptr;
      if constexpr (kShortcuts) {
        f = &memo.facts(doc.token_chars(token));
      } else {
        f = &unshared.emplace_back();
        f->chars = doc.token_chars(token);
        f->utf8 = chars_to_string(f->chars);
        f->chunk_id = chunker->chunker().word_id(f->utf8);
        f->record_known = true;
        f->record = look_up(dictionary, f->chars);
      }
      words.push_back(f->utf8);
      tags.push_back(f->lexicon_tag);
      ids.push_back(f->chunk_id);
      classes.push_back(f->word_class);
      facts.push_back(f);
    }
    if constexpr (kShortcuts) {
      tagger->apply_patches(words, classes, tags);
    } else {
      // Every patch over every position, as the tagger is defined.
      plain_words.assign(words.begin(), words.end());
      tags = tagger->base.tag_words(plain_words);
      for (const Patch& patch : tagger->patches) apply_patch(patch, plain_words, tags);
    }

    // Records and final tags first, with no flag: the gate reads the
    // sentence as the rules will.
    std::size_t i = 0;
    for (std::size_t k = 0; k < sentence->size(); ++k) {
      Token& token = writable[k];
      if (token.kind.is_whitespace()) continue;
      const std::size_t at = i++;
      if (!token.kind.is_word()) continue;
      const DictWordMetadata* record = memo.record(*facts[at]);
      if (record == nullptr) {
        token.kind.set_word_record(nullptr, std::nullopt, std::nullopt);
        continue;
      }
      token.kind.set_word_record(record, tags[at].has_value() ? std::optional<UPOS>(tags[at].value()) : record->infer_pos_tag(),
                                 std::nullopt);
    }
    if (walk && !walk->wants(*sentence, doc.source())) continue;

    if constexpr (kShortcuts) {
      chunker->chunk_sentence(words, ids, tags, flags);
    } else {
      flags = chunker->chunker().reference_flags(ids, tags);
    }
    i = 0;
    for (std::size_t k = 0; k < sentence->size(); ++k) {
      Token& token = writable[k];
      if (token.kind.is_whitespace()) continue;
      const std::size_t at = i++;
      const DictWordMetadata* record = token.kind.word_metadata();
      // An unknown word keeps no flag.
      if (record != nullptr) token.kind.set_word_record(record, token.kind.pos_tag(), OptFlag(flags[at]));
    }
  }
  return doc;
}

}  // namespace

Document new_document(std::string_view text, const Dictionary& dictionary) {
  return construct<true>(text, dictionary, nullptr);
}

Document new_document_for(std::string_view text, const Dictionary& dictionary, const NounPhraseGate& gate) {
  return construct<true>(text, dictionary, &gate);
}

Document plain_new_document(std::string_view text, const Dictionary& dictionary) {
  return construct<false>(text, dictionary, nullptr);
}

}  // namespace corvel
