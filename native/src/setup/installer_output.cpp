/*
 * Buffers raw bytes in pending_ until a line break comes, then decodes, trims, sends and keeps
 * each line. Call take for each read in order, then finish once, then kept for the answer.
 */
#include "setup/installer_output.h"

#include "process/output_text.h"

namespace tessarel {
namespace {

constexpr std::size_t kKept = 3;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

void InstallerOutput::line(std::string_view bytes, const SendLine& send, bool last) {
  std::string text(trimmed(output_text(bytes)));
  if (text.empty()) return;
  send(text);
  // The last line drops nothing, so up to four lines can be held after finish.
  if (!last && kept_.size() == kKept) kept_.pop_front();
  kept_.push_back(std::move(text));
}

void InstallerOutput::take(std::string_view bytes, const SendLine& send) {
  pending_.append(bytes);
  std::size_t start = 0;
  // "10%\r20%\r\nDo" sends "10%" and "20%", skips the empty piece between CR and LF, and leaves
  // "Do" pending.
  for (std::size_t end = pending_.find_first_of("\r\n"); end != std::string::npos;
       end = pending_.find_first_of("\r\n", start)) {
    line(std::string_view(pending_).substr(start, end - start), send, false);
    start = end + 1;
  }
  // Erasing once after the loop keeps the views passed to line valid.
  pending_.erase(0, start);
}

void InstallerOutput::finish(const SendLine& send) {
  line(pending_, send, true);
  pending_.clear();
}

std::string InstallerOutput::kept() const {
  std::string joined;
  for (const std::string& text : kept_) {
    if (!joined.empty()) joined += '\n';
    joined += text;
  }
  return joined;
}

}  // namespace tessarel
