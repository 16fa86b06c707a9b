// Unsaved work in the browser build: copies kept in the page's database
// come back after the page was left with work unsaved, and are thrown away
// when it was left with nothing unsaved.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import http from "node:http";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { startChromium } from "./processes.mjs";
import { repoRoot } from "./window-harness.mjs";

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml" };

function serve(dir) {
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const file = path.join(dir, url.pathname === "/" ? "index.html" : path.normalize(url.pathname));
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[path.extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })));
}

/** The records of the page's recovery database, as the page sees them. */
const storedCopies = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const req = indexedDB.open("tessarel-recovery", 1);
        req.onupgradeneeded = () => req.result.createObjectStore("kept", { keyPath: "id" });
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const all = req.result.transaction("kept", "readonly").objectStore("kept").getAll();
          all.onsuccess = () => {
            req.result.close();
            resolve(all.result);
          };
          all.onerror = () => reject(all.error);
        };
      }),
  );

const putCopy = (page, kept) =>
  page.evaluate(
    (kept) =>
      new Promise((resolve, reject) => {
        const req = indexedDB.open("tessarel-recovery", 1);
        req.onupgradeneeded = () => req.result.createObjectStore("kept", { keyPath: "id" });
        req.onerror = () => reject(req.error);
        req.onsuccess = () => {
          const tx = req.result.transaction("kept", "readwrite");
          tx.objectStore("kept").put(kept);
          tx.oncomplete = () => {
            req.result.close();
            resolve(null);
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    kept,
  );

const mounted = (page) => page.waitForFunction(() => performance.getEntriesByName("tessarel:mounted").length > 0, null, { timeout: 10000 });
const shownName = (page) => page.evaluate(() => document.querySelector(".document:not([hidden]) .document-head")?.textContent ?? null);

async function waitUntil(what, check, ms = 10000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what} did not happen within ${ms} ms`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

describe("unsaved work in the browser build", { timeout: 60000 }, () => {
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

  it("a page left with nothing unsaved marks it, and the next page empties the store and offers nothing", async () => {
    const page = await chromium.context.newPage();
    try {
      await page.goto(`${site.origin}/index.html`);
      await mounted(page);
      // A copy as a crashed page leaves it; then the page is left with nothing unsaved.
      await putCopy(page, { id: "doc1-left", name: "Left", path: null, at: Date.now(), doc: { type: "doc", content: [{ type: "paragraph" }] } });
      await page.reload();
      await mounted(page);
      await waitUntil("the store to be emptied", async () => (await storedCopies(page)).length === 0);
      assert.equal(await page.evaluate(() => localStorage.getItem("tessarelLeftOnPurpose")), null);
      assert.equal(await page.locator(".recovery-card").count(), 0);
    } finally {
      await page.close();
    }
  });

  it("a page left with unsaved work offers its copy back, dirty", async () => {
    const page = await chromium.context.newPage();
    try {
      await page.goto(`${site.origin}/index.html`);
      await mounted(page);
      await page.evaluate(() => localStorage.setItem("tessarel.autosave", JSON.stringify({ on: true, pace: "eager" })));
      await page.reload();
      await mounted(page);
      // The page starts on the tour; closing its tab leaves an empty document
      // (a plain browser keeps Ctrl+N for its own windows).
      await page.locator(".document-tab-close").click();
      await page.waitForFunction(() => {
        const text = document.querySelector(".document:not([hidden]) .ProseMirror");
        return !!text && text.querySelectorAll("p, h2").length === 1 && text.querySelector("p")?.textContent === "";
      });
      await page.locator(".document:not([hidden]) .ProseMirror").click();
      await page.keyboard.type("Kept in the browser");
      // The eager pace keeps a copy within 5 s.
      const [copy] = await waitUntil("a copy in the store", async () => {
        const all = await storedCopies(page);
        return all.length > 0 && JSON.stringify(all[0].doc).includes("Kept in the browser") ? all : null;
      });
      assert.equal(copy.name, "Untitled");
      assert.equal(copy.path, null);

      await page.reload();
      await mounted(page);
      const card = page.locator(".recovery-card");
      await card.waitFor({ timeout: 10000 });
      assert.equal(await card.locator(".modal-title").textContent(), "Unsaved work was left behind");
      assert.equal(await card.locator(".recovery-name").textContent(), "Untitled");
      await card.locator("button", { hasText: "Bring it back" }).click();
      await waitUntil("the document to come back", async () => (await shownName(page)) === "Untitled•");
      // The paragraph itself: the page sheets draw their numbers beside it.
      assert.equal(await page.locator(".document:not([hidden]) .ProseMirror p").first().textContent(), "Kept in the browser");
      await waitUntil("the store to be emptied", async () => (await storedCopies(page)).length === 0);
    } finally {
      await page.evaluate(() => localStorage.clear()).catch(() => {});
      await page.close();
    }
  });
});
