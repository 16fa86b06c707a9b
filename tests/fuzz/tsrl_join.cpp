// Document files assembled from the head the page sends, the pictures it
// sends and those the cache kept from earlier saves. The input is one or
// more saves, each ended by a record separator (0x1E) but the last, made
// in turn into a cache of its own: what one input leaves in the cache never
// reaches the next, so each input is judged alone. A save is the head,
// then (between NULs) a path, then keys and pictures in turn; a key that
// begins with "!" is in the order without a picture sent.

#include "harness.h"
#include "base/utf8.h"
#include "files/picture_cache.h"

#include <nlohmann/json.hpp>

using namespace tessarel;

namespace {

struct Save {
  std::string head;
  std::string path;
  std::vector<std::string> order;
  std::map<std::string, std::string> sent;
  bool utf8 = true;
};

Save read_save(std::string_view text) {
  auto parts = fuzz::split_at_nul(text);
  Save save;
  save.head = parts[0];
  save.path = parts.size() > 1 ? parts[1] : "";
  for (std::size_t i = 2; i < parts.size(); i += 2) {
    const std::string& key = parts[i];
    if (!key.empty() && key[0] == '!') {
      save.order.push_back(key.substr(1));
      --i;
      continue;
    }
    save.order.push_back(key);
    save.sent[key] = i + 1 < parts.size() ? parts[i + 1] : "";
  }
  for (const auto& part : parts) save.utf8 = save.utf8 && is_utf8(part);
  return save;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PictureCache cache;
  // Whether every save so far sent UTF-8 only: a picture kept from an
  // earlier save may be joined into a later one.
  bool all_utf8 = true;
  std::string_view rest = fuzz::as_text(data, size);
  for (;;) {
    const std::size_t end = rest.find('\x1e');
    Save save = read_save(rest.substr(0, end));
    all_utf8 = all_utf8 && save.utf8;

    auto file = cache.assemble(save.path, save.head, save.order, save.sent);
    FUZZ_CHECK(cache.paths().size() <= PictureCache::kept_paths);
    FUZZ_CHECK(!cache.paths().empty() && cache.paths().front() == save.path);
    if (!file) {
      FUZZ_CHECK(!file.error().empty());
    } else if (save.order.empty()) {
      FUZZ_CHECK(file.value() == save.head);
    } else {
      const std::string& text = file.value();
      const std::string& head = save.head;
      FUZZ_CHECK(text.compare(0, head.size() - empty_pictures_end.size(), head, 0,
                              head.size() - empty_pictures_end.size()) == 0);
      // A head that is JSON stays JSON with its pictures in, whatever the
      // keys and pictures hold (as text from the page, always UTF-8).
      const auto whole_head = nlohmann::json::parse(head, nullptr, false);
      if (all_utf8 && whole_head.is_object()) {
        const auto joined = nlohmann::json::parse(text, nullptr, false);
        FUZZ_CHECK(!joined.is_discarded());
        FUZZ_CHECK(joined["blobs"].size() <= save.order.size());
        // Every picture of the order is in, sent now or kept from before.
        for (const auto& key : save.order) {
          FUZZ_CHECK(joined["blobs"].contains(key));
          auto sent = save.sent.find(key);
          if (sent != save.sent.end()) FUZZ_CHECK(joined["blobs"][key] == sent->second);
        }
      }
    }
    if (end == std::string_view::npos) return 0;
    rest.remove_prefix(end + 1);
  }
}
