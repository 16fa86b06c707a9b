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

ChunkCacheKey chunk_cache_key(std::span<const std::string> words, std::span<const OptionalUpos> tags) {
  return {std::vector<std::string>(words.begin(), words.end()), std::vector<OptionalUpos>(tags.begin(), tags.end())};
}

std::size_t CachedNpChunker::KeyHash::operator()(const ChunkCacheKey& key) const {
  std::size_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](std::size_t v) { h = (h ^ v) * 0x100000001b3ull + (h >> 29); };
  for (const auto& w : key.words) mix(std::hash<std::string>()(w));
  for (auto t : key.tags) mix(t.byte());
  return h;
}

CachedNpChunker::CachedNpChunker(NpChunker chunker, std::size_t capacity)
    : chunker_(std::move(chunker)), capacity_(capacity) {}

std::vector<bool> CachedNpChunker::chunk_sentence(std::span<const std::string> words, std::span<const OptionalUpos> tags) {
  ChunkCacheKey key = chunk_cache_key(words, tags);
  // The cache only saves time: when its lock is busy the network answers.
  if (std::unique_lock guard(lock_, std::try_to_lock); guard.owns_lock()) {
    if (auto it = index_.find(key); it != index_.end()) {
      recency_.splice(recency_.begin(), recency_, it->second);
      return it->second->second;
    }
  }
  std::vector<bool> flags = chunker_.chunk_sentence(words, tags);
  if (std::unique_lock guard(lock_, std::try_to_lock); guard.owns_lock() && capacity_ > 0) {
    if (auto it = index_.find(key); it != index_.end()) {
      it->second->second = flags;
      recency_.splice(recency_.begin(), recency_, it->second);
    } else {
      if (index_.size() >= capacity_) {
        index_.erase(recency_.back().first);
        recency_.pop_back();
      }
      recency_.emplace_front(key, flags);
      index_.emplace(std::move(key), recency_.begin());
    }
  }
  return flags;
}

bool CachedNpChunker::is_cached(const ChunkCacheKey& key) const {
  std::lock_guard guard(lock_);
  return index_.contains(key);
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
