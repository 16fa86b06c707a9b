// Where the dictionary's resident memory goes: the process's resident size
// (VmRSS, as the proofing bench reads it) and the heap's bytes in use
// after each piece the proofing workers build is made, in the order they
// make it, the peak (VmHWM) on the way, and what the curated words are
// made of. Linux with glibc only. Not a test:
//   build/corvel/corvel-tools/corvel_dictionary_memory

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <map>
#include <vector>
#include <string>

#include "corvel/core/linting/lint_group.h"
#include "corvel/core/spell/fst_dictionary.h"
#include "corvel/core/spell/mutable_dictionary.h"
#include "corvel/core/spell/similar_word_search.h"
#include "corvel/core/spell/word_trie.h"

namespace {

using namespace corvel;

// One line of /proc/self/status in MB ("VmRSS", "VmHWM"), or -1.
double status_mb(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  const std::string prefix = std::string(key) + ": %lf kB";
  double kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, prefix.c_str(), &kb) == 1) break;
  }
  std::fclose(status);
  return kb < 0 ? -1 : kb / 1024.0;
}

// The heap's bytes in use, in MB: what a piece keeps, whatever the
// allocator has not yet handed back of what it freed.
double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double last_rss = 0, last_heap = 0;
void stage(const char* what, double seconds) {
  const double rss = status_mb("VmRSS"), heap = heap_mb();
  std::printf("%-40s resident %6.1f MB (%+6.1f)  heap in use %6.1f MB (%+6.1f)  %6.3f s\n", what, rss, rss - last_rss,
              heap, heap - last_heap, seconds);
  last_rss = rss;
  last_heap = heap;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main() {
  stage("start", 0);
  auto start = Clock::now();
  auto curated = MutableDictionary::shared_curated();
  stage("curated dictionary", since(start));
  std::printf("%-44s %8.1f MB\n", "  peak while expanding (VmHWM)", status_mb("VmHWM"));

  start = Clock::now();
  auto copy = std::make_shared<MutableDictionary>(*curated);
  copy->add_word("Tessarel", DictWordMetadata{});
  stage("a copy with a word added (the workers')", since(start));

  start = Clock::now();
  auto fst = FstDictionary::shared_curated();
  stage("finite-state dictionary", since(start));

  start = Clock::now();
  auto trie = shared_word_trie();
  stage("word trie", since(start));

  start = Clock::now();
  auto index = shared_similar_word_index(copy);
  stage("similar-words index over the copy", since(start));

  start = Clock::now();
  LintGroup first = LintGroup::build_curated(copy, Dialect::American);
  stage("first curated lint group", since(start));
  start = Clock::now();
  LintGroup second = LintGroup::build_curated(copy, Dialect::American);
  stage("second curated lint group", since(start));
  std::printf("%-44s %8.1f MB\n", "peak (VmHWM)", status_mb("VmHWM"));

  std::size_t chars = 0;
  std::vector<const DictWordMetadata*> records;
  auto iter = curated->words_iter();
  while (auto w = iter->next()) {
    chars += w->size();
    records.push_back(curated->word_metadata(*w));
  }
  // Distinct records, and distinct records once the word each was derived
  // from is set aside.
  auto distinct = [&](bool with_base) {
    std::vector<DictWordMetadata> all;
    for (const DictWordMetadata* m : records) {
      all.push_back(*m);
      if (!with_base) all.back().derived_from.reset();
    }
    std::vector<DictWordMetadata> seen;
    std::size_t count = 0;
    std::map<std::pair<std::uint64_t, int>, std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const DictWordMetadata& m = all[i];
      const auto key = std::make_pair(m.derived_from ? m.derived_from->hash : 0,
                                      int(m.dialects.bits) * 65536 + int(m.orth_info.bits) + (m.noun ? 1 << 24 : 0) +
                                          (m.verb ? 1 << 25 : 0) + (m.adjective ? 1 << 26 : 0) + (m.common ? 1 << 27 : 0));
      auto& bucket = buckets[key];
      bool found = false;
      for (std::size_t j : bucket) found = found || all[j] == m;
      if (!found) {
        bucket.push_back(i);
        ++count;
      }
    }
    return count;
  };
  std::printf("  %zu words, %.1f chars a word, %zu bytes a record, %zu distinct records, %zu without the base word\n",
              curated->word_count(), static_cast<double>(chars) / static_cast<double>(curated->word_count()),
              sizeof(DictWordMetadata), distinct(true), distinct(false));

  return 0;
}
