/*
 * Has the cache join head and pictures in memory first, so a failed join returns its error before
 * the file at `path` is touched.
 */
#include "files/write_tsrl.h"

namespace tessarel {

Status write_tsrl(PictureCache& cache, const std::string& path, const std::string& head,
                  const std::vector<std::string>& order, std::map<std::string, std::string> sent,
                  const BeforeRename& before_rename) {
  auto text = cache.assemble(path, head, order, std::move(sent));
  if (!text) return text.failure();
  return replace_file(path, text.value(), before_rename);
}

}  // namespace tessarel
