#pragma once
// The per-thread chunker with its cache of sentence results.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/pos_utils/np_chunker.h"

namespace corvel {

/// Sentences a thread's chunker remembers.
inline constexpr std::size_t kChunkCacheCapacity = 10000;

/// What a cached result is found by: the words (case kept) and their tags,
/// packed into one byte string (each word's length, then its bytes; then one
/// byte per tag), so that two sentences have equal keys exactly when their
/// words and tags are equal, and a key costs one allocation.
struct ChunkCacheKey {
  std::string packed;
  friend bool operator==(const ChunkCacheKey&, const ChunkCacheKey&) = default;
};

/// The cache key of a sentence: its words and tags, packed.
ChunkCacheKey chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags);
/// Packs the key into `out`, reusing its buffer.
void pack_chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags, std::string& out);
/// The same for words held elsewhere; the key is the same as for equal words.
void pack_chunk_cache_key(std::span<const std::string_view> words, std::span<const OptionalUpos> tags,
                          std::string& out);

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
  /// The same, with each word's id (`NpChunker::word_id`) already looked
  /// up, the flags written into `flags`.
  void chunk_sentence(std::span<const std::string_view> words, std::span<const std::uint32_t> word_ids,
                      std::span<const OptionalUpos> tags, std::vector<bool>& flags);

  /// Whether a result for this key is cached, without touching its recency
  /// (@internal, for tests).
  bool is_cached(const ChunkCacheKey& key) const;

  const NpChunker& chunker() const { return chunker_; }

private:
  struct Entry {
    std::vector<bool> flags;
    std::list<const std::string*>::iterator recency;
  };

  NpChunker chunker_;
  std::size_t capacity_;
  mutable std::mutex lock_;
  // Each key is held once, by the index; the recency list points at it
  // (the index's nodes stay where they are).
  std::unordered_map<std::string, Entry> index_;
  std::list<const std::string*> recency_;  // most recent first
};

/// This thread's chunker, built from the built-in data on the thread's first
/// call and kept until the thread ends. Never shared with another thread.
std::shared_ptr<CachedNpChunker> thread_chunker();

/// The built-in vocabulary JSON and network record (@internal, for tests).
std::string_view builtin_chunker_vocabulary();
std::span<const std::byte> builtin_chunker_record();

}  // namespace corvel
