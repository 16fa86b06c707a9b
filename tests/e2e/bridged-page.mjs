// A test page built with Vite from its folder under tests/e2e and served on
// loopback together with the loopback bridge: the page's calls of /invoke,
// /events and /bridge.js go on to the bridge with its token, so the page
// runs against the real native commands. Opened in Debian's Chromium.
import { mkdtempSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { build as viteBuild } from "vite";
import { startChromium, startLoopbackBridge } from "./processes.mjs";
import { repoRoot } from "./window-harness.mjs";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

/**
 * Builds `tests/e2e/{folder}`, starts the loopback bridge, serves both and
 * opens a Chromium page; answers { origin, page, close }, where close()
 * ends the browser, the server and the bridge and removes the build.
 */
export async function openBridgedPage(folder, { viewport = { width: 1200, height: 800 } } = {}) {
  const work = mkdtempSync(join(tmpdir(), `tessarel-${folder}-`));
  let bridge;
  let server;
  let chromium;
  const close = async () => {
    await chromium?.end();
    server?.closeAllConnections?.();
    server?.close();
    await bridge?.end();
    rmSync(work, { recursive: true, force: true });
  };
  try {
    const out = join(work, "page");
    await viteBuild({
      configFile: false,
      logLevel: "warn",
      root: join(repoRoot, "tests/e2e", folder),
      base: "./",
      build: { outDir: out, emptyOutDir: true },
    });
    bridge = await startLoopbackBridge();
    const base = new URL(bridge.address.split("/#")[0]);
    const token = new URLSearchParams(bridge.address.split("#")[1]).get("token");
    server = http.createServer(async (req, res) => {
      const url = new URL(req.url, "http://localhost");
      if (url.pathname.startsWith("/invoke/") || url.pathname === "/events" || url.pathname === "/bridge.js") {
        const chunks = [];
        for await (const c of req) chunks.push(c);
        const path = url.pathname === "/events" ? `/events?token=${token}` : url.pathname;
        const headers = { ...req.headers, host: base.host, "x-tessarel-token": token };
        delete headers.origin;
        delete headers.referer;
        const onward = http.request({ host: base.hostname, port: base.port, path, method: req.method, headers }, (answer) => {
          res.writeHead(answer.statusCode, answer.headers);
          answer.pipe(res);
        });
        onward.on("error", () => res.writeHead(502).end());
        onward.end(Buffer.concat(chunks));
        return;
      }
      const file = join(out, url.pathname === "/" ? "index.html" : normalize(url.pathname));
      try {
        const body = await readFile(file);
        res.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" }).end(body);
      } catch {
        res.writeHead(404).end();
      }
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    chromium = await startChromium();
    const page = chromium.page;
    page.setDefaultTimeout(20000);
    await page.setViewportSize(viewport);
    return { origin: `http://127.0.0.1:${server.address().port}`, page, close };
  } catch (e) {
    await close();
    throw e;
  }
}
