/*
 * Builds the text of a saved document from its head and pictures, and keeps the pictures so that a
 * later save can leave them out. `assemble` takes the path's entry out, merges `sent` into it,
 * drops the keys `order` lacks, joins the file and puts the entry back at the front. One mutex
 * guards the entries and the poisoned flag; an exception sets that flag, and later calls to
 * `assemble` then fail.
 */
#include "files/picture_cache.h"

#include <set>

#include "files/json_text.h"

namespace tessarel {

Result<std::string> join_document_file(std::string_view head, const std::vector<std::string>& order,
                                       const PictureMap& pictures) {
  // Each picture adds 12 fixed characters (indent, four quotes, colon, space, separator) and 16
  // are counted; escapes can still outgrow the estimate.
  std::size_t size = head.size() + 19;
  for (const auto& key : order) {
    auto found = pictures.find(key);
    if (found == pictures.end()) return fail(ErrorCode::pictures_missing);
    size += key.size() + found->second.size() + 16;
  }
  if (order.empty()) return std::string(head);
  if (!head.ends_with(empty_pictures_end)) return fail("tessarel: a file's text did not end where its pictures go");
  std::string text;
  text.reserve(size);
  text.append(head.substr(0, head.size() - empty_pictures_end.size()));
  text += "\"blobs\": {\n";
  bool first = true;
  for (const auto& key : order) {
    if (!first) text += ",\n";
    first = false;
    text += "    ";
    append_json_string(text, key);
    text += ": ";
    // The first loop has proved that this key exists, so the result is used unchecked.
    append_json_string(text, pictures.find(key)->second);
  }
  text += "\n  }\n}";
  return text;
}

Result<std::string> PictureCache::assemble(std::string_view path, std::string_view head,
                                           const std::vector<std::string>& order,
                                           std::map<std::string, std::string> sent) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return fail("poisoned lock: another task failed inside");
  try {
    PictureMap pictures;
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->path == path) {
        pictures = std::move(entry->pictures);
        entries_.erase(entry);
        break;
      }
    }
    for (auto& [key, url] : sent) pictures.insert_or_assign(key, std::move(url));
    std::set<std::string_view> wanted(order.begin(), order.end());
    std::erase_if(pictures, [&](const auto& item) { return !wanted.contains(item.first); });

    // A failed join is returned, not thrown, so it does not poison the cache, and the sent
    // pictures named in `order` stay held.
    auto text = join_document_file(head, order, pictures);
    // Whatever the outcome, the path is now the newest, with what it holds.
    entries_.push_front({std::string(path), std::move(pictures)});
    while (entries_.size() > kept_paths) entries_.pop_back();
    return text;
  } catch (...) {
    // The entry list may be half-changed: no later save may trust it.
    poisoned_ = true;
    throw;
  }
}

std::vector<std::string> PictureCache::paths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& entry : entries_) out.push_back(entry.path);
  return out;
}

}  // namespace tessarel
