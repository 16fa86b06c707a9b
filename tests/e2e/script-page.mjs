// A test page made of one script and one style sheet: `tests/e2e/{name}-page/main.tsx`
// built into `{name}.js` and its sheet in a fresh folder, for pages that load
// them and for the real window, into which the script is injected.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { build } from "vite";
import { repoRoot } from "./window-harness.mjs";

/** Answers {dir, script, sheet}: the folder and the texts of `{name}.js` and its sheet. The caller removes `dir`. */
export async function buildScriptPage(name) {
  const dir = mkdtempSync(path.join(tmpdir(), `tessarel-${name}-`));
  const root = path.join(repoRoot, `tests/e2e/${name}-page`);
  await build({
    configFile: false,
    logLevel: "error",
    root,
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: {
      outDir: dir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(root, "main.tsx"), formats: ["iife"], name: `${name}Page`, fileName: () => `${name}.js` },
    },
  });
  const sheetName = readdirSync(dir).find((f) => f.endsWith(".css"));
  return {
    dir,
    script: readFileSync(path.join(dir, `${name}.js`), "utf8"),
    sheet: sheetName ? readFileSync(path.join(dir, sheetName), "utf8") : "",
  };
}

/**
 * Builds the page `name`, serves `html` at "/" (it loads "/{name}.js" and
 * "/{name}.css") on loopback and launches Debian's Chromium. Answers
 * { origin, browser, sheet, close }, where `sheet` is the built style
 * sheet's text; close() ends the browser and the server and
 * removes the build, whatever was started before a failure.
 */
export async function serveScriptPage(name, html) {
  let built;
  let server;
  let browser;
  const close = async () => {
    await browser?.close().catch(() => {});
    server?.close();
    if (built) rmSync(built.dir, { recursive: true, force: true });
  };
  try {
    built = await buildScriptPage(name);
    const files = { "/": [html, "text/html"], [`/${name}.js`]: [built.script, "text/javascript"], [`/${name}.css`]: [built.sheet, "text/css"] };
    server = http.createServer((req, res) => {
      const body = files[new URL(req.url, "http://localhost").pathname];
      if (!body) return res.writeHead(404).end();
      res.writeHead(200, { "content-type": body[1] }).end(body[0]);
    });
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
      args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update"],
    });
    return { origin: `http://127.0.0.1:${server.address().port}`, browser, sheet: built.sheet, close };
  } catch (e) {
    await close();
    throw e;
  }
}
