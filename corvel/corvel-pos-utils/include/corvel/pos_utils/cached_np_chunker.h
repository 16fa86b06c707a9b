#pragma once
// The per-thread chunker with its cache of sentence results.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvel/pos_utils/np_chunker.h"

namespace corvel {

/// Sentences a thread's chunker remembers.
inline constexpr std::size_t kChunkCacheCapacity = 10000;

/// What a cached result is found by: the words (case kept) and their tags.
struct ChunkCacheKey {
  std::vector<std::string> words;
  std::vector<OptionalUpos> tags;
  friend bool operator==(const ChunkCacheKey&, const ChunkCacheKey&) = default;
};

/// The cache key of a sentence: copies of its words and tags.
ChunkCacheKey chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags);

/// A chunker with a cache of the most recently used sentence results.
class CachedNpChunker {
public:
  explicit CachedNpChunker(NpChunker chunker, std::size_t capacity = kChunkCacheCapacity);

  /// Builds the chunker from the built-in vocabulary and network record.
  /// Broken built-in data stops the program with a message naming the fault.
  static std::unique_ptr<CachedNpChunker> new_builtin();

  /// As `NpChunker::chunk_sentence`, answered from the cache when the same
  /// words and tags were chunked before (the entry then becomes the most
  /// recent) and stored in it otherwise; past the capacity the least recently
  /// used entry is dropped. A busy cache is skipped, never waited for.
  std::vector<bool> chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags);

  /// Whether a result for this key is cached, without touching its recency
  /// (@internal, for tests).
  bool is_cached(const ChunkCacheKey& key) const;

  const NpChunker& chunker() const { return chunker_; }

private:
  struct KeyHash {
    std::size_t operator()(const ChunkCacheKey& key) const;
  };
  using Entry = std::pair<ChunkCacheKey, std::vector<bool>>;

  NpChunker chunker_;
  std::size_t capacity_;
  mutable std::mutex lock_;
  std::list<Entry> recency_;  // most recent first
  std::unordered_map<ChunkCacheKey, std::list<Entry>::iterator, KeyHash> index_;
};

/// This thread's chunker, built from the built-in data on the thread's first
/// call and kept until the thread ends. Never shared with another thread.
std::shared_ptr<CachedNpChunker> thread_chunker();

/// The built-in vocabulary JSON and network record (@internal, for tests).
std::string_view builtin_chunker_vocabulary();
std::span<const std::byte> builtin_chunker_record();

}  // namespace corvel
