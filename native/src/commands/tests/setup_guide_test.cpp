// Fetching the setup guide from a server of our own on 127.0.0.1.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "command_table.h"
#include "http_server.h"
#include "run_command.h"
#include "setup_guide.h"

namespace tessarel::testing {
namespace {

// `text` compressed as gzip, as a server sends a body with
// "Content-Encoding: gzip".
std::string gzip(const std::string& text) {
  z_stream stream{};
  // Window bits of 15 give the largest window, and the added 16 asks zlib for a gzip header and
  // trailer in place of its own.
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to reach
  // Z_STREAM_END; total_out then cuts off the unused end.
  std::string out(deflateBound(&stream, text.size()), '\0');
  // The cast is there because next_in can be declared as a pointer to non-const; deflate only
  // reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Each test chooses the server's behaviour by the path it asks for, and `handle` plays that
// behaviour. A path without a branch of its own, such as "/silent", gets no answer at all.
class SetupGuide : public ::testing::Test {
protected:
  // Keeps a proxy named in the environment from standing between the fetch and the loopback
  // server; the last argument, 1, replaces a value already set.
  void SetUp() override { setenv("NO_PROXY", "127.0.0.1,localhost", 1); }

  void handle(const HttpRequest& request, std::shared_ptr<HttpExchange> exchange) {
    // The body is valid JSON, so only the status can be the reason for refusing it.
    if (request.path == "/500") return exchange->respond({500, "application/json", R"({"install":{}})", {}});
    if (request.path == "/html") return exchange->respond({200, "text/html", "<!doctype html><p>Moved</p>", {}});
    if (request.path == "/list") return exchange->respond({200, "application/json", " [ ] ", {}});
    if (request.path == "/guide")
      return exchange->respond({200, "application/json", R"({"z":1,"install":{"latex":"apt"},"providers":[true,null,2.5]})", {}});
    if (request.path == "/bomb")
      return exchange->respond({200, "application/json", bomb(), {{"Content-Encoding", "gzip"}}});
    if (request.path == "/small-gzip")
      return exchange->respond({200, "application/json", gzip(R"({"install":{},"models":{},"providers":[]})"),
                                {{"Content-Encoding", "gzip"}}});
    // The 800,000 bytes stay under the cap of 1 MiB (1,048,576), so the depth limit, not the size,
    // has to refuse this body.
    if (request.path == "/deep")
      return exchange->respond({200, "application/json", std::string(400'000, '[') + std::string(400'000, ']'), {}});
    if (request.path == "/to-file")
      return exchange->respond({302, "text/plain", "", {{"Location", "file://" + secret_.string()}}});
    // The start of an object goes out and the exchange is then kept without sending more, so the
    // client holds part of a body when its limit runs out.
    if (request.path == "/cut") {
      exchange->start_stream("application/json");
      exchange->send(R"({"install":)");
      std::lock_guard lock(mutex_);
      held_.push_back(exchange);
      return;
    }
    // Anything else: accepted and never answered.
    std::lock_guard lock(mutex_);
    held_.push_back(exchange);
  }

  // 64 MiB of JSON in some 64 KiB: an empty array padded with spaces. Read
  // whole, it would pass as the guide "[]". Made once for all the tests.
  static const std::string& bomb() {
    static const std::string made = gzip("[" + std::string(64 * 1024 * 1024, ' ') + "]");
    return made;
  }
  std::filesystem::path secret_ = std::filesystem::temp_directory_path() / "tessarel-guide-secret.json";
  LoopbackHttpServer server_{[this](const HttpRequest& r, std::shared_ptr<HttpExchange> e) { handle(r, e); }};
  std::mutex mutex_;
  // Members are destroyed in reverse order of declaration, so this must stay below `server_`.
  std::vector<std::shared_ptr<HttpExchange>> held_;  // dropped before the server
};

TEST_F(SetupGuide, StatusOutsideTwoHundredsIsNotThere) {
  EXPECT_EQ(fetch_setup_guide(server_.base_url() + "/500").error(), "The guide is not there (500).");
}

TEST_F(SetupGuide, HtmlPageIsNotAGuide) {
  auto guide = fetch_setup_guide(server_.base_url() + "/html");
  ASSERT_FALSE(guide.ok());
  // rfind with position 0 is a test for a prefix. The wording after it is left open, apart from
  // the "parse error" looked for next.
  EXPECT_EQ(guide.error().rfind("The guide could not be read: ", 0), 0u) << guide.error();
  EXPECT_NE(guide.error().find("parse error"), std::string::npos) << guide.error();
}

// The values and the order of keys must survive: "z" stays ahead of "install", which an object
// that sorts its keys would swap. Blanks between tokens do go, so " [ ] " comes back as "[]".
TEST_F(SetupGuide, AnyJsonPassesUnchanged) {
  EXPECT_EQ(fetch_setup_guide(server_.base_url() + "/list").value(), "[]");
  EXPECT_EQ(fetch_setup_guide(server_.base_url() + "/guide").value(),
            R"({"z":1,"install":{"latex":"apt"},"providers":[true,null,2.5]})");
}

TEST_F(SetupGuide, ABodyThatUnpacksPastTheCapIsStoppedWithASentence) {
  // The compressed body has to be under 1 MiB itself; otherwise a cap on the bytes received would
  // pass this test without the unpacked size being counted.
  ASSERT_LT(bomb().size(), 1024u * 1024);
  auto guide = fetch_setup_guide(server_.base_url() + "/bomb");
  ASSERT_FALSE(guide.ok());
  EXPECT_EQ(guide.error(), "The guide could not be read: it is larger than 1 MiB, more than a setup guide can be.");
  // A compressed guide of ordinary size still reads.
  EXPECT_EQ(fetch_setup_guide(server_.base_url() + "/small-gzip").value(), R"({"install":{},"models":{},"providers":[]})");
}

TEST_F(SetupGuide, ABodyNestedDeepIsRefusedNotFollowed) {
  auto guide = fetch_setup_guide(server_.base_url() + "/deep");
  ASSERT_FALSE(guide.ok());
  EXPECT_EQ(guide.error(), "The guide could not be read: it nests deeper than 64 levels, more than a setup guide can.");
}

// No limit is passed, so the default one is measured; the 8 seconds are an upper bound for the
// whole call.
TEST_F(SetupGuide, ServerThatNeverAnswersIsOfflineWithinTheLimit) {
  auto start = std::chrono::steady_clock::now();
  auto guide = fetch_setup_guide(server_.base_url() + "/silent");
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(guide.ok());
  EXPECT_EQ(guide.error().rfind("offline: ", 0), 0u) << guide.error();
  EXPECT_LT(took, std::chrono::seconds(8));
}

// Differs from the silent server in that part of the body has arrived: the error then speaks of
// reading the guide and does not begin with "offline: ".
TEST_F(SetupGuide, BodyCutOffByTheLimitCouldNotBeRead) {
  auto guide = fetch_setup_guide(server_.base_url() + "/cut", std::chrono::milliseconds(500));
  ASSERT_FALSE(guide.ok());
  EXPECT_EQ(guide.error().rfind("The guide could not be read: ", 0), 0u) << guide.error();
}

TEST_F(SetupGuide, OnlyWebAddressesAreFetched) {
  // The file exists and holds valid JSON, so a fetch that did follow a file address would succeed
  // and fail the test.
  std::ofstream(secret_) << R"(["secret"])";
  const std::vector<std::string> urls = {"file://" + secret_.string(), "FILE://" + secret_.string(),
                                         "ftp://127.0.0.1/x", "gopher://127.0.0.1:1/", "not an address"};
  for (const auto& url : urls) {
    auto guide = fetch_setup_guide(url);
    ASSERT_FALSE(guide.ok()) << url;
    EXPECT_EQ(guide.error().rfind("offline: ", 0), 0u) << guide.error();
  }
  // Nor does a redirect lead to a file.
  auto redirected = fetch_setup_guide(server_.base_url() + "/to-file");
  ASSERT_FALSE(redirected.ok());
  // Both the file's contents and its name contain "secret", so the error may give away neither
  // what was read nor where the redirect pointed.
  EXPECT_EQ(redirected.error().find("secret"), std::string::npos) << redirected.error();
  std::filesystem::remove(secret_);
}

// Relies on nothing listening on port 1 of this machine, so that the connection is refused.
TEST_F(SetupGuide, ClosedPortIsOffline) {
  auto guide = fetch_setup_guide("http://127.0.0.1:1/setup/v1.json");
  ASSERT_FALSE(guide.ok());
  EXPECT_EQ(guide.error().rfind("offline: ", 0), 0u) << guide.error();
}

TEST_F(SetupGuide, ThroughTheCommandTable) {
  AppState state;
  RecordingEmitter events;
  // Work posted here is dropped, so a command that needed the main thread to answer would leave
  // `outcome.answer` empty after the 20 seconds `call` waits.
  NoMainThread main_thread;
  auto table = make_command_table(state, events, main_thread, test_clipboard());
  auto outcome = call(*table, json_request("fetch_setup_guide", R"({"url":")" + server_.base_url() + R"(/list"})"));
  ASSERT_TRUE(outcome.answer);
  EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Json);
  EXPECT_EQ(outcome.answer->body, "[]");
  // A failed fetch reaches the caller as an Error answer whose body is the bare sentence, not
  // JSON.
  outcome = call(*table, json_request("fetch_setup_guide", R"({"url":")" + server_.base_url() + R"(/500"})"));
  EXPECT_EQ(outcome.answer->kind, CommandAnswer::Kind::Error);
  EXPECT_EQ(outcome.answer->body, "The guide is not there (500).");
}

}  // namespace
}  // namespace tessarel::testing
