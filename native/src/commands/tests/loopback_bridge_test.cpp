// The test-only loopback bridge and its HTTP server against clients that do
// not play along: calls without the token that announce a large body, and
// connections that stay silent.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "http_server.h"
#include "loopback_bridge.h"
#include "stand_ins.h"

namespace tessarel::testing {
namespace {

// A raw connection to 127.0.0.1:`port` whose reads give up after ten seconds.
class RawClient {
public:
  explicit RawClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval patience{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  }
  ~RawClient() { ::close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  void send(const std::string& text) { ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }

  /// What arrives until `enough` bytes came, the server closed, or the
  /// patience ran out; `closed` tells the two last apart.
  std::string receive(std::size_t enough, bool* closed = nullptr) {
    std::string got;
    char buffer[4096];
    while (got.size() < enough) {
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (closed) *closed = n == 0;
        return got;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    if (closed) *closed = false;
    return got;
  }

  /// What arrives until `marker` is in it (or the server closed, or the
  /// patience ran out).
  std::string receive_until(const std::string& marker) {
    std::string got;
    while (got.find(marker) == std::string::npos) {
      std::string more = receive(1);
      if (more.empty()) break;
      got += more;
    }
    return got;
  }

private:
  int fd_;
  bool connected_ = false;
};

TEST(LoopbackBridge, ACallWithoutTheTokenIsRefusedBeforeItsBody) {
  GlibMainThread main_thread;
  LoopbackBridge bridge(main_thread);
  const std::string port = bridge.base_url().substr(bridge.base_url().rfind(':') + 1);
  struct Case {
    const char* label;
    std::string headers;
  };
  const std::vector<Case> cases = {
      {"no token", "Host: 127.0.0.1:" + port + "\r\n"},
      {"a wrong token", "Host: 127.0.0.1:" + port + "\r\nx-tessarel-token: " + std::string(32, '0') + "\r\n"},
      {"the token for another host", "Host: tessarel.example:" + port + "\r\nx-tessarel-token: " + bridge.token() + "\r\n"},
  };
  for (const auto& c : cases) {
    RawClient client(static_cast<std::uint16_t>(std::stoi(port)));
    ASSERT_TRUE(client.connected());
    // 64 MiB announced, none of it sent: the answer must not wait for it.
    client.send("POST /invoke/read_file_bytes HTTP/1.1\r\n" + c.headers +
                "Content-Type: application/json\r\nContent-Length: 67108864\r\n\r\n");
    std::string answer = client.receive(12);
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 403") << c.label;
  }
}

// The bridge keeps each page's event stream; its sockets belong to the
// server's event loop, so ending the bridge must let them go before the
// loop is gone, whether the page still listens or has left (its stream
// is then only found closed at the next event). The sanitized build's run
// catches a socket freed after its loop.
TEST(LoopbackBridge, EndsWhilePagesHoldTheirEventStreams) {
  struct Case {
    const char* label;
    bool page_leaves_first;
  };
  for (const Case& c : {Case{"a page still listening", false}, Case{"a page that has left", true}}) {
    GlibMainThread main_thread;
    auto bridge = std::make_unique<LoopbackBridge>(main_thread);
    const std::string url = bridge->base_url();
    const std::string port = url.substr(url.rfind(':') + 1);
    {
      RawClient page(static_cast<std::uint16_t>(std::stoi(port)));
      ASSERT_TRUE(page.connected()) << c.label;
      page.send("GET /events?token=" + bridge->token() + " HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n");
      ASSERT_NE(page.receive_until(": open\n\n").find(": open"), std::string::npos) << c.label;
      ASSERT_TRUE(bridge->emit("status", R"({"n":1})")) << c.label;
      EXPECT_NE(page.receive_until("\n\n").find(R"("payload":{"n":1})"), std::string::npos) << c.label;
      if (!c.page_leaves_first) {
        bridge.reset();
        bool closed = false;
        page.receive(1 << 20, &closed);
        EXPECT_TRUE(closed) << c.label << ": the stream outlived the bridge";
      }
    }
    bridge.reset();
  }
}

TEST(LoopbackHttpServer, ClientsThatDoNotSendTheirRequestInTimeAreClosed) {
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpExchange>> held;
  std::promise<void> streaming;
  HttpServerOptions options;
  options.request_time_limit = std::chrono::milliseconds(300);
  LoopbackHttpServer server(
      [&](const HttpRequest&, std::shared_ptr<HttpExchange> exchange) {
        exchange->start_stream("text/event-stream");
        std::lock_guard lock(mutex);
        held.push_back(exchange);
        streaming.set_value();
      },
      options);

  // A stream the handler keeps is the handler's: the limit no longer applies.
  RawClient stream(server.port());
  stream.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  ASSERT_EQ(streaming.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(stream.receive_until("\r\n\r\n").substr(0, 12), "HTTP/1.1 200");

  struct Case {
    const char* label;
    std::string sent;
  };
  for (const Case& c : {Case{"silent", ""}, Case{"half a head", "GET /events HTTP/1.1\r\nHost: 127"},
                        Case{"half a body", "POST /x HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc"}}) {
    RawClient idle(server.port());
    ASSERT_TRUE(idle.connected());
    if (!c.sent.empty()) idle.send(c.sent);
    bool closed = false;
    EXPECT_EQ(idle.receive(1, &closed), "") << c.label;
    EXPECT_TRUE(closed) << c.label << ": still open when the client's patience ran out";
  }

  // Those clients came after the stream and were closed by their limit, so
  // the stream's own would have passed too: it is still open.
  {
    std::lock_guard lock(mutex);
    held.front()->send("data: still here\n\n");
  }
  EXPECT_NE(stream.receive_until("still here").find("still here"), std::string::npos);
  std::lock_guard lock(mutex);
  held.clear();
}

}  // namespace
}  // namespace tessarel::testing
