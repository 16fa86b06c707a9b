// Learns the tagger's lexicon and transformation patches from a tagged
// corpus and an external word lexicon, then writes the tagger JSON and the
// corpus as tagged by it.
//
//   corvel_brill_learn TRAIN.tsv HELDOUT.tsv LEXICON.tsv OUT_TAGGER.json OUT_TRAIN_TAGGED.tsv
//                      OUT_HELDOUT_TAGGED.tsv OUT_CHANGES.tsv
//
// Corpus lines are "word<TAB>tag<TAB>np" with a blank line after each
// sentence; lexicon lines are "word<TAB>tag", the external lexicon's first
// tag of the word. The lexicon gives every training word (lower-cased) its
// most frequent tag, seeded from the external lexicon for rare, ambiguous
// and unseen words (seed_lexicon.h). Patches are learned greedily: each
// round proposes, at every word still tagged wrongly, the patches of a
// fixed set of templates that
// would correct it, scores the most promising by the words they would correct
// minus the words they would spoil, and keeps the best one. Scoring and
// application use the tagger's own condition evaluation and patch
// application, so a learned patch means at run time exactly what it meant here.
#include <algorithm>
#include <array>
#include <optional>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "corvel/brill/brill_tagger.h"
#include "seed_lexicon.h"

using namespace corvel;

namespace {

struct Sentence {
  std::vector<std::string> words;
  std::vector<UPOS> gold;
  std::vector<int> np;
};

std::vector<Sentence> read_tsv(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(1);
  }
  std::vector<Sentence> out;
  Sentence cur;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      if (!cur.words.empty()) out.push_back(std::move(cur));
      cur = {};
      continue;
    }
    auto t1 = line.find('\t'), t2 = line.rfind('\t');
    cur.words.push_back(line.substr(0, t1));
    cur.gold.push_back(*upos_from_name(line.substr(t1 + 1, t2 - t1 - 1)));
    cur.np.push_back(line[t2 + 1] == '1');
  }
  if (!cur.words.empty()) out.push_back(std::move(cur));
  return out;
}

// The external lexicon's lines, "word<TAB>tag", lower-cased as the tagger
// looks words up.
std::unordered_map<std::string, UPOS> read_lexicon(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(1);
  }
  std::vector<std::pair<std::string, UPOS>> entries;
  std::string line;
  while (std::getline(in, line)) {
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    entries.emplace_back(line.substr(0, tab), *upos_from_name(line.substr(tab + 1)));
  }
  return training::lower_case_lexicon(entries);
}

std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// One proposed patch in compact form: template, offsets, tags and a word.
struct Cand {
  std::uint8_t from, to, tmpl;
  std::int8_t r1, r2;
  std::uint8_t t1, t2;
  std::uint32_t word;
  bool operator==(const Cand&) const = default;
};
struct CandHash {
  std::size_t operator()(const Cand& c) const {
    std::uint64_t h = c.from | (c.to << 5) | (std::uint64_t(c.tmpl) << 10) | (std::uint64_t(std::uint8_t(c.r1)) << 16) |
                      (std::uint64_t(std::uint8_t(c.r2)) << 24) | (std::uint64_t(c.t1) << 32) | (std::uint64_t(c.t2) << 40);
    return std::hash<std::uint64_t>()(h ^ (std::uint64_t(c.word) * 0x9E3779B97F4A7C15ull));
  }
};

enum Tmpl : std::uint8_t {
  kTagAt,          // WordIsTaggedWith(r1, t1)
  kAnyTag,         // AnyWordIsTaggedWith(r1, t1)
  kSandwich,       // SandwichTaggedWith(t1, t2)
  kWordAt,         // WordIs(r1, word)
  kWordAndTagAt,   // WordIs(r2, word) + WordIsTaggedWith(r1, t1)
  kWordAndAnyTag,  // WordIs(0, word) + AnyWordIsTaggedWith(r1, t1)
  kTwoTagsAt,      // WordIsTaggedWith(r1, t1) + WordIsTaggedWith(r2, t2)
};

std::vector<std::string> g_words;  // interned lower-case words
std::unordered_map<std::string, std::uint32_t> g_word_ids;

std::uint32_t intern(const std::string& w) {
  auto [it, fresh] = g_word_ids.try_emplace(w, static_cast<std::uint32_t>(g_words.size()));
  if (fresh) g_words.push_back(w);
  return it->second;
}

PatchCriteria to_criteria(const Cand& c) {
  auto tag = [](std::uint8_t t) { return static_cast<UPOS>(t); };
  switch (c.tmpl) {
    case kTagAt: return PatchCriteria(WordIsTaggedWith{c.r1, tag(c.t1)});
    case kAnyTag: return PatchCriteria(AnyWordIsTaggedWith{c.r1, tag(c.t1)});
    case kSandwich: return PatchCriteria(SandwichTaggedWith{tag(c.t1), tag(c.t2)});
    case kWordAt: return PatchCriteria(WordIs{c.r1, g_words[c.word]});
    case kWordAndTagAt:
      return combine(PatchCriteria(WordIs{c.r2, g_words[c.word]}), PatchCriteria(WordIsTaggedWith{c.r1, tag(c.t1)}));
    case kWordAndAnyTag:
      return combine(PatchCriteria(WordIs{0, g_words[c.word]}), PatchCriteria(AnyWordIsTaggedWith{c.r1, tag(c.t1)}));
    default:
      return combine(PatchCriteria(WordIsTaggedWith{c.r1, tag(c.t1)}), PatchCriteria(WordIsTaggedWith{c.r2, tag(c.t2)}));
  }
}

struct Corpus {
  std::vector<Sentence> sentences;
  std::vector<std::vector<OptionalUpos>> tags;
  std::vector<std::vector<std::uint32_t>> word_ids;  // ASCII-lower-case, interned
};

// Every candidate that would correct word i of sentence s.
template <typename Add>
void propose(const Corpus& c, std::size_t s, std::size_t i, Add add) {
  const auto& tags = c.tags[s];
  const auto& ids = c.word_ids[s];
  const std::size_t n = tags.size();
  const std::uint8_t from = tags[i].byte(), to = static_cast<std::uint8_t>(c.sentences[s].gold[i]);
  auto tag_at = [&](long j) -> int { return (j >= 0 && j < long(n) && tags[j].has_value()) ? tags[j].byte() : -1; };
  auto base = [&](Tmpl t) { return Cand{from, to, t, 0, 0, 0, 0, 0}; };
  const long li = static_cast<long>(i);
  for (int r : {-3, -2, -1, 1, 2}) {
    int t = tag_at(li + r);
    if (t < 0) continue;
    Cand k = base(kTagAt);
    k.r1 = std::int8_t(r), k.t1 = std::uint8_t(t);
    add(k);
  }
  for (int m : {-3, -2, 2, 3}) {
    long lo = std::min(li, li + m), hi = std::max(li, li + m);
    if (lo < 0) continue;
    std::uint32_t seen = 0;
    for (long j = lo; j < hi && j < long(n); ++j) {
      int t = tag_at(j);
      if (t < 0 || (seen >> t & 1)) continue;
      seen |= 1u << t;
      Cand k = base(kAnyTag);
      k.r1 = std::int8_t(m), k.t1 = std::uint8_t(t);
      add(k);
      Cand kw = base(kWordAndAnyTag);
      kw.r1 = std::int8_t(m), kw.t1 = std::uint8_t(t), kw.word = ids[i];
      add(kw);
    }
  }
  if (int p = tag_at(li - 1), q = tag_at(li + 1); p >= 0 && q >= 0) {
    Cand k = base(kSandwich);
    k.t1 = std::uint8_t(p), k.t2 = std::uint8_t(q);
    add(k);
  }
  for (int r : {-1, 0, 1}) {
    long j = li + r;
    if (j < 0 || j >= long(n)) continue;
    Cand k = base(kWordAt);
    k.r1 = std::int8_t(r), k.word = ids[j];
    add(k);
  }
  for (int wr : {-1, 0, 1})
    for (int r : {-2, -1, 1, 2}) {
      long j = li + wr;
      int t = tag_at(li + r);
      if (j < 0 || j >= long(n) || t < 0 || r == wr) continue;
      Cand k = base(kWordAndTagAt);
      k.r1 = std::int8_t(r), k.t1 = std::uint8_t(t), k.r2 = std::int8_t(wr), k.word = ids[j];
      add(k);
    }
  for (auto [r1, r2] : {std::pair{-2, -1}, std::pair{1, 2}, std::pair{-1, 2}, std::pair{-2, 1}}) {
    int t1 = tag_at(li + r1), t2 = tag_at(li + r2);
    if (t1 < 0 || t2 < 0) continue;
    Cand k = base(kTwoTagsAt);
    k.r1 = std::int8_t(r1), k.r2 = std::int8_t(r2), k.t1 = std::uint8_t(t1), k.t2 = std::uint8_t(t2);
    add(k);
  }
}

// Accuracy over every word, and over the words that `known` lacks.
struct Accuracy {
  double all, unseen;
  std::size_t unseen_words;
};

template <typename Known>
Accuracy accuracy(const std::vector<Sentence>& sentences, const BrillTagger& tagger, bool with_patches,
                  const Known& known) {
  std::size_t right = 0, total = 0, unseen_right = 0, unseen = 0;
  for (const auto& s : sentences) {
    auto tags = tagger.base.tag_words(s.words);
    if (with_patches) tagger.apply_patches(s.words, tags);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      right += tags[i].is(s.gold[i]);
      if (!known.contains(lower_case_word(s.words[i]))) {
        ++unseen;
        unseen_right += tags[i].is(s.gold[i]);
      }
    }
    total += tags.size();
  }
  return {100.0 * double(right) / double(total), 100.0 * double(unseen_right) / double(std::max<std::size_t>(unseen, 1)),
          unseen};
}

nlohmann::ordered_json criteria_json(const PatchCriteria& c) {
  using J = nlohmann::ordered_json;
  struct V {
    J operator()(const WordIsTaggedWith& x) const {
      return J{{"WordIsTaggedWith", J{{"relative", x.relative}, {"is_tagged", upos_name(x.is_tagged)}}}};
    }
    J operator()(const AnyWordIsTaggedWith& x) const {
      return J{{"AnyWordIsTaggedWith", J{{"max_relative", x.max_relative}, {"is_tagged", upos_name(x.is_tagged)}}}};
    }
    J operator()(const SandwichTaggedWith& x) const {
      return J{{"SandwichTaggedWith",
                J{{"prev_word_tagged", upos_name(x.prev_word_tagged)}, {"post_word_tagged", upos_name(x.post_word_tagged)}}}};
    }
    J operator()(const WordIs& x) const { return J{{"WordIs", J{{"relative", x.relative}, {"word", x.word}}}}; }
    J operator()(const NounPhraseAt& x) const { return J{{"NounPhraseAt", J{{"is_np", x.is_np}, {"relative", x.relative}}}}; }
    J operator()(const Combined& x) const { return J{{"Combined", J{{"a", criteria_json(*x.a)}, {"b", criteria_json(*x.b)}}}}; }
  };
  return std::visit(V{}, c.variant());
}

void write_tagged(const std::string& path, const std::vector<Sentence>& sentences, const BrillTagger& tagger) {
  std::ofstream out(path);
  for (const auto& s : sentences) {
    auto tags = tagger.tag_sentence(s.words);
    for (std::size_t i = 0; i < tags.size(); ++i)
      out << s.words[i] << '\t' << (tags[i].has_value() ? upos_name(tags[i].value()) : "-") << '\t' << s.np[i] << '\n';
    out << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: corvel_brill_learn TRAIN.tsv HELDOUT.tsv LEXICON.tsv OUT.json TRAIN_TAGGED.tsv "
                 "HELDOUT_TAGGED.tsv CHANGES.tsv\n";
    return 2;
  }
  // Learning stops at the first round whose best patch corrects fewer than
  // 18 more training words than it spoils: below that a patch rests on a
  // handful of sentences, adds next to nothing held out, and costs every
  // sentence the engine tags (see README.md).
  constexpr long kMinGain = 18;
  constexpr std::size_t kScored = 6000;
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kBlock = 64;
  // The lexicon's seeding from the external one (see seed_lexicon.h): a
  // word seen fewer than 3 times, or whose most frequent tag has less than
  // half of its occurrences.
  constexpr std::uint32_t kRare = 3;
  constexpr double kAmbiguous = 0.5;

  Corpus c;
  c.sentences = read_tsv(argv[1]);
  auto heldout = read_tsv(argv[2]);
  const auto external = read_lexicon(argv[3]);

  // Lexicon: most frequent tag per lower-cased word, seeded from the
  // external lexicon.
  std::unordered_map<std::string, training::TagCounts> counts;
  for (const auto& s : c.sentences)
    for (std::size_t i = 0; i < s.words.size(); ++i) counts[lower_case_word(s.words[i])][std::size_t(s.gold[i])]++;
  BrillTagger tagger;
  const training::SeededLexicon seeded = training::seed_lexicon(counts, external, kRare, kAmbiguous);
  for (const auto& [w, tag] : seeded.mapping) tagger.base.mapping[w] = tag;
  {
    std::ofstream out(argv[7]);
    out << "word\tcorpus count\tcorpus tag\tlexicon tag\n";
    std::map<std::pair<std::string, std::string>, std::size_t> by_pair;
    for (const auto& ch : seeded.changes) {
      const std::string old_name = ch.corpus_tag ? std::string(upos_name(*ch.corpus_tag)) : "-";
      out << ch.word << '\t' << ch.corpus_count << '\t' << old_name << '\t' << upos_name(ch.tag) << '\n';
      ++by_pair[{old_name, std::string(upos_name(ch.tag))}];
    }
    std::printf("lexicon: %zu words, %zu of them changed or added by the external lexicon\n",
                tagger.base.mapping.size(), seeded.changes.size());
    for (const auto& [pair, k] : by_pair) std::printf("  %s -> %s: %zu\n", pair.first.c_str(), pair.second.c_str(), k);
  }

  for (const auto& s : c.sentences) {
    c.tags.push_back(tagger.base.tag_words(s.words));
    std::vector<std::uint32_t> ids;
    for (const auto& w : s.words) ids.push_back(intern(ascii_lower(w)));
    c.word_ids.push_back(std::move(ids));
  }

  const std::vector<bool> no_np;
  // Positions by current tag and gold tag, so that scoring a patch visits
  // only the words it can correct or spoil.
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> by_tags(kUposCount * kUposCount);
  auto positions = [&](std::uint8_t current, std::uint8_t gold) -> const auto& {
    return by_tags[std::size_t(current) * kUposCount + gold];
  };
  auto index_positions = [&] {
    for (auto& v : by_tags) v.clear();
    for (std::size_t s = 0; s < c.sentences.size(); ++s)
      for (std::size_t i = 0; i < c.tags[s].size(); ++i)
        if (c.tags[s][i].has_value())
          by_tags[std::size_t(c.tags[s][i].byte()) * kUposCount + std::size_t(c.sentences[s].gold[i])].emplace_back(
              std::uint32_t(s), std::uint32_t(i));
  };
  index_positions();
  for (;;) {
    std::unordered_map<Cand, std::uint32_t, CandHash> proposed;
    for (std::size_t s = 0; s < c.sentences.size(); ++s)
      for (std::size_t i = 0; i < c.tags[s].size(); ++i)
        if (c.tags[s][i].has_value() && !c.tags[s][i].is(c.sentences[s].gold[i]))
          propose(c, s, i, [&](const Cand& k) { ++proposed[k]; });
    std::vector<std::pair<std::uint32_t, Cand>> ranked;
    for (const auto& [k, n] : proposed) ranked.emplace_back(n, k);
    std::size_t keep = std::min(kScored, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + keep, ranked.end(), [](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return CandHash()(a.second) < CandHash()(b.second);  // a fixed order for equal counts
    });

    // The ranked candidates are taken in rank order, and the scan stops at
    // the first one proposed no more often than the best gain so far. (A
    // word condition compares over the shorter length, so a patch may gain
    // more than it was proposed: the stop is a rule of the learner, not a
    // bound.) Blocks of candidates are scored on kThreads threads and then
    // read in rank order, so the patch kept is the one a single thread
    // scanning in order keeps, whatever the number of threads.
    long best_net = kMinGain - 1;
    std::optional<Cand> best;
    std::vector<long> nets(kBlock);
    for (std::size_t first = 0; first < keep; first += kBlock) {
      const std::size_t last = std::min(keep, first + kBlock);
      if (long(ranked[first].first) <= best_net) break;
      // A candidate can be kept only if it gains more than the best gain
      // at the block's start (the best only grows), so the words it
      // corrects are counted first and the words it spoils only while the
      // difference can still beat that gain: a candidate cut short has a
      // net at most that gain and is not kept, as its full count would not
      // be. The patch kept is the same as with full counts.
      const long bound = best_net;
      auto score = [&](std::size_t t) {
        for (std::size_t r = first + t; r < last; r += kThreads) {
          const Cand& k = ranked[r].second;
          PatchCriteria crit = to_criteria(k);
          long net = 0;
          for (auto [s, i] : positions(k.from, k.to)) net += crit.eval(c.sentences[s].words, c.tags[s], no_np, i);
          if (net > bound)
            for (auto [s, i] : positions(k.from, k.from))
              if (crit.eval(c.sentences[s].words, c.tags[s], no_np, i) && --net <= bound) break;
          nets[r - first] = net;
        }
      };
      {
        std::vector<std::jthread> workers;
        for (std::size_t t = 0; t < kThreads; ++t) workers.emplace_back(score, t);
      }
      bool stopped = false;
      for (std::size_t r = first; r < last; ++r) {
        if (long(ranked[r].first) <= best_net) {
          stopped = true;
          break;
        }
        if (nets[r - first] > best_net) best_net = nets[r - first], best = ranked[r].second;
      }
      if (stopped) break;
    }
    if (!best) break;
    Patch patch{UPOS(best->from), UPOS(best->to), to_criteria(*best)};
    for (std::size_t s = 0; s < c.sentences.size(); ++s) apply_patch(patch, c.sentences[s].words, c.tags[s]);
    tagger.patches.push_back(std::move(patch));
    index_positions();
    std::fprintf(stderr, "patch %zu: %s -> %s, gain %ld\n", tagger.patches.size(), upos_name(UPOS(best->from)).data(),
                 upos_name(UPOS(best->to)).data(), best_net);
  }

  const Accuracy bare = accuracy(heldout, tagger, false, counts), patched = accuracy(heldout, tagger, true, counts);
  std::printf("held-out accuracy: lexicon only %.2f %%, with %zu patches %.2f %%\n", bare.all, tagger.patches.size(),
              patched.all);
  std::printf("held-out words the training corpus lacks (%zu): lexicon only %.2f %%, with the patches %.2f %%\n",
              patched.unseen_words, bare.unseen, patched.unseen);

  nlohmann::ordered_json mapping = nlohmann::ordered_json::object();
  std::vector<std::string> keys;
  for (const auto& [w, _] : tagger.base.mapping) keys.push_back(w);
  std::sort(keys.begin(), keys.end());
  for (const auto& w : keys) mapping[w] = upos_name(tagger.base.mapping[w]);
  nlohmann::ordered_json patches = nlohmann::ordered_json::array();
  for (const auto& p : tagger.patches)
    patches.push_back({{"from", upos_name(p.from)}, {"to", upos_name(p.to)}, {"criteria", criteria_json(p.criteria)}});
  nlohmann::ordered_json top = {{"base", {{"mapping", mapping}}}, {"patches", patches}};
  std::ofstream(argv[4]) << top.dump(1, '\t') << '\n';

  write_tagged(argv[5], c.sentences, tagger);
  write_tagged(argv[6], heldout, tagger);
  return 0;
}
