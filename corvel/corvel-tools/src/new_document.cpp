#include "new_document.h"

#include <memory>
#include <string>
#include <vector>

#include "corvel/brill/brill_tagger.h"
#include "corvel/pos_utils/cached_np_chunker.h"
#include "corvel/core/document/sentence_iter.h"
#include "corvel/core/lexing/lexer.h"

namespace corvel {

Document new_document(std::string_view text, const Dictionary& dictionary) {
  auto source = std::make_shared<const CharVec>(chars_from_str(text));
  Document doc(source, lex_tokens(*source));
  doc.refine_tokens();

  // One handle on each for the whole document.
  const std::shared_ptr<const BrillTagger> tagger = shared_tagger();
  const std::shared_ptr<CachedNpChunker> chunker = thread_chunker();

  std::vector<Token>& tokens = doc.tokens_mut();
  SentenceIter sentences{TokenSlice(tokens)};
  std::vector<std::string> words;
  while (auto sentence = sentences.next()) {
    // The iterator hands out const views of `tokens`; the offset gives
    // the writable tokens of the same sentence.
    const std::size_t first = static_cast<std::size_t>(sentence->data() - tokens.data());
    words.clear();
    for (const Token& token : *sentence) {
      if (!token.kind.is_whitespace()) words.push_back(doc.span_text(token.span));
    }
    const std::vector<OptionalUpos> tags = tagger->tag_sentence(words);
    const std::vector<bool> flags = chunker->chunk_sentence(words, tags);

    std::size_t i = 0;
    for (std::size_t k = 0; k < sentence->size(); ++k) {
      Token& token = tokens[first + k];
      if (token.kind.is_whitespace()) continue;
      const std::size_t at = i++;
      if (!token.kind.is_word()) continue;
      const CharSlice chars = doc.token_chars(token);
      const DictWordMetadata* record = dictionary.word_metadata(chars);
      // Refinement joins initialisms and a few abbreviations with their
      // full stop ("A.", "etc."). The word list holds the usual ones with
      // their stops (e.g., U.S.A.); any other is known by what stands
      // before its final stop.
      if (record == nullptr && chars.size() > 1 && chars.back() == U'.') {
        record = dictionary.word_metadata(chars.first(chars.size() - 1));
      }
      if (record == nullptr) {
        token.kind.word_record = {};
        continue;
      }
      token.kind.word_record.entry = record;
      token.kind.word_record.pos_tag =
          at < tags.size() && tags[at].has_value() ? std::optional<UPOS>(tags[at].value()) : record->infer_pos_tag();
      token.kind.word_record.np_member = at < flags.size() ? OptFlag(flags[at]) : std::nullopt;
    }
  }
  return doc;
}

}  // namespace corvel
