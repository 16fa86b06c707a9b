// The pagination benchmark's engine for the real window: the application's
// own binary, driven through WebKitWebDriver as the window suites drive it,
// and in the same window's WebKitGTK the bare editing view (the bench's
// bare page, built into one script and run in a blank page of the
// application's own view, so that nothing of the editor runs beside it).
//
// The application has no test hooks: a document is a file it is started
// with, the caret is put by a click's selection in the drawn text, keys are
// real key presses, and the pages are "settled" once the page element and
// its sheets have not changed for 500 ms and frames come at the display's
// pace again. Each ready() starts the application afresh, so that "the
// first key after loading" is one in a just-opened document. A LyX file is
// opened in Tessarel's look, as the other engines' page reads it.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { build as viteBuild } from "vite";
import { Key } from "selenium-webdriver";
import { pause } from "../processes.mjs";
import { answerCard, launchAgain, repoRoot, shippedPainting, startApp, waitFor } from "../window-harness.mjs";

const lookTitle = "Open it as the classic editor set it?";

async function buildBare(dir) {
  const root = path.join(repoRoot, "tests/e2e/bench/bare-page");
  await viteBuild({
    configFile: false,
    logLevel: "error",
    root,
    define: { "process.env.NODE_ENV": JSON.stringify("production") },
    build: { outDir: dir, emptyOutDir: true, lib: { entry: path.join(root, "main.ts"), formats: ["iife"], name: "barePage", fileName: () => "bare.js" } },
  });
  const sheet = readdirSync(dir).find((f) => f.endsWith(".css"));
  return { script: readFileSync(path.join(dir, "bare.js"), "utf8"), sheet: sheet ? readFileSync(path.join(dir, sheet), "utf8") : "" };
}

// In the page: the shown document's page element.
const shownPage = ".document:not([hidden]) .page-frame > .page";

// In the page: resolves once no frame for `calm` frames in a row came more
// than 25 ms after the one before (the page's passes and idle batches done),
// or after 20 s.
const atRest = `return new Promise((resolve) => {
  const start = performance.now();
  let last = start, calm = 0;
  const tick = () => {
    const now = performance.now();
    calm = now - last > 25 ? 0 : calm + 1;
    last = now;
    if (calm >= 30 || now - start > 20000) resolve(); else requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});`;

// In the page: a Standard paragraph of 20 letters or more, of plain text
// only (no formula, note or other drawn piece in it), whose top is on sheet
// `n` (or on a sheet after it, when that one holds none; a hard line break
// is fine): its text, its
// place among the paragraphs of the same text, and the caret put 10 letters
// into it by the page's own selection, as a click there puts it.
const caretOnSheet = `const n = arguments[0];
const page = document.querySelector(${JSON.stringify(shownPage)});
const sheets = page.querySelectorAll(".page-sheet");
const paragraphs = [...page.querySelectorAll("p.doc-p")];
// Its first piece of text holds the caret's 10 letters, so that they count
// the same in the document as in the drawn text.
const firstText = (p) => document.createTreeWalker(p, NodeFilter.SHOW_TEXT).nextNode();
const plain = (p) => !p.hasAttribute("data-layout") && p.textContent.length >= 20 && (firstText(p)?.data.length ?? 0) >= 10 && !p.querySelector("[contenteditable=false], img, svg, math, .formula");
for (let k = n - 1; k < sheets.length; k++) {
  const { top, bottom } = sheets[k].getBoundingClientRect();
  const p = paragraphs.find((p) => { const r = p.getBoundingClientRect(); return plain(p) && r.top >= top && r.top < bottom; });
  if (!p) continue;
  p.scrollIntoView({ block: "center" });
  const text = p.textContent;
  const index = paragraphs.filter((q) => q.textContent === text).indexOf(p);
  p.closest(".ProseMirror").focus();
  getSelection().collapse(firstText(p), 10);
  return { text, index, offset: 10, sheet: k + 1 };
}
throw new Error("no paragraph of plain text on sheet " + n + " or after it");`;

// In the page: watches for the page element of a document about to be
// opened (one not drawn yet) and, once it is there, for the pagination's
// work on it: its sheets and gaps put in or taken out, its own style (its
// height) and its blocks' styles (a block's drawing skipped or drawn again
// is written there). Resolves, once nothing of that changed for `quietMs`
// (longer than an idle batch waits for its turn), with the times from the
// call to the page element's arrival and to the last change, or with null
// for the last when the page did not come to rest within `limitMs`.
const watchOpening = `const [quietMs, limitMs] = arguments;
const pages = ".page-frame > .page";
const before = new Set(document.querySelectorAll(pages));
const asked = performance.now();
let page = null, shown = null, last = null;
const ours = (n) => n.classList && (n.classList.contains("page-sheets") || n.classList.contains("page-gap"));
const mo = new MutationObserver((records) => {
  const now = performance.now();
  if (!page) {
    page = [...document.querySelectorAll(pages)].find((p) => !before.has(p)) ?? null;
    if (page) shown = last = now;
    return;
  }
  for (const r of records) {
    const t = r.target;
    if (r.type === "attributes" ? t === page || t.parentNode === page : [...r.addedNodes, ...r.removedNodes].some(ours)) last = now;
  }
});
mo.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ["style"] });
window.openingTimes = new Promise((resolve) => {
  const check = () => {
    const now = performance.now();
    const done = (idle) => { mo.disconnect(); resolve({ shown: shown === null ? null : shown - asked, idle: idle === null ? null : idle - asked, sheets: page ? page.querySelectorAll(".page-sheet").length : 0 }); };
    if (page && now - last > quietMs) done(last);
    else if (now - asked > limitMs) done(null);
    else setTimeout(check, 50);
  };
  setTimeout(check, 50);
});`;

export async function windowEngine() {
  const work = mkdtempSync(path.join(tmpdir(), "tessarel-bench-window-"));
  const bare = await buildBare(path.join(work, "bare"));
  let app = null;
  // "editor" while the application shows the bench's document, "bare" while
  // it was started only to lend its view to the bare page.
  let mode = null;
  const close = async () => {
    const a = app;
    app = null;
    mode = null;
    await a?.close();
  };
  const driver = () => {
    if (!app) throw new Error("no window is open");
    return app.driver;
  };
  const keys = { Enter: Key.ENTER };
  const run = (fn, arg) =>
    typeof fn === "string"
      ? driver().executeScript(fn)
      : driver()
          .executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             Promise.resolve().then(() => (${fn.toString()})(arguments[0])).then((v) => done({ v }), (e) => done({ e: String(e && e.stack || e) }));`,
            arg,
          )
          .then((r) => {
            if (r && "e" in r) throw new Error(r.e);
            return r?.v;
          });
  const settle = async () => {
    await run(`window.lastPagesChange().then(() => window.pagesSettled = true); window.pagesSettled = false;`);
    await waitFor("the pages settled", () => driver().executeScript("return window.pagesSettled"), 120000);
    await driver().executeAsyncScript(`const done = arguments[arguments.length - 1]; (async () => { ${atRest} })().then(done);`);
  };
  let fileCount = 0;

  const engine = {
    name: "",
    run,
    press: (key) => driver().actions().sendKeys(keys[key] ?? key).perform(),
    async end() {
      await close();
      rmSync(work, { recursive: true, force: true });
    },
    // The application started on `content` (JSON blocks) or a LyX file,
    // its pages settled, the page's watchers (`watch`, the bench's script
    // text) in place and the caret on the sheet `caret.arg` (1 by default).
    async editorReady({ content, lyx, caret, watch }) {
      await close();
      let file;
      if (lyx !== undefined) file = lyx;
      else {
        file = path.join(work, `bench-${++fileCount}.tsrl`);
        writeFileSync(file, JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }));
      }
      app = await startApp({ args: [file], env: shippedPainting });
      mode = "editor";
      await app.driver.manage().setTimeouts({ script: 300000, pageLoad: 30000 });
      if (lyx !== undefined) await answerCard(app.driver, lookTitle, "Tessarel's look", 60000);
      const name = path.basename(file).replace(/\.[^.]+$/, "");
      await waitFor("the document shown", () =>
        app.driver.executeScript(`const head = document.querySelector(".document:not([hidden]) .document-head"); return !!head && head.textContent.startsWith(arguments[0]) && !!document.querySelector(${JSON.stringify(shownPage)})`, name),
      60000);
      await run(watch);
      await settle();
      await run(watch);
      const pos = await driver().executeScript(caretOnSheet, caret?.arg ?? 1);
      await driver().executeAsyncScript(`const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(done));`);
      await pause(300);
      return pos;
    },
    // The bare view in a blank page of the application's view, on the same
    // document (JSON blocks, or the LyX file read as the application reads
    // it), the caret in the same paragraph as `pos` from editorReady.
    async bareReady({ content, lyx }, pos) {
      if (mode !== "bare") {
        await close();
        app = await startApp({ env: shippedPainting });
        mode = "bare";
      }
      await app.driver.manage().setTimeouts({ script: 300000, pageLoad: 30000 });
      await app.driver.get("about:blank");
      await waitFor("the blank page", () => app.driver.executeScript("return location.href === 'about:blank' && document.readyState === 'complete'"));
      // The blank page keeps the application's rule against scripts of the
      // page's own: the bare page's runs as the driver's.
      await app.driver.executeScript(
        `const style = document.createElement("style"); style.textContent = arguments[0]; document.head.appendChild(style);
         const root = document.createElement("div"); root.id = "root"; document.body.appendChild(root);`,
        bare.sheet,
      );
      await app.driver.executeScript(bare.script);
      await waitFor("the bare view", () => app.driver.executeScript("return !!window.bareView"));
      await app.driver.executeScript(
        `window.lastPagesChange = () => Promise.resolve(performance.now());
         const [content, lyx, pos] = arguments;
         if (lyx !== null) window.bareView.loadLyx(lyx); else window.bareView.load(content);
         window.bareView.caretInParagraph(pos.text, pos.index, pos.offset);`,
        content ?? null,
        lyx !== undefined ? readFileSync(lyx, "utf8") : null,
        pos,
      );
      await app.driver.executeAsyncScript(`const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(done));`);
      await pause(300);
    },
    // The application at rest on its own first document, then asked by a
    // later launch (as from a file manager) to open `content` (JSON
    // blocks): the times from the launch to the document's page element
    // drawn (`shown`) and to the last of the pagination's work on it
    // (`idle`), and its sheets then.
    async idleAfterOpening(content) {
      await close();
      const file = path.join(work, `bench-${++fileCount}.tsrl`);
      writeFileSync(file, JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }));
      app = await startApp({ env: shippedPainting });
      mode = "opening";
      await app.driver.manage().setTimeouts({ script: 300000, pageLoad: 30000 });
      await driver().executeAsyncScript(`const done = arguments[arguments.length - 1]; (async () => { ${atRest} })().then(done);`);
      await driver().executeScript(watchOpening, 3000, 60000);
      const again = await launchAgain(app, [file]);
      if (again.code !== 0) throw new Error(`The later launch ended with ${again.code}: ${again.output}`);
      return driver().executeAsyncScript("const done = arguments[arguments.length - 1]; window.openingTimes.then(done);");
    },
    async version() {
      app = await startApp({ env: shippedPainting });
      const v = await app.driver.executeScript("return navigator.userAgent.match(/AppleWebKit\\/([\\d.]+)/)?.[1] ?? ''");
      await close();
      return `the application's window, WebKitGTK ${v}`;
    },
  };
  engine.name = await engine.version();
  return engine;
}
