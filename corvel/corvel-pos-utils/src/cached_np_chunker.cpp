#include "corvel/pos_utils/cached_np_chunker.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
extern const char corvel_builtin_chunker_vocab_start[];
extern const char corvel_builtin_chunker_vocab_end[];
extern const char corvel_builtin_chunker_record_start[];
extern const char corvel_builtin_chunker_record_end[];
}

namespace corvel {

namespace {

template <typename Word>
void pack_key(std::span<const Word> words, std::span<const OptionalUpos> tags, std::string& out) {
  out.clear();
  for (const Word& w : words) {
    // The length in groups of seven bits, the last group marked, so that
    // no word's bytes can be read as the next word's start.
    std::size_t n = w.size();
    while (n >= 0x80) {
      out.push_back(static_cast<char>(0x80 | (n & 0x7f)));
      n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out += w;
  }
  for (OptionalUpos t : tags) out.push_back(static_cast<char>(t.byte()));
}

}  // namespace

void pack_chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags, std::string& out) {
  pack_key(words, tags, out);
}

void pack_chunk_cache_key(std::span<const std::string_view> words, std::span<const OptionalUpos> tags,
                          std::string& out) {
  pack_key(words, tags, out);
}

ChunkCacheKey chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags) {
  ChunkCacheKey key;
  pack_chunk_cache_key(words, tags, key.packed);
  return key;
}

CachedNpChunker::CachedNpChunker(NpChunker chunker, std::size_t capacity)
    : chunker_(std::move(chunker)), capacity_(capacity) {}

std::vector<bool> CachedNpChunker::chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags) {
  std::vector<std::uint32_t> ids(words.size());
  for (std::size_t t = 0; t < words.size(); ++t) ids[t] = chunker_.word_id(words[t]);
  const std::vector<std::string_view> views(words.begin(), words.end());
  std::vector<bool> flags;
  chunk_sentence(views, ids, tags, flags);
  return flags;
}

void CachedNpChunker::chunk_sentence(std::span<const std::string_view> words, std::span<const std::uint32_t> word_ids,
                                     std::span<const OptionalUpos> tags, std::vector<bool>& flags) {
  // The key's buffer belongs to the calling thread and is reused.
  thread_local std::string key;
  pack_chunk_cache_key(words, tags, key);
  // The cache only saves time: when its lock is busy the network answers.
  if (std::unique_lock guard(lock_, std::try_to_lock); guard.owns_lock()) {
    if (auto it = index_.find(key); it != index_.end()) {
      recency_.splice(recency_.begin(), recency_, it->second.recency);
      flags = it->second.flags;
      return;
    }
  }
  chunker_.chunk_ids(word_ids, tags, flags);
  if (std::unique_lock guard(lock_, std::try_to_lock); guard.owns_lock() && capacity_ > 0) {
    if (auto it = index_.find(key); it != index_.end()) {
      it->second.flags = flags;
      recency_.splice(recency_.begin(), recency_, it->second.recency);
    } else {
      if (index_.size() >= capacity_) {
        // Erased by position: the key the list points at lives in the node.
        index_.erase(index_.find(*recency_.back()));
        recency_.pop_back();
      }
      auto [at, added] = index_.emplace(key, Entry{flags, {}});
      recency_.push_front(&at->first);
      at->second.recency = recency_.begin();
    }
  }
}

bool CachedNpChunker::is_cached(const ChunkCacheKey& key) const {
  std::lock_guard guard(lock_);
  return index_.contains(key.packed);
}

std::string_view builtin_chunker_vocabulary() {
  return {corvel_builtin_chunker_vocab_start,
          static_cast<std::size_t>(corvel_builtin_chunker_vocab_end - corvel_builtin_chunker_vocab_start)};
}

std::span<const std::byte> builtin_chunker_record() {
  return {reinterpret_cast<const std::byte*>(corvel_builtin_chunker_record_start),
          static_cast<std::size_t>(corvel_builtin_chunker_record_end - corvel_builtin_chunker_record_start)};
}

std::unique_ptr<CachedNpChunker> CachedNpChunker::new_builtin() {
  auto chunker = NpChunker::from_data(builtin_chunker_vocabulary(), builtin_chunker_record());
  if (!chunker) {
    // The data is part of the program: a fault here is a broken build.
    std::fprintf(stderr, "The built-in noun-phrase chunker could not be built: %s\n", chunker.error().c_str());
    std::abort();
  }
  return std::make_unique<CachedNpChunker>(std::move(chunker).value());
}

namespace {
// The thread's instance; `torn_down` tells a late caller (another
// thread-local object's destructor) that it is gone.
struct ThreadSlot {
  std::shared_ptr<CachedNpChunker> chunker;
  bool torn_down = false;
  ~ThreadSlot() {
    torn_down = true;
    chunker.reset();
  }
};
thread_local ThreadSlot slot;
}  // namespace

std::shared_ptr<CachedNpChunker> thread_chunker() {
  if (slot.torn_down) {
    std::fprintf(stderr, "The noun-phrase chunker was asked for while its thread was ending.\n");
    std::abort();
  }
  if (!slot.chunker) slot.chunker = CachedNpChunker::new_builtin();
  return slot.chunker;
}

}  // namespace corvel
