#include "corvel/core/lexing/hostname.h"

#include <array>
#include <string_view>

#include "corvel/core/lexing/url.h"

namespace corvel::lexing {

namespace {

constexpr std::array<std::u32string_view, 15> endings = {
    U"com", U"net", U"org", U"edu", U"gov", U"mil", U"txt", U"io", U"co",
    U"us",  U"uk",  U"de",  U"ca",  U"au",  U"jp"};

}  // namespace

std::optional<std::size_t> lex_hostname(CharSlice s, std::size_t pos, LexCache& cache) {
  auto run = host_run(s, pos, cache);
  if (!run) return std::nullopt;
  std::size_t len = *run;
  CharSlice text = s.subspan(pos, len);
  if (text.back() == '.') return std::nullopt;
  if (len < 3) return std::nullopt;
  // A dot after the first char and before the last: every position of one
  // run shares the run's end, so the run's last such dot decides, and the
  // rest of the run is not searched again at every word of it.
  if (cache.host_inner_dot == SIZE_MAX || cache.host_inner_dot <= pos) return std::nullopt;
  std::u32string_view view(text.data(), text.size());
  for (auto ending : endings) {
    if (view.ends_with(ending)) return len;
  }
  return std::nullopt;
}

}  // namespace corvel::lexing
