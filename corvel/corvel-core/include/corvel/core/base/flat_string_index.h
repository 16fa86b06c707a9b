#pragma once
// A read-only map from byte strings to 32-bit values, built once: the keys
// sit end to end in one buffer and the slots in one open-addressing array,
// so a look-up touches a slot and the key's bytes, where a node-based map
// walks a bucket, a node and a separately allocated string.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

class FlatStringIndex {
public:
  FlatStringIndex() = default;

  /// Builds the index from (key, value) pairs; a repeated key keeps the
  /// value it was given last.
  template <typename Pairs>
  static FlatStringIndex from_pairs(const Pairs& pairs) {
    FlatStringIndex index;
    std::size_t count = 0;
    for (const auto& pair : pairs) {
      (void)pair;
      ++count;
    }
    std::size_t room = 16;
    while (room < 2 * count) room *= 2;
    index.slots_.assign(room, Slot{});
    for (const auto& [key, value] : pairs) index.put(key, static_cast<std::uint32_t>(value));
    return index;
  }

  /// The value of `key`, or none.
  std::optional<std::uint32_t> find(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint64_t h = hash(key);
    for (std::size_t i = static_cast<std::size_t>(h) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.length == kEmpty) return std::nullopt;
      if (s.hash == h && s.length == key.size() && std::string_view(keys_).substr(s.offset, s.length) == key)
        return s.value;
    }
  }

  std::size_t size() const { return size_; }

private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = kEmpty;
    std::uint32_t value = 0;
  };

  static std::uint64_t hash(std::string_view key) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ key.size();
    for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
    return h ^ (h >> 32);
  }

  void put(std::string_view key, std::uint32_t value) {
    const std::uint64_t h = hash(key);
    for (std::size_t i = static_cast<std::size_t>(h) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (s.length == kEmpty) {
        s = Slot{h, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()), value};
        keys_ += key;
        ++size_;
        return;
      }
      if (s.hash == h && s.length == key.size() && std::string_view(keys_).substr(s.offset, s.length) == key) {
        s.value = value;
        return;
      }
    }
  }

  std::vector<Slot> slots_;  // at most half full
  std::string keys_;
  std::size_t size_ = 0;
};

}  // namespace corvel
