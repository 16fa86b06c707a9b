// The browser build: the same page in headless Chromium, with no desktop
// shell around it.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { startChromium } from "./processes.mjs";
import { repoRoot } from "./window-harness.mjs";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };

function serve(dir) {
  const asked = [];
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    asked.push(`${req.method} ${url.pathname}`);
    const file = path.join(dir, url.pathname === "/" ? "index.html" : path.normalize(url.pathname));
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () => resolve({ server, asked, origin: `http://127.0.0.1:${server.address().port}` })),
  );
}

describe("browser build", { timeout: 60000 }, () => {
  let site;
  let chromium;
  before(async () => {
    site = await serve(path.join(repoRoot, "dist"));
    chromium = await startChromium();
  });
  after(async () => {
    await chromium?.end();
    site?.server.close();
  });

  it("boots and draws the interface without calling any native command", async () => {
    const page = await chromium.context.newPage();
    const requests = [];
    page.on("request", (r) => requests.push(r.url()));
    await page.goto(`${site.origin}/index.html`);
    await page.waitForSelector("#tessarel-app");
    await page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0);
    // Whatever the boot sends, it has sent once the network has been quiet.
    await page.waitForLoadState("networkidle");
    assert.equal(await page.evaluate(() => window.__TESSAREL__ === undefined), true);
    assert.deepEqual(
      requests.filter((u) => u.includes("/ipc/")),
      [],
    );
    assert.deepEqual(site.asked.filter((a) => a.includes("ipc") || a.startsWith("POST")), []);
    assert.deepEqual(await page.evaluate(() => performance.getEntriesByName("tessarel:open-path").length), 0);
    await page.close();
  });
});
