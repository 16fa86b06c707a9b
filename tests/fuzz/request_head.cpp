// The head of a request to the loopback bridge: its line and headers, then
// the query values the bridge reads from it.

#include "harness.h"
#include "http_server.h"

using namespace tessarel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view head = fuzz::as_text(data, size);
  testing::HttpRequest request;
  if (!testing::parse_request_head(head, request)) return 0;
  FUZZ_CHECK(request.method.size() + request.path.size() + request.query.size() <= head.size());
  for (const auto& [name, value] : request.headers) {
    FUZZ_CHECK(name.size() + value.size() < head.size());
    for (char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
  }
  for (const char* name : {"name", "window", "label", ""}) {
    FUZZ_CHECK(request.query_value(name).size() <= request.query.size());
  }
  FUZZ_CHECK(testing::percent_decode(request.path).size() <= request.path.size());
  return 0;
}
