#include "setup_guide.h"

#include <memory>
#include <mutex>

#include <curl/curl.h>

#include "json_read.h"

namespace tessarel {
namespace {

struct CurlEasyCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;

struct CurlUrlCleanup {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;

struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body as it arrives, decompressed; a body that passes the cap stops
// the transfer at once (a few kilobytes of gzip can unpack to gigabytes).
struct Body {
  std::string bytes;
  bool too_large = false;
};

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto& body = *static_cast<Body*>(target);
  if (body.bytes.size() + size * count > setup_guide_largest_body) {
    body.too_large = true;
    return 0;  // the library ends the transfer with a write error
  }
  body.bytes.append(data, size * count);
  return size * count;
}

// Whether JSON text opens more than `limit` arrays and objects inside one
// another (strings skipped). The JSON library writes values back out
// recursively, so a deep one would end the process instead of failing.
bool nests_deeper_than(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The address's scheme in lower case, or the reason it is no address.
Result<std::string> scheme_of(const std::string& url) {
  CurlUrl parsed(curl_url());
  if (!parsed) return fail("the address could not be read");
  if (auto rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME); rc != CURLUE_OK)
    return fail(curl_url_strerror(rc));
  char* scheme = nullptr;
  if (auto rc = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0); rc != CURLUE_OK)
    return fail(curl_url_strerror(rc));
  std::unique_ptr<char, CurlTextFree> owned(scheme);
  return std::string(scheme);
}

}  // namespace

Result<std::string> fetch_setup_guide(const std::string& url, std::chrono::milliseconds time_limit) {
  init_curl_once();
  // Refused before any connection, so that no other protocol of the
  // library is ever reached with an address from the page.
  auto scheme = scheme_of(url);
  if (!scheme) return fail("offline: " + scheme.error());
  if (scheme.value() != "http" && scheme.value() != "https")
    return fail("offline: only http and https addresses are fetched, not " + scheme.value());

  CurlEasy curl(curl_easy_init());
  if (!curl) return fail("The HTTP client could not be made.");
  Body body;
  char reason[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);

  CURLcode rc = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  std::string failure = reason[0] != '\0' ? reason : curl_easy_strerror(rc);

  if (status == 0) return fail("offline: " + (rc == CURLE_OK ? std::string("no answer arrived") : failure));
  if (status < 200 || status > 299) return fail("The guide is not there (" + std::to_string(status) + ").");
  if (body.too_large)
    return fail("The guide could not be read: it is larger than " +
                std::to_string(setup_guide_largest_body / 1024 / 1024) + " MiB, more than a setup guide can be.");
  if (rc != CURLE_OK) return fail("The guide could not be read: " + failure);
  if (nests_deeper_than(body.bytes, setup_guide_deepest_nesting))
    return fail("The guide could not be read: it nests deeper than " + std::to_string(setup_guide_deepest_nesting) +
                " levels, more than a setup guide can.");
  try {
    return Json::parse(body.bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Json::exception& e) {
    return fail("The guide could not be read: " + std::string(e.what()));
  }
}

}  // namespace tessarel
