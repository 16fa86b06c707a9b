// Brackets, quotation marks, typed and pasted addresses, sizes, the link
// bar and bookmarks in Debian's Chromium with real key presses, in English,
// Hebrew, Arabic and mixed paragraphs: the whole page as a plain browser
// loads it.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage, openEmptyDocument } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("keys-page", { viewport: { width: 1200, height: 800 } });
  ({ origin, page } = site);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin });
});

after(async () => {
  await site?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";

// A fresh page with the caret in the empty document.
const fresh = () => openEmptyDocument(page, origin);

const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// The first paragraph's own text (the editor's widgets left out).
const paragraphText = () =>
  page.evaluate((sel) => {
    const p = document.querySelector(`${sel} p`).cloneNode(true);
    p.querySelectorAll('[contenteditable="false"]').forEach((w) => w.remove());
    return p.textContent;
  }, editor);

async function expectText(expected) {
  const limit = Date.now() + 5000;
  for (;;) {
    const got = await paragraphText();
    if (got === expected) return;
    if (Date.now() > limit) assert.equal(got, expected);
    await frame();
  }
}

// Selects `what` (the first time it occurs) in the first paragraph, as a
// mouse would, by the page's own selection.
async function selectText(what) {
  await page.evaluate(([sel, what]) => {
    const p = document.querySelector(`${sel} p`);
    const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const at = n.textContent.indexOf(what);
      if (at < 0) continue;
      const range = document.createRange();
      range.setStart(n, at);
      range.setEnd(n, at + what.length);
      const s = getSelection();
      s.removeAllRanges();
      s.addRange(range);
      return;
    }
    throw new Error(`no “${what}” in the paragraph`);
  }, [editor, what]);
  await frame();
}

const selectedText = () => page.evaluate(() => getSelection().toString());

describe("brackets and quotation marks", { timeout: 60000 }, () => {
  for (const [name, before] of [["English", "so "], ["Hebrew", "כך "], ["Arabic", "هكذا "], ["mixed", "so שלום "]]) {
    it(`“(” x “)” gives “(x)” with the caret after, in the ${name} paragraph`, async () => {
      await fresh();
      await page.keyboard.type(before);
      await page.keyboard.type("(");
      await expectText(`${before}()`);
      await page.keyboard.type("x)");
      await page.keyboard.type("!");
      await expectText(`${before}(x)!`);
    });
  }

  it("Backspace inside “()” deletes both", async () => {
    await fresh();
    await page.keyboard.type("a(");
    await expectText("a()");
    await page.keyboard.press("Backspace");
    await expectText("a");
  });

  const wraps = [
    ["a Hebrew word takes straight quotes", "אמר שלום לכולם", "שלום", "אמר \"שלום\" לכולם"],
    ["an Arabic word takes « »", "قال مرحبا للجميع", "مرحبا", "قال «مرحبا» للجميع"],
    ["an English word takes “ ”", "say hello now", "hello", "say “hello” now"],
    ["a word in a mixed paragraph takes straight quotes", "the word שלום here", "word", "the \"word\" שלום here"],
    ["blanks at the ends stay outside", "say hello now", " hello ", "say “hello” now"],
  ];
  for (const [name, typed, chosen, expected] of wraps) {
    it(`a selection and a typed " — ${name}`, async () => {
      await fresh();
      await page.keyboard.type(typed);
      await selectText(chosen);
      await page.keyboard.type('"');
      await expectText(expected);
      assert.equal(await selectedText(), chosen.trim());
    });
  }
});

describe("addresses and sizes", { timeout: 60000 }, () => {
  const links = () =>
    page.evaluate((sel) => Array.from(document.querySelectorAll(`${sel} a.doc-link`), (a) => [a.textContent, a.getAttribute("href")]), editor);

  it("“www.example.org. ” links the address without the full stop", async () => {
    await fresh();
    await page.keyboard.type("see www.example.org. ");
    await page.waitForFunction((sel) => document.querySelector(`${sel} a.doc-link`), editor);
    assert.deepEqual(await links(), [["www.example.org", "https://www.example.org"]]);
    await expectText("see www.example.org. ");
  });

  it("an address pasted over words links them; with nothing selected it is typed in", async () => {
    await fresh();
    await page.keyboard.type("read the site today");
    await selectText("the site");
    await page.evaluate(() => navigator.clipboard.writeText("https://example.org/a"));
    await page.keyboard.press("Control+V");
    await page.waitForFunction((sel) => document.querySelector(`${sel} a.doc-link`), editor);
    assert.deepEqual(await links(), [["the site", "https://example.org/a"]]);
    await expectText("read the site today");
    await page.keyboard.press("End");
    await page.keyboard.press("Control+V");
    await expectText("read the site todayhttps://example.org/a");
  });

  it("Alt+S and + step the size of the selection", async () => {
    await fresh();
    await page.keyboard.type("grow this");
    await selectText("grow");
    await page.keyboard.press("Alt+s");
    await page.keyboard.press("Shift+Equal");
    await page.waitForFunction((sel) => document.querySelector(`${sel} span.doc-size`)?.getAttribute("data-size") === "large", editor);
    await page.keyboard.press("Alt+s");
    await page.keyboard.press("Shift+Equal");
    await page.waitForFunction((sel) => document.querySelector(`${sel} span.doc-size`)?.getAttribute("data-size") === "larger", editor);
  });
});

describe("the link bar", { timeout: 60000 }, () => {
  const bar = () =>
    page.evaluate(() => {
      const b = document.querySelector(".link-bar:not(.closing)");
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return { address: b.querySelector(".link-bar-address")?.textContent ?? null, field: !!b.querySelector(".link-bar-field"), top: r.top, bottom: r.bottom };
    });
  const href = () => page.evaluate((sel) => document.querySelector(`${sel} a.doc-link`)?.getAttribute("href") ?? null, editor);

  // The caret goes into the link by the keys: "go to " and three letters on.
  async function linkAndCaretIn() {
    await page.keyboard.type("go to www.example.org now");
    await page.waitForFunction((sel) => document.querySelector(`${sel} a.doc-link`), editor);
    await page.keyboard.press("Home");
    for (let i = 0; i < 9; i++) await page.keyboard.press("ArrowRight");
    try {
      await page.waitForFunction(() => document.querySelector(".link-bar:not(.closing) .link-bar-address"));
    } catch (e) {
      // The bar failed to come once in a run of every suite, never in runs
      // of this one alone: what the page holds tells a caret left outside
      // the link from a bar that was not drawn.
      const held = await page.evaluate(() => {
        const sel = window.getSelection();
        return {
          focus: document.activeElement?.className ?? null,
          caret: sel?.focusNode ? { in: sel.focusNode.parentElement?.tagName, text: sel.focusNode.textContent, offset: sel.focusOffset } : null,
          bars: [...document.querySelectorAll(".link-bar")].map((b) => b.className),
        };
      });
      throw new Error(`${e.message}; the page held ${JSON.stringify(held)}`);
    }
  }

  it("shows at a caret in a link; Edit selects its field; Escape changes nothing; an empty address removes the link", async () => {
    await fresh();
    await linkAndCaretIn();
    assert.equal((await bar()).address, "https://www.example.org");
    assert.equal(await page.evaluate(() => location.pathname), "/");
    await page.locator(".link-bar button", { hasText: "Edit" }).click();
    await page.waitForFunction(() => {
      const f = document.activeElement;
      return f?.classList.contains("link-bar-field") && f.selectionStart === 0 && f.selectionEnd === f.value.length && f.value === "https://www.example.org";
    });
    await page.keyboard.type("https://other.org");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.querySelector(".link-bar-field"));
    assert.equal(await href(), "https://www.example.org");
    await page.locator(".link-bar button", { hasText: "Edit" }).click();
    await page.waitForFunction(() => document.activeElement?.classList.contains("link-bar-field"));
    await page.keyboard.press("Delete");
    await page.keyboard.press("Enter");
    await page.waitForFunction((sel) => !document.querySelector(`${sel} a.doc-link`), editor);
    await expectText("go to www.example.org now");
  });

  it("an address typed without a scheme gets https:// in front", async () => {
    await fresh();
    await linkAndCaretIn();
    await page.locator(".link-bar button", { hasText: "Edit" }).click();
    await page.waitForFunction(() => document.activeElement?.classList.contains("link-bar-field"));
    await page.keyboard.type("example.net/page");
    await page.keyboard.press("Enter");
    await page.waitForFunction((sel) => document.querySelector(`${sel} a.doc-link`)?.getAttribute("href") === "https://example.net/page", editor);
  });

  it("opens above a link near the window's foot", async () => {
    await fresh();
    await page.setViewportSize({ width: 1200, height: 420 });
    try {
      for (let i = 0; i < 30; i++) await page.keyboard.press("Enter");
      await page.keyboard.type("www.example.org ");
      await page.waitForFunction((sel) => document.querySelectorAll(`${sel} a.doc-link`).length === 1, editor);
      await page.waitForTimeout(500);
      const link = page.locator(`${editor} a.doc-link`);
      // Scroll the link down to the window's foot: just above the status
      // bar, which lies over the document there.
      await page.evaluate((sel) => {
        const a = document.querySelector(`${sel} a.doc-link`);
        let s = a.parentElement;
        while (s && !(s.scrollHeight > s.clientHeight && /auto|scroll/.test(getComputedStyle(s).overflowY))) s = s.parentElement;
        const scroller = s ?? document.scrollingElement;
        const status = document.querySelector(".status-bar");
        const foot = Math.min(s ? s.getBoundingClientRect().bottom : innerHeight, innerHeight, status ? status.getBoundingClientRect().top : innerHeight) - 6;
        scroller.scrollTop -= foot - a.getBoundingClientRect().bottom;
      }, editor);
      await frame();
      const box = await link.boundingBox();
      // Below it, a bar 8 px down would leave the window.
      assert.ok(box.y + box.height > 420 - 40, `the link is at ${box.y}`);
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.waitForFunction(() => document.querySelector(".link-bar:not(.closing) .link-bar-address"));
      await frame();
      const shown = await bar();
      const now = await link.boundingBox();
      assert.ok(shown.bottom <= now.y, `the bar (${shown.top}–${shown.bottom}) is above the link at ${now.y}`);
      assert.ok(shown.top >= 8);
    } finally {
      await page.setViewportSize({ width: 1200, height: 800 });
    }
  });
});

describe("bookmarks", { timeout: 60000 }, () => {
  const geometry = () =>
    page.evaluate((sel) => {
      const p = document.querySelector(`${sel} p`);
      const marker = p.querySelector(".doc-bookmark");
      const pr = p.getBoundingClientRect();
      const mr = marker?.getBoundingClientRect();
      return {
        height: pr.height,
        marker: marker ? { text: marker.textContent, left: mr.left, right: mr.right, shown: getComputedStyle(marker).display !== "none" } : null,
        left: pr.left,
        right: pr.right,
      };
    }, editor);

  for (const [name, text, side] of [["Hebrew", "שורה עם סימניה", "right"], ["English", "a line with a bookmark", "left"]]) {
    it(`in a ${name} line the marker is on the ${side}, leaves the line as it was and is not printed`, async () => {
      await fresh();
      await page.keyboard.type(text);
      await frame();
      const before = await geometry();
      await page.keyboard.press("Control+Shift+3");
      await page.waitForFunction((sel) => document.querySelector(`${sel} .doc-bookmark`), editor);
      const after = await geometry();
      assert.equal(after.marker.text, "3");
      assert.equal(after.height, before.height);
      if (side === "right") assert.ok(after.marker.left >= after.right, JSON.stringify(after));
      else assert.ok(after.marker.right <= after.left, JSON.stringify(after));
      await expectText(text);
      await page.emulateMedia({ media: "print" });
      try {
        assert.equal((await geometry()).marker.shown, false);
      } finally {
        await page.emulateMedia({ media: "screen" });
      }
    });
  }

  it("with two tabs, Ctrl+2 goes to bookmark 2 and stays; without bookmark 2 it switches tabs", async () => {
    await fresh();
    await page.keyboard.type("first line");
    await page.keyboard.press("Enter");
    await page.keyboard.type("second line");
    await page.keyboard.press("Control+Shift+2");
    await page.waitForFunction((sel) => document.querySelector(`${sel} .doc-bookmark`), editor);
    await page.keyboard.press("Control+Home");
    await page.keyboard.press("Control+t");
    await page.waitForFunction(() => document.querySelectorAll(".document-tab-slot").length === 2);
    await page.locator(".document-tab-slot .document-tab").first().click();
    await page.locator(editor).locator("p").first().click();
    const shownTab = () => page.evaluate(() => Array.from(document.querySelectorAll(".document-tab"), (t) => t.getAttribute("aria-pressed") === "true").indexOf(true));
    assert.equal(await shownTab(), 0);
    await page.keyboard.press("Control+2");
    await page.keyboard.type("!");
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} p`)[1]?.textContent.includes("!"), editor);
    assert.equal(await shownTab(), 0);
    // Taken away again in its own paragraph, bookmark 2 no longer holds the key.
    await page.keyboard.press("Control+Shift+2");
    await page.waitForFunction((sel) => !document.querySelector(`${sel} .doc-bookmark`), editor);
    await page.keyboard.press("Control+2");
    await page.waitForFunction(() => Array.from(document.querySelectorAll(".document-tab"), (t) => t.getAttribute("aria-pressed") === "true").indexOf(true) === 1);
  });
});
