// A document file assembled from the head the page sends, the pictures it
// sends and those the cache kept from earlier saves. The input is the
// head, then (between NULs) a path, then keys and pictures in turn; a key
// that begins with "!" is in the order without a picture sent.

#include "harness.h"
#include "base/utf8.h"
#include "files/picture_cache.h"

#include <nlohmann/json.hpp>

using namespace tessarel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PictureCache cache;
  auto parts = fuzz::split_at_nul(fuzz::as_text(data, size));
  const std::string head = parts[0];
  const std::string path = parts.size() > 1 ? parts[1] : "";
  std::vector<std::string> order;
  std::map<std::string, std::string> sent;
  for (std::size_t i = 2; i < parts.size(); i += 2) {
    const std::string& key = parts[i];
    if (!key.empty() && key[0] == '!') {
      order.push_back(key.substr(1));
      --i;
      continue;
    }
    order.push_back(key);
    sent[key] = i + 1 < parts.size() ? parts[i + 1] : "";
  }

  auto file = cache.assemble(path, head, order, sent);
  FUZZ_CHECK(cache.paths().size() <= PictureCache::kept_paths);
  if (!file) {
    FUZZ_CHECK(!file.error().empty());
    return 0;
  }
  const std::string& text = file.value();
  if (order.empty()) {
    FUZZ_CHECK(text == head);
    return 0;
  }
  FUZZ_CHECK(text.compare(0, head.size() - empty_pictures_end.size(), head, 0,
                          head.size() - empty_pictures_end.size()) == 0);
  // A head that is JSON stays JSON with its pictures in, whatever the keys
  // and pictures hold (as text from the page, always UTF-8).
  bool all_utf8 = true;
  for (const auto& part : parts) all_utf8 = all_utf8 && is_utf8(part);
  const auto whole_head = nlohmann::json::parse(head, nullptr, false);
  if (all_utf8 && whole_head.is_object()) {
    const auto joined = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(!joined.is_discarded());
    FUZZ_CHECK(joined["blobs"].size() <= order.size());
  }
  return 0;
}
