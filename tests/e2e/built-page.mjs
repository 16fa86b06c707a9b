// A test page built with Vite from its folder under tests/e2e, served on
// loopback and opened in Debian's Chromium: the set-up the page suites share.
import { mkdtempSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { build as viteBuild } from "vite";
import { startChromium } from "./processes.mjs";
import { repoRoot } from "./window-harness.mjs";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2", ".svg": "image/svg+xml" };

/**
 * Builds `tests/e2e/{folder}`, serves it and opens a Chromium page of
 * `viewport` size; answers { origin, chromium, page, close }, where close()
 * ends the browser and the server and removes the build. `route`, when
 * given, sees each request first (with its parsed URL) and answers whether
 * it served it; `timeout` is the page's default time limit for waits;
 * `chromiumArgs` go to Chromium's command line.
 */
export async function openBuiltPage(folder, { viewport = { width: 1200, height: 800 }, route = null, timeout = 10000, chromiumArgs = [] } = {}) {
  const work = mkdtempSync(join(tmpdir(), `tessarel-${folder}-`));
  let server;
  let chromium;
  const close = async () => {
    await chromium?.end();
    server?.closeAllConnections?.();
    server?.close();
    rmSync(work, { recursive: true, force: true });
  };
  try {
    const out = join(work, "page");
    await viteBuild({
      configFile: false,
      logLevel: "warn",
      root: join(repoRoot, "tests/e2e", folder),
      base: "./",
      // The editor's whole bundle is one chunk on purpose: no warning for it.
      build: { outDir: out, emptyOutDir: true, chunkSizeWarningLimit: 8192 },
    });
    server = http.createServer(async (req, res) => {
      const url = new URL(req.url, "http://localhost");
      if (route && route(req, res, url)) return;
      const file = join(out, url.pathname === "/" ? "index.html" : normalize(url.pathname));
      try {
        const body = await readFile(file);
        res.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" }).end(body);
      } catch {
        res.writeHead(404).end();
      }
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    chromium = await startChromium({ args: chromiumArgs });
    const page = chromium.page;
    page.setDefaultTimeout(timeout);
    // Loading the built page is a load of its whole bundle, which a machine
    // busy with other work can take well past a wait's usual limit.
    page.setDefaultNavigationTimeout(Math.max(timeout, 60000));
    await page.setViewportSize(viewport);
    return { origin: `http://127.0.0.1:${server.address().port}`, chromium, page, close };
  } catch (e) {
    await close();
    throw e;
  }
}

/** The editable text of the shown document. */
export const shownEditor = ".document:not([hidden]) .ProseMirror";

/**
 * Loads the page at `origin` afresh with nothing stored but the user's key
 * bindings `binds`, closes the tour's tab (a plain browser keeps Ctrl+N
 * for its own windows) and waits for the caret in the empty document left.
 */
export async function openEmptyDocument(page, origin, binds = []) {
  await page.goto(`${origin}/`);
  await page.evaluate((binds) => {
    localStorage.clear();
    if (binds.length) localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds, unbinds: [], from: "" }));
  }, binds);
  await page.reload();
  await page.locator(".document-tab-close").click();
  await page.waitForFunction((sel) => {
    const text = document.querySelector(sel);
    return document.querySelectorAll("#tessarel-app .document").length === 1 && !!text && text.querySelectorAll("p, h2").length === 1 && text.querySelector("p")?.textContent === "";
  }, shownEditor);
  await page.locator(shownEditor).click();
  await page.waitForFunction((sel) => document.activeElement?.closest(sel), shownEditor);
}
