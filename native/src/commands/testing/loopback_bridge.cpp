/*
 * Connects a browser page to the command table over HTTP. Calls arrive on the server's thread, are
 * checked for host and token, copied into a CommandRequest and posted to main_thread_, where the
 * table is called; the answer goes back through the exchange held by the callback. Events take the
 * other way: emit() writes one message to the open streams in listeners_, which listeners_mutex_
 * guards because the server's thread adds to that list.
 */
#include "loopback_bridge.h"

#include <random>

#include "json_write.h"
#include "stand_ins.h"

namespace tessarel::testing {
namespace {

// Served without a token check, as it holds no token. The script reads the token from the
// address's fragment, which a browser does not send to the server.
constexpr const char* page_html = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Tessarel loopback bridge</title>
<script src="/bridge.js"></script></head><body></body></html>
)";

// The page's side: calls go out as fetches, events come in on one
// event stream; `ready` settles once the stream is open, so no event sent
// after it is missed.
constexpr const char* client_js = R"(window.tessarelBridge = (() => {
  const token = new URLSearchParams(location.hash.slice(1)).get('token') ?? '';
  async function invoke(name, args = {}, headers = {}) {
    const raw = args instanceof ArrayBuffer || ArrayBuffer.isView(args);
    const answer = await fetch('/invoke/' + encodeURIComponent(name), {
      method: 'POST',
      headers: {
        ...headers,
        'x-tessarel-token': token,
        'content-type': raw ? 'application/octet-stream' : 'application/json',
      },
      body: raw ? args : JSON.stringify(args),
    });
    const kind = answer.headers.get('x-tessarel-answer');
    if (kind === 'json') return answer.json();
    if (kind === 'bytes') return answer.arrayBuffer();
    // An error travels as the window shell sends it: {code, message} and,
    // where it has one, offset and length.
    const text = await answer.text();
    let failure;
    try { failure = JSON.parse(text); } catch { failure = { code: 'failed', message: text }; }
    throw failure;
  }
  const listeners = new Map();
  function listen(event, handler) {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(handler);
    return () => listeners.get(event).delete(handler);
  }
  const stream = new EventSource('/events?token=' + encodeURIComponent(token));
  stream.onmessage = (message) => {
    const { event, payload } = JSON.parse(message.data);
    for (const handler of listeners.get(event) ?? []) handler(payload);
  };
  const ready = new Promise((resolve) => { stream.onopen = () => resolve(true); });
  return { invoke, listen, ready };
})();
)";

// Gives 32 hexadecimal digits of four bits each, 128 bits in all. 16 divides the source's range
// evenly, so the remainder favours no digit.
std::string random_token() {
  std::random_device source;
  static const char digits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += digits[source() % 16];
  return token;
}

HttpResponse error_response(int status, const Error& error) {
  return HttpResponse{status, "application/json", error_json(error), {{"x-tessarel-answer", "error"}}};
}

// Without a kind the page's client treats the answer as a failure: "Forbidden" is not JSON, so the
// caller gets code "failed" with "Forbidden" as its message.
HttpResponse text_response(int status, std::string body, const char* kind = nullptr) {
  HttpResponse response{status, "text/plain; charset=utf-8", std::move(body), {}};
  if (kind != nullptr) response.headers.emplace_back("x-tessarel-answer", kind);
  return response;
}

}  // namespace

LoopbackBridge::LoopbackBridge(MainThread& main_thread) : main_thread_(main_thread), token_(random_token()) {
  HttpServerOptions options;
  // A call without the token is refused on its headers, before its body
  // (up to 64 MiB) is read or room is made for it.
  options.check_head = [this](const HttpRequest& head) -> std::optional<HttpResponse> {
    // The rfind from position 0 is a starts-with test. Other paths pass here because handle()
    // decides about them, and /events carries its token in the query instead of a header.
    if (head.path.rfind("/invoke/", 0) != 0) return std::nullopt;
    auto token = head.headers.find("x-tessarel-token");
    if (authorised(head, token == head.headers.end() ? "" : token->second)) return std::nullopt;
    return text_response(403, "Forbidden");
  };
  // Both callbacks hold this, so the server must end before the bridge's other members do. It
  // listens as soon as it is made, which is why the options are filled in first.
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequest& request, std::shared_ptr<HttpExchange> exchange) { handle(request, exchange); },
      std::move(options));
}

LoopbackBridge::~LoopbackBridge() {
  // The pages' event streams are sockets of the server's event loop: they
  // must go before it does, or their last owner frees them into a loop
  // that is gone (a heap corruption at the bridge's end). One still
  // waiting on its page is then freed with the loop's pending work.
  std::vector<std::shared_ptr<HttpExchange>> streams;
  {
    std::lock_guard lock(listeners_mutex_);
    // Only the swap happens under the lock; the streams are released after it is given up.
    streams.swap(listeners_);
  }
  streams.clear();
  // Joins the server's thread, so handle() can no longer be running after this.
  server_.reset();
}

std::string LoopbackBridge::page_url() const { return server_->base_url() + "/#token=" + token_; }

bool LoopbackBridge::authorised(const HttpRequest& request, const std::string& given) const {
  // Only pages addressed to this bridge by its own address (no other host
  // name resolving here) with the token may call it.
  auto host = request.headers.find("host");
  std::string port = std::to_string(server_->port());
  bool own_host = host != request.headers.end() &&
                  (host->second == "127.0.0.1:" + port || host->second == "localhost:" + port);
  return own_host && given == token_;
}

// Runs on the server's thread and tries the routes in order. What matches none of them, such as a
// POST to "/", gets the 404 at the end.
void LoopbackBridge::handle(const HttpRequest& request, std::shared_ptr<HttpExchange> exchange) {
  if (request.method == "GET" && (request.path == "/" || request.path == "/index.html")) {
    exchange->respond({200, "text/html; charset=utf-8", page_html, {{"Cache-Control", "no-store"}}});
    return;
  }
  if (request.method == "GET" && request.path == "/bridge.js") {
    exchange->respond({200, "text/javascript; charset=utf-8", client_js, {{"Cache-Control", "no-store"}}});
    return;
  }
  if (request.method == "GET" && request.path == "/events") {
    // The browser's EventSource cannot set request headers, so the token comes in the query here.
    if (!authorised(request, request.query_value("token"))) return exchange->respond(text_response(403, "Forbidden"));
    exchange->start_stream("text/event-stream");
    // A line starting with a colon is a comment in an event stream, so the page's onmessage does
    // not see it. The stream is listed only after this, so no event can be queued ahead of the
    // response headers.
    exchange->send(": open\n\n");
    std::lock_guard lock(listeners_mutex_);
    listeners_.push_back(exchange);
    return;
  }
  const std::string prefix = "/invoke/";
  if (request.path.rfind(prefix, 0) == 0) {
    auto token = request.headers.find("x-tessarel-token");
    if (!authorised(request, token == request.headers.end() ? "" : token->second))
      return exchange->respond(text_response(403, "Forbidden"));
    // Comes after the token check, so a caller without the token gets 403 whatever method it used.
    if (request.method != "POST") return exchange->respond(text_response(405, "Use POST."));
    if (table_ == nullptr) return exchange->respond(error_response(500, fail("The bridge has no table yet.")));
    CommandRequest call;
    // The client encodes the name with encodeURIComponent, so "a%2Fb" becomes "a/b". A "+" stays a
    // plus, since this is a path and not a query value.
    call.name = percent_decode(request.path.substr(prefix.size()));
    auto type = request.headers.find("content-type");
    // Tests only the start of the value, so parameters after the type are allowed. A missing
    // content type counts as JSON text.
    call.body_is_bytes = type != request.headers.end() && type->second.rfind("application/octet-stream", 0) == 0;
    call.body = request.body;
    // The token is held back so that commands do not receive it among their headers.
    for (const auto& [key, value] : request.headers)
      if (key != "x-tessarel-token") call.headers.emplace(key, value);
    call.window_label = bridge_window_label;
    // The call owns copies, because the request belongs to the connection and this runs later on
    // another thread. Holding the exchange keeps the connection open until the reply.
    main_thread_.post([this, call = std::move(call), exchange]() mutable {
      // Copied first because the call is moved into dispatch, and the 404 below still needs the
      // name.
      std::string name = call.name;
      bool found = table_->dispatch(std::move(call), [exchange](CommandAnswer answer) {
        switch (answer.kind) {
          case CommandAnswer::Kind::Json:
            exchange->respond({200, "application/json", std::move(answer.body), {{"x-tessarel-answer", "json"}}});
            break;
          case CommandAnswer::Kind::Bytes:
            exchange->respond(
                {200, "application/octet-stream", std::move(answer.body), {{"x-tessarel-answer", "bytes"}}});
            break;
          case CommandAnswer::Kind::Error: exchange->respond(error_response(400, answer.failure())); break;
        }
      });
      if (!found) exchange->respond(error_response(404, fail(ErrorCode::unknown_command, {{"name", name}})));
    });
    return;
  }
  exchange->respond(text_response(404, "Not here."));
}

// False means a refused event name or a payload that is not JSON. True does not mean that a page
// received it: it is also the result with no page listening or for another window's label.
bool LoopbackBridge::emit(std::string_view event, std::string json_payload,
                          std::optional<std::string> window_label) {
  if (!valid_event_name(event)) return false;
  if (window_label && *window_label != bridge_window_label) return true;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  auto payload = Json::parse(json_payload, nullptr, false);
  if (payload.is_discarded()) return false;
  JsonWriter data;
  // The payload is written as a JSON value, not as quoted text, so a payload of 3 reaches the
  // page's handlers as a number.
  data.begin_object().key("event").text(event).key("payload").value(payload);
  data.end_object();
  // A blank line ends a server-sent event; without the second newline the browser would keep
  // waiting for more of it.
  std::string message = "data: " + data.take() + "\n\n";
  std::lock_guard lock(listeners_mutex_);
  // Streams whose client has left are dropped here, at the next event. Sending only queues the
  // text, and doing it under the lock gives the pages their events in the same order when several
  // threads emit.
  std::erase_if(listeners_, [](const auto& listener) { return listener->closed(); });
  for (const auto& listener : listeners_) listener->send(message);
  return true;
}

}  // namespace tessarel::testing
