#pragma once
// Saving a document file from its packed head and the pictures the page had
// not sent for this path before.

#include <map>
#include <string>
#include <vector>

#include "files/picture_cache.h"
#include "files/replace_file.h"

namespace tessarel {

/// Assembles the file of `path` from `head`, the pictures of `order` (taken
/// from `sent` or from the cache) and replaces the file on disk, outside
/// the cache's lock. Errors: the cache's texts ("tessarel: pictures
/// missing", …) with nothing written, or the system's error text alone.
Status write_tsrl(PictureCache& cache, const std::string& path, const std::string& head,
                  const std::vector<std::string>& order, std::map<std::string, std::string> sent,
                  const BeforeRename& before_rename = {});

}  // namespace tessarel
