#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and test-only tools: it
// reads one request per connection and hands it to a handler, which answers
// once, streams an answer that stays open, or holds the connection without
// answering (to stand for a server that never replies).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

namespace tessarel::testing {

/// One request as it arrived. Header names are in lower case.
struct HttpRequest {
  std::string method;
  std::string path;   ///< without the query
  std::string query;  ///< after "?", still percent-encoded
  std::map<std::string, std::string> headers;
  std::string body;

  /// The value of `name` in the query (percent-decoded), or "".
  std::string query_value(const std::string& name) const;
};

/// A whole answer.
struct HttpResponse {
  int status = 200;
  std::string content_type = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

/// The connection of one request. Every member may be called from any
/// thread; the writes happen on the server's own thread, in call order.
class HttpExchange {
public:
  virtual ~HttpExchange() = default;
  /// Sends a whole answer and closes the connection. Only the first answer
  /// or stream start counts.
  virtual void respond(HttpResponse response) = 0;
  /// Sends the status line and headers of an answer without a length; the
  /// connection stays open for `send` until the client leaves.
  virtual void start_stream(std::string content_type) = 0;
  /// Sends more of a streamed answer.
  virtual void send(std::string chunk) = 0;
  /// Whether the client has gone (or the server stopped).
  virtual bool closed() const = 0;
};

using HttpHandler = std::function<void(const HttpRequest&, std::shared_ptr<HttpExchange>)>;

/// Looks at a request's line and headers (its `body` still empty) before
/// any of the body is read or room is made for it. An answer given here is
/// sent at once, and the body is never read.
using HttpHeadCheck = std::function<std::optional<HttpResponse>(const HttpRequest& head)>;

/// How the server guards itself against its clients.
struct HttpServerOptions {
  /// Checked before each body; none lets every request through.
  HttpHeadCheck check_head;
  /// How long a client may take to send its whole request (head and body),
  /// counted from its connection; an idle or slow client is then closed.
  /// Once the handler has the exchange, it decides how long it lasts.
  std::chrono::milliseconds request_time_limit{30'000};
};

/// The server: listens on 127.0.0.1 on a port the system chooses, on one
/// thread of its own, until destroyed. A handler that neither answers nor
/// keeps the exchange lets the connection close without an answer.
/// Exchanges a handler keeps must be dropped before the server is.
class LoopbackHttpServer {
public:
  explicit LoopbackHttpServer(HttpHandler handler, HttpServerOptions options = {});
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  /// "http://127.0.0.1:{port}".
  std::string base_url() const;

private:
  void accept();
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  HttpHandler handler_;
  HttpServerOptions options_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

/// Reads a request's line and headers (up to and including the blank line)
/// into `request`; false when the first line is not "METHOD TARGET VERSION"
/// ended by CRLF. A header line without ":" is skipped.
bool parse_request_head(std::string_view head, HttpRequest& request);

/// `text` with each "%" and two hexadecimal digits replaced by that byte;
/// "+" becomes a space when `plus_is_space` (in query values).
std::string percent_decode(std::string_view text, bool plus_is_space = false);

/// The reason phrase of a status code ("OK", "Not Found" …).
std::string status_reason(int status);

}  // namespace tessarel::testing
