/*
 * Accepts loopback connections on one thread and runs a Session for each: read the head, let the
 * optional head check refuse it, read the body, then call the handler. Answers may come from other
 * threads, so they pass through queue(), which posts them to the server's thread, where one write
 * runs at a time. A Session has no owner list: the callbacks of its pending operations hold it, as
 * does a handler that keeps the exchange. It refers to the server's handler and options without
 * copying them, so the server must outlive its running callbacks.
 */
#include "http_server.h"

#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include "base/trim.h"

namespace tessarel::testing {
namespace {

using asio::ip::tcp;

constexpr std::size_t max_header_bytes = 64 * 1024;
constexpr std::size_t max_body_bytes = 64 * 1024 * 1024;

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes the target from between the first two spaces. For "GET /a?b=1 HTTP/1.1" the spaces are at
// 3 and 10, so the target is the 6 characters "/a?b=1", giving path "/a" and query "b=1".
bool parse_request_head(std::string_view head, HttpRequest& request) {
  const auto line_end = head.find("\r\n");
  if (line_end == std::string_view::npos) return false;
  const std::string_view request_line = head.substr(0, line_end);
  const auto first = request_line.find(' ');
  if (first == std::string_view::npos) return false;
  const auto second = request_line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  request.method = std::string(request_line.substr(0, first));
  const std::string_view target = request_line.substr(first + 1, second - first - 1);
  const auto mark = target.find('?');
  request.path = std::string(target.substr(0, mark));
  if (mark != std::string_view::npos) request.query = std::string(target.substr(mark + 1));
  std::size_t at = line_end + 2;
  while (at < head.size()) {
    const auto end = head.find("\r\n", at);
    // An empty line ends the headers; a last line without CRLF is dropped.
    if (end == std::string_view::npos || end == at) break;
    const std::string line(head.substr(at, end - at));
    const auto colon = line.find(':');
    if (colon != std::string::npos) request.headers[lower(std::string(trim(line.substr(0, colon))))] =
        std::string(trim(line.substr(colon + 1)));
    at = end + 2;
  }
  return true;
}

std::string percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" with fewer than two characters after it, or with non-hexadecimal ones, is copied
    // unchanged. "%41" becomes 4 * 16 + 1 = 65, "A". Decoded bytes are not looked at again, so
    // "%2B" stays a plus even when plus_is_space is set.
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_digit(text[i + 1]);
      int low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += plus_is_space && text[i] == '+' ? ' ' : text[i];
  }
  return out;
}

namespace {

class Session final : public HttpExchange, public std::enable_shared_from_this<Session> {
public:
  // The timer takes its executor from socket_, not from the moved-from parameter, so socket_ must
  // stay declared before deadline_.
  Session(tcp::socket socket, const HttpHandler& handler, const HttpServerOptions& options)
      : socket_(std::move(socket)), handler_(handler), options_(options), deadline_(socket_.get_executor()) {}

  void start() {
    // A client that has not sent its whole request in time is closed.
    deadline_.expires_after(options_.request_time_limit);
    auto self = shared_from_this();
    deadline_.async_wait([self](std::error_code error) {
      // A cancelled wait arrives with an error. The handed_over_ test covers a timer that had
      // already expired, with its callback waiting to run, when cancel() was called.
      if (!error && !self->handed_over_) self->close();
    });
    read_head();
  }

  void respond(HttpResponse response) override {
    // The exchange returns the previous value, so when two threads answer at once exactly one goes
    // on and the other returns silently.
    if (answered_.exchange(true)) return;
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + status_reason(response.status) + "\r\n";
    text += "Content-Type: " + response.content_type + "\r\n";
    text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers) text += name + ": " + value + "\r\n";
    text += "Connection: close\r\n\r\n";
    text += response.body;
    queue(std::move(text), true);
  }

  void start_stream(std::string content_type) override {
    if (answered_.exchange(true)) return;
    // With no Content-Length, the client knows the answer has ended only when the connection
    // closes.
    queue("HTTP/1.1 200 OK\r\nContent-Type: " + content_type +
              "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n",
          false);
    watch_for_close();
  }

  // Nothing here checks that a stream was started: call start_stream first, or the chunk goes out
  // ahead of the status line.
  void send(std::string chunk) override { queue(std::move(chunk), false); }

  bool closed() const override { return closed_.load(); }

private:
  void read_head() {
    auto self = shared_from_this();
    asio::async_read_until(socket_, buffer_, "\r\n\r\n", [self](std::error_code error, std::size_t length) {
      if (error || length > max_header_bytes) return self->close();
      std::string head(asio::buffers_begin(self->buffer_.data()),
                       asio::buffers_begin(self->buffer_.data()) + static_cast<std::ptrdiff_t>(length));
      // The read may have gone past the blank line. Only the head is removed, so the start of the
      // body stays in buffer_ for read_body.
      self->buffer_.consume(length);
      if (!self->parse_head(head)) return self->close();
      if (self->options_.check_head) {
        if (auto refusal = self->options_.check_head(self->request_)) {
          // Ends the time limit as handle() does, so the deadline cannot cut off the refusal while
          // it is being written.
          self->handed_over_ = true;
          self->deadline_.cancel();
          return self->respond(std::move(*refusal));
        }
      }
      self->read_body();
    });
  }

  bool parse_head(const std::string& head) { return parse_request_head(head, request_); }

  void read_body() {
    std::size_t length = 0;
    if (auto found = request_.headers.find("content-length"); found != request_.headers.end()) {
      try {
        // Throws for text that is not a number or is out of range; the connection then closes
        // without an answer. A request without this header has an empty body.
        length = std::stoull(found->second);
      } catch (...) {
        return close();
      }
    }
    if (length > max_body_bytes) return close();
    // Part of the body may have arrived with the head. With a length of 100 and 30 bytes buffered,
    // 30 are copied, the body grows to 100 and the remaining 70 are read in at offset 30.
    std::size_t buffered = std::min(length, buffer_.size());
    request_.body.assign(asio::buffers_begin(buffer_.data()),
                         asio::buffers_begin(buffer_.data()) + static_cast<std::ptrdiff_t>(buffered));
    buffer_.consume(buffered);
    if (buffered == length) return handle();
    request_.body.resize(length);
    auto self = shared_from_this();
    asio::async_read(socket_, asio::buffer(request_.body.data() + buffered, length - buffered),
                     [self](std::error_code error, std::size_t) {
                       if (error) return self->close();
                       self->handle();
                     });
  }

  void handle() {
    handed_over_ = true;
    deadline_.cancel();
    // Runs on the server's thread, so a handler that blocks holds up the other connections too.
    // The request lives inside the Session: a handler that uses it later must keep the exchange or
    // copy what it needs.
    handler_(request_, shared_from_this());
  }

  // A streamed answer ends when the client goes away: a read that ends.
  void watch_for_close() {
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self] {
      // What the client sends now is discarded; the read exists to fail when the client leaves.
      // While it is pending it also keeps the Session alive.
      self->socket_.async_read_some(asio::buffer(self->sink_), [self](std::error_code error, std::size_t) {
        if (error) return self->close();
        self->watch_for_close();
      });
    });
  }

  void queue(std::string text, bool then_close) {
    auto self = shared_from_this();
    asio::post(socket_.get_executor(), [self, text = std::move(text), then_close]() mutable {
      if (self->closed_) return;
      self->pending_.push_back({std::move(text), then_close});
      // An entry stays in pending_ until its write ends, so a size of 1 means no write is running.
      // With more, the running write's callback moves on to the next entry, which keeps two writes
      // from mixing their bytes.
      if (self->pending_.size() == 1) self->write_next();
    });
  }

  void write_next() {
    auto self = shared_from_this();
    asio::async_write(socket_, asio::buffer(pending_.front().first), [self](std::error_code error, std::size_t) {
      bool then_close = self->pending_.front().second;
      self->pending_.pop_front();
      // Whatever was queued behind a closing entry is never sent.
      if (error || then_close) return self->close();
      if (!self->pending_.empty()) self->write_next();
    });
  }

  // Runs on the server's thread and may run more than once, hence the ignored errors. Closing the
  // socket makes its pending operations finish with an error, which releases their hold on the
  // Session.
  void close() {
    closed_ = true;
    deadline_.cancel();
    std::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  tcp::socket socket_;
  const HttpHandler& handler_;
  const HttpServerOptions& options_;
  asio::steady_timer deadline_;
  bool handed_over_ = false;  // on the server's thread only
  asio::streambuf buffer_{max_header_bytes + max_body_bytes};
  HttpRequest request_;
  std::atomic<bool> answered_{false};
  std::atomic<bool> closed_{false};
  // A running write points into the front string. A deque keeps its elements in place when more
  // are added at the back.
  std::deque<std::pair<std::string, bool>> pending_;
  char sink_[512];
};

}  // namespace

std::string HttpRequest::query_value(const std::string& name) const {
  std::size_t at = 0;
  // The last piece sets at to size + 1, which ends the loop. For "a=1&b=x+y" and the name "b", the
  // first piece ends at 3, the second starts at 4 and gives "x y". The first match wins, and a
  // name without "=" gives "".
  while (at <= query.size()) {
    auto end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    auto equals = pair.find('=');
    if (percent_decode(pair.substr(0, equals), true) == name)
      return equals == std::string::npos ? "" : percent_decode(pair.substr(equals + 1), true);
    at = end + 1;
  }
  return "";
}

std::string status_reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

LoopbackHttpServer::LoopbackHttpServer(HttpHandler handler, HttpServerOptions options)
    : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
      handler_(std::move(handler)),
      options_(std::move(options)) {
  port_ = acceptor_.local_endpoint().port();
  // An accept must be pending before the thread starts, since run() returns at once when it has no
  // work.
  accept();
  thread_ = std::thread([this] { io_.run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Stops the loop, then waits for the thread, so no callback is using the members when they are
  // destroyed. Unfinished operations are freed along with io_.
  io_.stop();
  thread_.join();
}

std::string LoopbackHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackHttpServer::accept() {
  acceptor_.async_accept([this](std::error_code error, tcp::socket socket) {
    // The temporary pointer is gone after this statement; from then on the callbacks set up by
    // start() keep the Session alive. A failed accept is passed over and the next one is still
    // started.
    if (!error) std::make_shared<Session>(std::move(socket), handler_, options_)->start();
    accept();
  });
}

}  // namespace tessarel::testing
