#!/usr/bin/env node
// Benchmark of pagination (prints figures; not a test), in Debian's
// Chromium or in WebKitGTK (the engine the application runs, driven through
// WebKitWebDriver in its bare browser), or in the real window (the
// application's binary, see windowEngine.mjs: the keys on page 1 and the
// real document only). Run the last two under a display, as tests/e2e/run
// does for the window suites:
//
//   node tests/e2e/bench/pagination.mjs [ROUNDS] [--engine=chromium|webkitgtk|window] [--only=cold,idle,keys,counters,columns,changes,lyx]
//   xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- node tests/e2e/bench/pagination.mjs --engine=window
//
// The document is the sheet test's kind: a title, then paragraphs of three
// short lines (English and Hebrew in turn), ten to a page. Figures, as the
// median of ROUNDS (default 5):
// - cold: from replacing the document to the last change of the sheets,
//   gaps and page height, for 100 and 300 pages, beside the bare view's
//   (below) time from replacing its document to the end of the frame that
//   draws it;
// - a key typed on page 1 of 100 pages (a letter, which keeps the block's
//   height, and Enter, which moves every later page), the first after the
//   document is loaded and one while typing (after three of the same, each
//   once the pages settled):
//   - its work: the page's own time for the typed page, from the key's
//     event to the end of the key's handling, plus the frame that draws
//     it, from its start to the end of its drawing (the waits for the
//     display's next frame left out), which is what has to fit in a frame;
//   - its frame: from the key's event to the end of the frame that shows
//     the typed page (the start of the frame after it), waits included, so
//     never less than about a frame even for no work;
//   - every page right: to the last change of the pages (sheets, gaps, the
//     page's height);
//   and the letter in free writing, where no pages are laid out, for the
//   editor's own share;
// - the same keys in a bare editing view of the same document (the schema
//   with undo and the base keys only, no pages), the floor that the browser
//   and the view alone set on this machine, each figure beside the editor's
//   with the ratio and its goal;
// - the counters' own time for a letter typed in a plain paragraph and in
//   a heading of 300 pages that number headings, equations, figures and
//   footnotes, beside a full count of the same document (its numbers and
//   their decorations), in the same run;
// - a letter and Enter on page 1 of a document of 100 pages in two columns,
//   beside the same document in one column (200 pages), in the same run;
// - after loading 300 pages, the time until nothing waits (no pass, no
//   block waiting to be skipped), printed with cold or alone (idle); in
//   the real window, which has no way into the pagination's state, from a
//   later launch asking it to open the document (as a file manager does)
//   to the last change the pagination makes to the page (its sheets, gaps
//   and height, a block's drawing skipped), once none came for 3 s;
// - a change of faces, of the margins and of the zoom at 300 pages: the
//   longest frame until the pages settle (the largest gap between two
//   frames), and when every page is right, with the far blocks drawn again
//   in idle batches (as the editor does) and, in the same run, all at once
//   in the change's frame (as it did before); beside the same change in the
//   bare view of the same pages set to the same width, face and zoom, where
//   the engine lays out and draws every block anew in one frame;
// - a real document (LyX's Math manual, when installed): a letter and Enter
//   on its page 1 and page 50 beside the bare view of the same document,
//   and the last of 30 letters typed at ten a second.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { build as viteBuild } from "vite";
import { Builder, Key } from "selenium-webdriver";
import { pagedDocument as fixture } from "./pagedDocument.mjs";
import { endGroup, freePort, pause, spawnGroup, startChromium, withTimeout } from "../processes.mjs";
import { repoRoot } from "../window-harness.mjs";
import { windowEngine } from "./windowEngine.mjs";

const args = process.argv.slice(2);
const engineName = args.find((a) => a.startsWith("--engine="))?.slice("--engine=".length) ?? "chromium";
// The real window offers no hooks into the page for the other rows.
const windowRows = ["idle", "keys", "lyx"];
const only = args.find((a) => a.startsWith("--only="))?.slice("--only=".length).split(",") ?? (engineName === "window" ? windowRows : ["cold", "keys", "counters", "columns", "changes", "lyx"]);
if (engineName === "window" && only.some((o) => !windowRows.includes(o))) throw new Error(`the real window runs only ${windowRows.join(", ")}`);
const rounds = Number(args.find((a) => /^\d+$/.test(a)) ?? 5);
const lyxMath = "/usr/share/lyx/doc/Math.lyx";
const work = mkdtempSync(join(tmpdir(), "tessarel-bench-"));
const out = join(work, "page");
const bareOut = join(work, "bare");
await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/sheet-page"), base: "./", build: { outDir: out, emptyOutDir: true } });
await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/bench/bare-page"), base: "./", build: { outDir: bareOut, emptyOutDir: true } });
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, "http://localhost");
  let body;
  try {
    const bare = url.pathname.startsWith("/bare/");
    const rest = bare ? url.pathname.slice("/bare".length) : url.pathname;
    body = await readFile(join(bare ? bareOut : out, rest === "/" ? "index.html" : normalize(rest)));
  } catch {
    return res.writeHead(404).end();
  }
  res.writeHead(200, { "content-type": types[extname(url.pathname)] ?? "text/html" }).end(body);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = () => `http://127.0.0.1:${server.address().port}`;

// The engines behind one small face: go to a page, run a function (or a
// script's text) in it with one argument and wait for its promise, press a
// key as the user does, reload.
async function chromiumEngine() {
  const chromium = await startChromium();
  const page = chromium.page;
  await page.setViewportSize({ width: 1200, height: 900 });
  return {
    name: `Chromium ${await chromium.browser.version()}`,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    run: (fn, arg) => (typeof fn === "string" ? page.evaluate(fn) : page.evaluate(fn, arg)),
    press: (key) => page.keyboard.press(key),
    end: () => chromium.end(),
  };
}

async function webkitEngine() {
  const browser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
  const port = await freePort();
  const driverProcess = spawnGroup("WebKitWebDriver", [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
  driverProcess.stderr.resume();
  let driver;
  const end = async () => {
    if (driver) await withTimeout(driver.quit(), 10000, "Ending the session").catch(() => {});
    await endGroup(driverProcess);
  };
  try {
    for (let tries = 0; ; tries++) {
      const up = await fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false);
      if (up) break;
      if (tries > 100) throw new Error("WebKitWebDriver did not answer on its port within 10000 ms");
      await pause(100);
    }
    driver = await withTimeout(
      new Builder()
        .usingServer(`http://127.0.0.1:${port}`)
        .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: browser, args: ["--automation", "--geometry=1200x900"] } })
        .build(),
      30000,
      "Starting a session",
    );
    await driver.manage().setTimeouts({ script: 300000, pageLoad: 30000 });
    await driver.manage().window().setRect({ width: 1200, height: 900 }).catch(() => {});
  } catch (e) {
    await end();
    throw e;
  }
  const keys = { Enter: Key.ENTER };
  return {
    name: `WebKitGTK ${await driver.executeScript("return navigator.userAgent.match(/AppleWebKit\\/([\\d.]+)/)?.[1] ?? ''")}`,
    goto: (url) => driver.get(url),
    reload: () => driver.navigate().refresh(),
    run: (fn, arg) =>
      typeof fn === "string"
        ? driver.executeScript(fn)
        : driver
            .executeAsyncScript(
              `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${fn.toString()})(arguments[0])).then((v) => done({ v }), (e) => done({ e: String(e && e.stack || e) }));`,
              arg,
            )
            .then((r) => {
              if (r && "e" in r) throw new Error(r.e);
              return r?.v;
            }),
    press: (key) => driver.actions().sendKeys(keys[key] ?? key).perform(),
    end,
  };
}

const engine = engineName === "window" ? await windowEngine() : engineName === "webkitgtk" ? await webkitEngine() : await chromiumEngine();

// Waits until `fn` in the page answers true.
async function until(fn, what, ms = 60000) {
  const deadline = Date.now() + ms;
  while (!(await engine.run(fn))) {
    if (Date.now() > deadline) throw new Error(`${what} within ${ms} ms`);
    await pause(20);
  }
}

// The sheet test's document with numbered things: a section every five
// pages, and on every page a footnote, a numbered formula, a reference to it
// and a captioned figure between the paragraphs.
const numberedFixture = (pages) => {
  const plain = fixture(pages);
  const out = [plain[0]];
  const text = (t) => ({ type: "text", text: t });
  for (let i = 1; i < plain.length; i++) {
    const p = Math.floor(i / 10);
    const k = i % 10;
    if (k === 1 && p % 5 === 0) out.push({ type: "heading", attrs: { level: 2, label: `sec:${p}` }, content: [text(`Section ${p / 5 + 1}`)] });
    if (k === 3) out.push({ ...plain[i], content: [...plain[i].content, { type: "footnote", content: [text(`A note on page ${p}.`)] }] });
    else if (k === 6) out.push({ ...plain[i], content: [...plain[i].content, { type: "ref", attrs: { target: `eq:${p}` } }] });
    else out.push(plain[i]);
    if (k === 4) out.push({ type: "math_display", attrs: { tex: "a^2+b^2=c^2", numbered: true, label: `eq:${p}` } });
    if (k === 8) out.push({ type: "figure", attrs: { label: `fig:${p}` }, content: [{ type: "caption", content: [text(`Figure of page ${p}`)] }] });
  }
  return out;
};

// In the page: watches the page element for changes of the pages (sheets,
// gaps, its height) and resolves with the time of the last one once 500 ms
// pass without another.
const watchPages = `window.lastPagesChange = () => new Promise((resolve) => {
  const el = document.querySelector('.document:not([hidden]) .page-frame > .page');
  let last = performance.now();
  const seen = (records) => {
    for (const r of records) {
      const t = r.target;
      const ours = r.type === 'attributes' ? t === el || (t.classList && t.classList.contains('flow-run')) : [...r.addedNodes, ...r.removedNodes].some((n) => n.classList && (n.classList.contains('page-sheets') || n.classList.contains('page-gap')));
      if (ours) last = performance.now();
    }
  };
  const mo = new MutationObserver(seen);
  mo.observe(el, { childList: true, subtree: true, attributes: true, attributeFilter: ['style'] });
  const check = () => {
    if (performance.now() - last > 500) { mo.disconnect(); resolve(last); } else setTimeout(check, 50);
  };
  setTimeout(check, 50);
});
// Until nothing of the pages waits (no pass, no block waiting to be
// skipped), looked at in every frame; resolves with the time it was first
// seen idle (null when it was not within 60 s) and the longest gap between
// two frames meanwhile.
window.untilIdle = () => new Promise((resolve) => {
  const start = performance.now();
  let last = start;
  let longest = 0;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (!window.sheetTest.busy()) resolve({ idle: now, longest });
    else if (now - start > 60000) resolve({ idle: null, longest });
    else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function fresh(free = false, search = "") {
  await engine.goto(`${origin()}/${search}`);
  // The page stores its own zoom once its view is up; the settings for the next load come after.
  await until(() => !!(window.sheetTest?.ops?.view && document.querySelector(".page-frame > .page")), "The sheet page did not start");
  await engine.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await engine.run((f) => {
    localStorage.setItem("tessarel.zoom", "1");
    if (f) localStorage.setItem("tessarel.view.free", "1");
    else localStorage.removeItem("tessarel.view.free");
  }, free);
  await engine.reload();
  await until(() => !!window.sheetTest?.ops?.view, "The sheet page did not start again");
  await engine.run(watchPages);
}

// Loads `pages` pages from cold: the time to the last change of the pages,
// and to the moment nothing waits any more.
async function cold(pages) {
  const settled = [];
  const idle = [];
  for (let r = 0; r < rounds; r++) {
    await fresh();
    const t = await engine.run(async (content) => {
      const done = window.lastPagesChange();
      const start = performance.now();
      window.sheetTest.load(content);
      const last = await done;
      const { idle } = await window.untilIdle();
      return { settled: last - start, idle: idle === null ? null : idle - start };
    }, fixture(pages));
    const count = await engine.run(() => document.querySelectorAll(".page-sheet").length);
    if (count !== pages) throw new Error(`${count} pages drawn for ${pages}`);
    settled.push(t.settled);
    idle.push(t.idle ?? Infinity);
  }
  return { settled: median(settled), idle: median(idle) };
}

// The bare view's cold load of `pages` pages: from replacing the document
// to the end of the frame that draws it, the floor the browser sets.
async function bareCold(pages) {
  const times = [];
  for (let r = 0; r < rounds; r++) {
    await engine.goto(`${origin()}/bare/`);
    await until(() => !!window.bareView, "The bare page did not start");
    times.push(
      await engine.run(async (content) => {
        const start = performance.now();
        window.bareView.load(content);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return performance.now() - start;
      }, fixture(pages)),
    );
  }
  return median(times);
}

// In the page: times the next key from its keydown. A message posted in
// the handler runs once the key's handling ends (or after the frame, when
// the frame came first: then the wait before the frame counts as work); a
// message posted in the frame's first callback runs once that frame is drawn.
const timeNextKey = `window.keyTimes = null;
window.addEventListener("keydown", () => {
  const t0 = performance.now();
  const done = window.lastPagesChange();
  let handled = null;
  const after = (f) => { const c = new MessageChannel(); c.port1.onmessage = f; c.port2.postMessage(0); };
  after(() => { handled ??= performance.now(); });
  // This frame's callback runs before the pass's, asked for later; the
  // one it asks for runs first in the next frame, once this one is drawn.
  requestAnimationFrame(() => {
    const start = performance.now();
    handled ??= start;
    let drawn = null;
    after(() => { drawn = performance.now(); });
    requestAnimationFrame(async () => {
      const framed = performance.now();
      drawn ??= framed;
      window.keyTimes = { work: handled - t0 + (drawn - start), frame: framed - t0, settled: Math.max(framed, await done) - t0 };
    });
  });
}, { capture: true, once: true });`;

async function timedKey(key) {
  await engine.run(timeNextKey);
  await engine.press(key);
  await until(() => window.keyTimes !== null, "The key's times did not come", 30000);
  return engine.run(() => window.keyTimes);
}

const summary = (list) => ({ work: median(list.map((t) => t.work)), frame: median(list.map((t) => t.frame)), settled: median(list.map((t) => t.settled)) });

// The first key after loading and one while typing (after three of the
// same), in a page made ready by `ready`, which loads the document and puts
// the caret in place.
async function keys(key, ready) {
  const first = [];
  const typing = [];
  for (let r = 0; r < rounds; r++) {
    await ready();
    first.push(await timedKey(key));
    let last;
    for (let k = 0; k < 3; k++) last = await timedKey(key);
    typing.push(last);
  }
  return { first: summary(first), typing: summary(typing) };
}

// The editor's page with `content` loaded, its pages settled, and the caret at `caret(doc)`.
async function editorReady({ free = false, content, lyx, caret, search = "", attrs = {} }) {
  if (engine.editorReady) return engine.editorReady({ content, lyx: lyx === undefined ? undefined : lyxMath, caret, watch: watchPages });
  await fresh(free, search);
  await engine.run(async ({ content, lyx, attrs }) => {
    const done = window.lastPagesChange();
    if (lyx !== undefined) window.sheetTest.loadLyx(lyx);
    else window.sheetTest.load(content, attrs);
    await done;
    await window.untilIdle();
  }, { content, lyx, attrs });
  await engine.run(watchPages);
  const pos = await engine.run(caret.editor, caret.arg);
  await engine.run((pos) => {
    const { ops } = window.sheetTest;
    ops.revealRange(pos, pos);
  }, pos);
  // The reveal glides to a far caret over several frames: the first key
  // must come once the pane is at rest there, as the bare view's caret is.
  await engine.run(() => new Promise((resolve, reject) => {
    let pane = window.sheetTest.ops.view.dom.parentElement;
    while (pane && !(pane.scrollHeight > pane.clientHeight && /auto|scroll/.test(getComputedStyle(pane).overflowY))) pane = pane.parentElement;
    pane ??= document.scrollingElement;
    const start = performance.now();
    let last = pane.scrollTop;
    let still = 0;
    const tick = () => {
      still = pane.scrollTop === last ? still + 1 : 0;
      last = pane.scrollTop;
      if (still >= 5) resolve();
      else if (performance.now() - start > 10000) reject(new Error("The pane did not come to rest within 10000 ms of revealing the caret"));
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }));
  return pos;
}

// The bare view with `content` and the caret at `pos`: nothing there
// changes pages, so the wait for the last change of the pages ends at once.
async function bareReady(content, pos) {
  if (engine.bareReady) return engine.bareReady(content, pos);
  await engine.goto(`${origin()}/bare/`);
  await until(() => !!window.bareView, "The bare page did not start");
  await engine.run(({ content, pos }) => {
    window.lastPagesChange = () => Promise.resolve(performance.now());
    window.bareView.load(content);
    window.bareView.caretAt(pos);
  }, { content, pos });
  await engine.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The caret at the end of the first paragraph's first line.
const pageOneCaret = { editor: () => window.sheetTest.ops.core.state.doc.child(0).nodeSize + 10 };

// In the editor's page: a position some letters into the first paragraph
// of body text (a Standard one of 20 letters or more) drawn on sheet `n`,
// else into its first paragraph of any layout, else the same on the sheets
// after it (a LyX document's first sheet may hold only its preamble).
const caretOnPage = {
  editor: (n) => {
    const view = window.sheetTest.ops.view;
    const sheets = document.querySelectorAll(".page-sheet");
    const first = (k, body) => {
      const { top, bottom } = sheets[k].getBoundingClientRect();
      let found = null;
      view.state.doc.descendants((node, pos) => {
        if (found !== null) return false;
        if (!node.isTextblock) return true;
        if (node.type.name !== "paragraph" || (body && node.attrs.layout !== "Standard") || node.textContent.length < 20) return false;
        const r = view.nodeDOM(pos)?.getBoundingClientRect?.();
        if (r && r.top >= top && r.top < bottom) found = pos + 1 + Math.min(10, node.content.size);
        return false;
      });
      return found;
    };
    for (let k = n - 1; k < sheets.length; k++) {
      const found = first(k, true) ?? first(k, false);
      if (found !== null) return found;
    }
    throw new Error(`no paragraph on sheet ${n} or after it`);
  },
};

// A letter and Enter in the editor beside the bare view, on the same document and caret.
async function besideBare({ content, lyx, caret }) {
  let pos;
  const ready = async () => (pos = await editorReady({ content, lyx, caret }));
  const letter = await keys("x", ready);
  const enter = await keys("Enter", ready);
  // The real window has no way into its state: its bare view reads the file itself.
  const doc = engine.bareReady ? { content, lyx: lyx === undefined ? undefined : lyxMath } : lyx !== undefined ? await engine.run(() => window.sheetTest.ops.core.state.doc.toJSON().content) : content;
  const bareLetter = await keys("x", () => bareReady(doc, pos));
  const bareEnter = await keys("Enter", () => bareReady(doc, pos));
  return { letter, enter, bareLetter, bareEnter, doc, pos };
}

// 30 letters at ten a second: the last one's times, and whether every
// letter was in the drawn block by the end of its frame.
async function burst(ready) {
  const frames = [];
  let all = true;
  for (let r = 0; r < rounds; r++) {
    await ready();
    for (let k = 0; k < 29; k++) {
      await engine.press("y");
      await pause(100);
    }
    await engine.run(`${timeNextKey}
window.shownAtFrame = null;
window.addEventListener("keydown", () => {
  const sel = window.getSelection();
  const block = () => { let n = sel.focusNode; while (n && !(n.nodeType === 1 && n.parentNode?.classList?.contains("ProseMirror"))) n = n.parentNode; return n; };
  requestAnimationFrame(() => requestAnimationFrame(() => { window.shownAtFrame = (block()?.textContent ?? "").includes("y".repeat(30)); }));
}, { capture: true, once: true });`);
    await engine.press("y");
    await until(() => window.keyTimes !== null && window.shownAtFrame !== null, "The last letter's times did not come", 30000);
    const t = await engine.run(() => ({ ...window.keyTimes, shown: window.shownAtFrame }));
    frames.push(t);
    all &&= t.shown;
  }
  return { ...summary(frames), all };
}

// The margins a change of them sets, in millimetres.
const changedMargins = { top: 20, bottom: 20, left: 30, right: 30 };

// In the page: \`watchFrames()\` starts timing the gaps between frames from
// the next one, and answers a function that stops and tells the longest.
const watchFrames = `window.watchFrames = async () => {
  let last = performance.now();
  let worst = 0;
  let going = true;
  const tick = () => {
    const now = performance.now();
    worst = Math.max(worst, now - last);
    last = now;
    if (going) requestAnimationFrame(tick);
  };
  await new Promise((r) => requestAnimationFrame(() => { last = performance.now(); r(); }));
  requestAnimationFrame(tick);
  return () => { going = false; return worst; };
};`;

// Longest frame from a change applied at 300 pages until nothing waits;
// `staged`: whether the far blocks are drawn again in idle batches.
async function longestFrame(change, staged) {
  const longest = [];
  const right = [];
  for (let r = 0; r < rounds; r++) {
    await fresh();
    await engine.run(async ({ content, staged }) => {
      window.sheetTest.stagedRedraw(staged);
      const done = window.lastPagesChange();
      window.sheetTest.load(content);
      await done;
      await window.untilIdle();
    }, { content: fixture(300), staged });
    await engine.run(watchPages);
    await engine.run(watchFrames);
    const t = await engine.run(async ({ change, margins }) => {
      const { ops, zoom } = window.sheetTest;
      const stop = await window.watchFrames();
      const start = performance.now();
      const done = window.lastPagesChange();
      if (change === "zoom") zoom.panes.setLevel(1.25);
      else if (change === "faces") ops.core.apply(ops.core.state.tr.setDocAttribute("docFace", "modern"));
      else ops.core.apply(ops.core.state.tr.setDocAttribute("margins", margins));
      const settled = await done;
      const { idle } = await window.untilIdle();
      return { longest: stop(), right: idle === null ? null : Math.max(settled, idle) - start };
    }, { change, margins: changedMargins });
    longest.push(t.longest);
    right.push(t.right ?? Infinity);
  }
  return { longest: median(longest), right: median(right) };
}

// The same change in the bare view of the same 300 pages, set as the
// editor's page sets them (its text's width, its face, the zoom): the
// longest frame from the change until it is drawn, and the time to the end
// of the frame that draws it, which is what the engine alone takes to lay
// out and draw every block anew.
async function bareLongestFrame(change) {
  const longest = [];
  const right = [];
  for (let r = 0; r < rounds; r++) {
    await engine.goto(`${origin()}/bare/`);
    await until(() => !!window.bareView, "The bare page did not start");
    await engine.run((content) => {
      window.bareView.load(content);
      window.bareView.lookOf({}, 1);
    }, fixture(300));
    await engine.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await pause(500);
    await engine.run(watchFrames);
    const t = await engine.run(async ({ change, margins }) => {
      const stop = await window.watchFrames();
      const start = performance.now();
      if (change === "zoom") window.bareView.lookOf({}, 1.25);
      else if (change === "faces") window.bareView.lookOf({ docFace: "modern" }, 1);
      else window.bareView.lookOf({ margins }, 1);
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const drawn = performance.now();
      await new Promise((r) => requestAnimationFrame(r));
      return { longest: stop(), right: drawn - start };
    }, { change, margins: changedMargins });
    longest.push(t.longest);
    right.push(t.right);
  }
  return { longest: median(longest), right: median(right) };
}

const fmt = (n) => (Number.isFinite(n) ? `${n.toFixed(0)} ms` : "over 60 s");
const rows = [];
// `goal`: a ratio to the bare view's figure, or with `absolute` a time.
function row(what, ours, bare, goal, absolute = false) {
  const ratio = bare ? ours / bare : null;
  const met = goal === undefined ? "" : ratio !== null && !absolute ? (ratio <= goal ? `met (≤ ${goal}×)` : `NOT met (≤ ${goal}×)`) : ours <= goal ? `met (≤ ${fmt(goal)})` : `NOT met (≤ ${fmt(goal)})`;
  rows.push([what, fmt(ours), bare ? fmt(bare) : "", ratio !== null ? `${ratio.toFixed(2)}×` : "", met]);
}
function printRows() {
  const widths = [0, 1, 2, 3, 4].map((i) => Math.max(...rows.map((r) => r[i].length), ["", "editor", "bare", "ratio", "goal"][i].length));
  const line = (r) => r.map((c, i) => (i === 0 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join("  ").trimEnd();
  console.log(line(["", "editor", "bare", "ratio", "goal"]));
  for (const r of rows.splice(0)) console.log(line(r));
}

try {
  console.log(`pagination, median of ${rounds} (${engine.name})`);
  if (only.includes("cold")) {
    const c100 = await cold(100);
    const c300 = await cold(300);
    // The bare view only draws the document: the floor under any load of it.
    const b100 = await bareCold(100);
    const b300 = await bareCold(300);
    row("cold, 100 pages, every page right (bare: drawn)", c100.settled, b100);
    row("cold, 300 pages, every page right (bare: drawn)", c300.settled, b300, 1000, true);
    row("after loading 300 pages, until nothing waits", c300.idle, null, 2000);
    printRows();
  }

  if (only.includes("idle") && !only.includes("cold")) {
    if (engine.idleAfterOpening) {
      const shown = [];
      const idle = [];
      for (let r = 0; r < rounds; r++) {
        const t = await engine.idleAfterOpening(fixture(300));
        if (t.idle !== null && t.sheets !== 300) throw new Error(`${t.sheets} pages drawn for 300`);
        shown.push(t.shown ?? Infinity);
        idle.push(t.idle ?? Infinity);
      }
      row("opening 300 pages, until its page is there", median(shown));
      row("after opening 300 pages, until nothing waits", median(idle), null, 2000);
    } else row("after loading 300 pages, until nothing waits", (await cold(300)).idle, null, 2000);
    printRows();
  }

  if (only.includes("keys")) {
    console.log("\npage 1 of 100 pages (its work: the page's own time for the key and its frame; its frame: key to the frame drawn)");
    const plain = await besideBare({ content: fixture(100), caret: pageOneCaret });
    const { letter, enter, bareLetter, bareEnter } = plain;
    row("letter while typing, its work", letter.typing.work, bareLetter.typing.work, 1.05);
    row("letter while typing, its frame", letter.typing.frame, bareLetter.typing.frame, 1.05);
    row("Enter while typing, its work", enter.typing.work, bareEnter.typing.work, 1.15);
    row("Enter while typing, its frame", enter.typing.frame, bareEnter.typing.frame, 1.15);
    row("first letter after loading, its work", letter.first.work, bareLetter.first.work, 1.3);
    row("first letter after loading, its frame", letter.first.frame, bareLetter.first.frame, 1.3);
    row("first Enter after loading, its work", enter.first.work, bareEnter.first.work, 1.3);
    row("first Enter after loading, its frame", enter.first.frame, bareEnter.first.frame, 1.3);
    row("letter while typing, every page right after", letter.typing.settled);
    row("Enter while typing, every page right after", enter.typing.settled);
    // The real window's settings and caret are the user's own: no free
    // writing or browser's caret rows there.
    if (!engine.editorReady) {
      const free = await keys("x", () => editorReady({ free: true, content: fixture(100), caret: pageOneCaret }));
      row("letter in free writing (no pages), while typing, its work", free.typing.work, bareLetter.typing.work);
      // The same letter with the browser's own caret in place of the drawn one.
      const browserCaret = await keys("x", () => editorReady({ content: fixture(100), caret: pageOneCaret, search: "?caret=browser" }));
      row("letter while typing, its work, with the browser's caret", browserCaret.typing.work, bareLetter.typing.work);
      row("letter while typing, its frame, with the browser's caret", browserCaret.typing.frame, bareLetter.typing.frame);
    }
    printRows();
  }

  if (only.includes("counters")) {
    console.log("\nthe counters on 300 pages, in the page's engine (the plugin's own time, no drawing)");
    const content = numberedFixture(300);
    await fresh();
    // The first section's heading, and some letters into the first
    // paragraph of body text (a plain one) after it.
    const [inHeading, inParagraph] = await engine.run((content) => {
      const sizes = content.slice(0, 2).map((b) => window.sheetTest.ops.core.state.schema.nodeFromJSON(b).nodeSize);
      return [sizes[0] + 3, sizes[0] + sizes[1] + 10];
    }, content);
    const timed = (at) => engine.run(({ content, at, rounds }) => window.sheetTest.timeCounters(content, at, Math.max(5, rounds)), { content, at, rounds });
    const plainKey = await timed(inParagraph);
    const headingKey = await timed(inHeading);
    rows.push(["", "letter", "full", "ratio", ""]);
    const ms = (n) => `${n.toFixed(2)} ms`;
    const counterRow = (what, t) => rows.push([`${what} (${t.numbered} numbered things), beside a full count`, ms(t.letter), ms(t.full), `${(t.letter / t.full).toFixed(3)}×`, ""]);
    counterRow("a letter in a plain paragraph", plainKey);
    counterRow("a letter in a heading", headingKey);
    printRows();
  }

  if (only.includes("columns")) {
    console.log("\npage 1 of 100 pages in two columns, beside the same document in one column (200 pages), in the same run");
    const content = fixture(200);
    const ready = (attrs) => () => editorReady({ content, caret: pageOneCaret, attrs });
    const pages = async (attrs) => {
      await ready(attrs)();
      return engine.run(() => window.sheetTest.pageState().pages);
    };
    console.log(`(pages: ${await pages({ columns: 2 })} in two columns, ${await pages({})} in one)`);
    const [twoLetter, oneLetter] = [await keys("x", ready({ columns: 2 })), await keys("x", ready({}))];
    const [twoEnter, oneEnter] = [await keys("Enter", ready({ columns: 2 })), await keys("Enter", ready({}))];
    rows.push(["", "two", "one", "ratio", ""]);
    row("letter while typing, its work", twoLetter.typing.work, oneLetter.typing.work);
    row("letter while typing, every page right after", twoLetter.typing.settled, oneLetter.typing.settled);
    row("Enter while typing, its work", twoEnter.typing.work, oneEnter.typing.work);
    row("Enter while typing, every page right after", twoEnter.typing.settled, oneEnter.typing.settled);
    row("first letter after loading, its work", twoLetter.first.work, oneLetter.first.work);
    row("first Enter after loading, its work", twoEnter.first.work, oneEnter.first.work);
    printRows();
  }

  if (only.includes("changes")) {
    console.log("\na change at 300 pages: the longest frame until nothing waits, and every page right");
    for (const change of ["faces", "margins", "zoom"]) {
      const t = await longestFrame(change, true);
      const once = await longestFrame(change, false);
      const bare = await bareLongestFrame(change);
      row(`${change}: the longest frame`, t.longest, bare.longest, 50, true);
      row(`${change}: the longest frame, all drawn at once`, once.longest);
      row(`${change}: every page right after`, t.right, bare.right);
      row(`${change}: every page right after, all drawn at once`, once.right);
    }
    printRows();
  }

  if (!only.includes("lyx")) {
    // The real document was not asked for.
  } else if (existsSync(lyxMath)) {
    const lyx = await readFile(lyxMath, "utf8");
    for (const n of [1, 50]) {
      console.log(`\nLyX's Math manual, page ${n} (or the first after it with a paragraph)`);
      const caret = { editor: caretOnPage.editor, arg: n };
      const real = await besideBare({ lyx, caret });
      row("letter while typing, its work", real.letter.typing.work, real.bareLetter.typing.work, 1.2);
      row("letter while typing, its frame", real.letter.typing.frame, real.bareLetter.typing.frame, 1.2);
      row("Enter while typing, its work", real.enter.typing.work, real.bareEnter.typing.work, 1.3);
      row("Enter while typing, its frame", real.enter.typing.frame, real.bareEnter.typing.frame, 1.3);
      row("first letter after loading, its work", real.letter.first.work, real.bareLetter.first.work, 1.3);
      row("first Enter after loading, its work", real.enter.first.work, real.bareEnter.first.work, 1.3);
      const b = await burst(() => editorReady({ lyx, caret }));
      const bb = await burst(() => bareReady(real.doc, real.pos));
      row(`30 letters at ten a second, the last one's frame${b.all ? "" : " (NOT all shown by then)"}`, b.frame, bb.frame);
      printRows();
    }
  } else console.log(`\n${lyxMath} is not installed: no real document`);
} finally {
  await engine.end();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
