// A test page built with Vite from its folder under tests/e2e and served on
// loopback together with the loopback bridge: the page's calls of /invoke,
// /events and /bridge.js go on to the bridge with its token, so the page
// runs against the real native commands. Opened in Debian's Chromium.
import http from "node:http";
import { openBuiltPage } from "./built-page.mjs";
import { startLoopbackBridge } from "./processes.mjs";

const bridged = (path) => path.startsWith("/invoke/") || path === "/events" || path === "/bridge.js";

/**
 * Builds `tests/e2e/{folder}`, starts the loopback bridge, serves both and
 * opens a Chromium page; answers { origin, page, bridge, close }, where
 * close() ends the browser, the server and the bridge and removes the
 * build. `onCall(command, body)`, when given, sees each command the page
 * sends (its name and its body as a Buffer) before the bridge does;
 * `route`, when given, may serve a request of its own first, as
 * `openBuiltPage` takes it; `chromiumArgs` go to Chromium's command line;
 * `timeout` is the page's default time limit for waits.
 */
export async function openBridgedPage(folder, { viewport = { width: 1200, height: 800 }, onCall = null, route = null, chromiumArgs = [], timeout = 20000 } = {}) {
  const bridge = await startLoopbackBridge();
  try {
    const base = new URL(bridge.address.split("/#")[0]);
    const token = new URLSearchParams(bridge.address.split("#")[1]).get("token");
    // Sends a bridged request on to the bridge, with its token.
    const forward = async (req, res, url) => {
      const chunks = [];
      for await (const c of req) chunks.push(c);
      const body = Buffer.concat(chunks);
      if (onCall && url.pathname.startsWith("/invoke/")) onCall(url.pathname.slice("/invoke/".length), body);
      const path = url.pathname === "/events" ? `/events?token=${token}` : url.pathname;
      const headers = { ...req.headers, host: base.host, "x-tessarel-token": token };
      delete headers.origin;
      delete headers.referer;
      const onward = http.request({ host: base.hostname, port: base.port, path, method: req.method, headers }, (answer) => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      onward.on("error", () => res.writeHead(502).end());
      onward.end(body);
    };
    const serve = (req, res, url) => {
      if (route && route(req, res, url)) return true;
      if (!bridged(url.pathname)) return false;
      forward(req, res, url).catch(() => res.writeHead(502).end());
      return true;
    };
    const opened = await openBuiltPage(folder, { viewport, route: serve, timeout, chromiumArgs });
    return {
      origin: opened.origin,
      page: opened.page,
      bridge,
      close: async () => {
        await opened.close();
        await bridge.end();
      },
    };
  } catch (e) {
    await bridge.end();
    throw e;
  }
}
