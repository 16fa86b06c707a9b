#include "window/bridge_script.h"

#include <nlohmann/json.hpp>

namespace tessarel {

namespace {

// `window.__TESSAREL__` = {invoke, listen, deliver}, frozen.
// invoke(name, body, headers): body is an object (sent as JSON) or bytes
// (an ArrayBuffer, a typed array or a Blob, always sent as an ArrayBuffer:
// a Blob body would not survive the trip). Resolves with the JSON answer or
// an ArrayBuffer; rejects with the error as the command answered it,
// {code, message} and, where it has one, offset and length.
// listen(event, handler): resolves with an unlisten function once the
// shell has noted the listener; the handler gets each payload.
//
// The token is the shell's proof that a request comes from this frame: it
// lives only in this closure, and the request that carries it is made with
// the functions as they were before any script of the page ran (the script
// runs first, at the start of the top frame's document), so no script that
// replaces `fetch`, `Headers` or a setter later ever sees it, nor can hand
// it to another frame or a worker.
constexpr std::string_view kScript = R"JS((() => {
  if (window.__TESSAREL__) return;
  const token = __TOKEN__;
  const send = window.fetch.bind(window);
  const HeaderList = window.Headers;
  const blank = Object.create.bind(Object, null);
  const entriesOf = (h) => Array.from(new HeaderList(h || {}));
  const handlers = new Map();
  let nextId = 1;
  const isBytes = (b) => b instanceof ArrayBuffer || ArrayBuffer.isView(b) ||
    (typeof Blob !== "undefined" && b instanceof Blob);
  async function invoke(name, body, headers) {
    // A record without a prototype: no setter of the page's is called when
    // the token goes in.
    const h = blank();
    for (const [key, value] of entriesOf(headers)) h[key] = value;
    let payload;
    if (isBytes(body)) {
      payload = body instanceof Blob ? await body.arrayBuffer() : body;
      if (!("content-type" in h)) h["content-type"] = "application/octet-stream";
    } else {
      payload = JSON.stringify(body === undefined ? {} : body);
      h["content-type"] = "application/json";
    }
    h["x-tessarel-token"] = token;
    const init = blank();
    init.method = "POST";
    init.headers = h;
    init.body = payload;
    const res = await send("/ipc/" + encodeURIComponent(name), init);
    if (!res.ok) {
      const text = await res.text();
      let failure;
      try { failure = JSON.parse(text); } catch { failure = { code: "failed", message: text }; }
      throw failure;
    }
    const type = res.headers.get("content-type") || "";
    return type.startsWith("application/json") ? await res.json() : await res.arrayBuffer();
  }
  async function listen(event, handler) {
    const id = nextId++;
    handlers.set(id, { event, handler });
    try {
      await invoke("plugin:event|listen", { event, handler: id });
    } catch (e) {
      handlers.delete(id);
      throw e;
    }
    return () => {
      handlers.delete(id);
      return invoke("plugin:event|unlisten", { event, eventId: id });
    };
  }
  function deliver(event, text) {
    let payload;
    try { payload = JSON.parse(text); } catch { return; }
    for (const entry of [...handlers.values()]) {
      if (entry.event !== event) continue;
      try { entry.handler(payload); } catch (e) { console.error(e); }
    }
  }
  Object.defineProperty(window, "__TESSAREL__", {
    value: Object.freeze({ invoke, listen, deliver }),
    writable: false,
    configurable: false,
  });
})();
)JS";

}  // namespace

std::string bridge_script(std::string_view token) {
  std::string script(kScript);
  const std::string marker = "__TOKEN__";
  script.replace(script.find(marker), marker.size(), nlohmann::json(std::string(token)).dump());
  return script;
}

}  // namespace tessarel
