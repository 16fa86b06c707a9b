// The page's own input in Debian's Chromium, as a plain browser loads it:
// the undo of plain text fields, the field menu in place of the browser's,
// and the browser keeping its own reload in the browser build.
import { after, before, beforeEach, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let page;

before(async () => {
  site = await openBuiltPage("input-page");
  page = site.page;
});

after(async () => {
  await site?.close();
});

async function fresh() {
  await page.goto(`${site.origin}/`);
  await page.waitForFunction(() => !!document.querySelector("#controlled") && !!document.querySelector(".document:not([hidden]) .ProseMirror"));
  // What the page made of each Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z.
  await page.evaluate(() => {
    window.__undoKeys = [];
    window.addEventListener("keydown", (e) => {
      if (e.ctrlKey && /^Key[ZY]$/.test(e.code)) window.__undoKeys.push(e.defaultPrevented);
    });
  });
}

const value = (id) => page.evaluate((id) => document.getElementById(id).value, id);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const typeIn = (text) => page.keyboard.type(text, { delay: 15 });

describe("text-field undo", () => {
  beforeEach(fresh);

  // Each: the field, what is done in it, and the values after each step
  // named "check".
  const cases = [
    ["two words: the space and the second word go, then the first", "plain", async () => {
      await typeIn("ab cd");
    }, ["z", "check", "z", "check"], ["ab", ""]],
    ["a pause over 500 ms starts a new step", "area", async () => {
      await typeIn("ab");
      await pause(700);
      await typeIn("cd");
    }, ["z", "check", "z", "check"], ["ab", ""]],
    ["a switch from typing to deleting starts a new step", "plain", async () => {
      await typeIn("abc");
      await page.keyboard.press("Backspace");
      await page.keyboard.press("Backspace");
    }, ["z", "check", "z", "check"], ["abc", ""]],
    ["Ctrl+Shift+Z and Ctrl+Y redo", "plain", async () => {
      await typeIn("ab cd");
    }, ["z", "z", "check", "Z", "check", "y", "check"], ["", "ab", "ab cd"]],
    ["a React-controlled field shows the undone value", "controlled", async () => {
      await typeIn("ab cd");
    }, ["z", "check"], ["ab"]],
  ];

  for (const [name, field, make, steps, expected] of cases) {
    it(name, async () => {
      await page.click(`#${field}`);
      await make();
      const seen = [];
      for (const step of steps) {
        if (step === "check") seen.push(await value(field));
        else if (step === "Z") await page.keyboard.press("Control+Shift+KeyZ");
        else await page.keyboard.press(`Control+Key${step.toUpperCase()}`);
      }
      assert.deepEqual(seen, expected);
      if (field === "controlled") assert.equal(await page.textContent("#controlled-value"), "ab");
    });
  }

  for (const [name, field] of [["a field inside data-own-undo", "own"], ["the formula editor's own input", "formula"]]) {
    it(`${name} is left to its own undo`, async () => {
      // The formula editor's input lies hidden under its drawing: it takes the keys by focus.
      await page.focus(`#${field}`);
      await typeIn("ab cd");
      await page.keyboard.press("Control+KeyZ");
      assert.deepEqual(await page.evaluate(() => window.__undoKeys), [false]);
    });
  }
});

describe("the field menu", () => {
  beforeEach(fresh);

  const menu = () =>
    page.evaluate(() => {
      const shown = document.querySelector(".context-menu");
      if (!shown) return null;
      return {
        about: shown.getAttribute("data-about"),
        items: Array.from(shown.querySelectorAll("button"), (b) => [b.firstElementChild.textContent, b.querySelector(".ui-menu-keys")?.textContent, b.disabled]),
        groups: shown.querySelectorAll('[role="separator"]').length + 1,
      };
    });

  const cases = [
    ["an empty field: nothing to cut, copy or select", "plain", null, [["Cut", "Ctrl+X", true], ["Copy", "Ctrl+C", true], ["Paste", "Ctrl+V", false], ["Select all", "Ctrl+A", true]]],
    ["a field with a selection: everything", "plain", "some text", [["Cut", "Ctrl+X", false], ["Copy", "Ctrl+C", false], ["Paste", "Ctrl+V", false], ["Select all", "Ctrl+A", false]]],
    ["a read-only field: no cutting or pasting", "locked", "select", [["Cut", "Ctrl+X", true], ["Copy", "Ctrl+C", false], ["Paste", "Ctrl+V", true], ["Select all", "Ctrl+A", false]]],
  ];
  for (const [name, field, text, items] of cases) {
    it(`replaces the browser's menu on ${name}`, async () => {
      await page.click(`#${field}`);
      if (text && field !== "locked") await typeIn(text);
      if (text) await page.keyboard.press("Control+KeyA");
      const prevented = page.evaluate(
        (id) => new Promise((r) => document.getElementById(id).addEventListener("contextmenu", (e) => setTimeout(() => r(e.defaultPrevented)), { once: true })),
        field,
      );
      await page.click(`#${field}`, { button: "right" });
      assert.equal(await prevented, true);
      assert.deepEqual(await menu(), { about: "field", items, groups: 2 });
    });
  }

  it("says how to paste when nothing could be pasted", async () => {
    await page.click("#plain", { button: "right" });
    await page.click('.context-menu button:has-text("Paste")');
    await page.waitForFunction(() =>
      Array.from(document.querySelectorAll(".notices .notice"), (n) => n.textContent).some((t) => t.includes("Nothing could be pasted — Ctrl+V still works.")),
    );
    assert.equal(await menu(), null);
    assert.equal(await value("plain"), "");
  });

  it("selects all, and leaves the menu, through its items", async () => {
    await page.click("#plain");
    await typeIn("every word");
    await page.click("#plain", { button: "right" });
    await page.click('.context-menu button:has-text("Select all")');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.selectionStart, document.activeElement.selectionEnd]), ["plain", 0, 10]);
    assert.equal(await menu(), null);
  });
});

describe("the browser build", () => {
  beforeEach(fresh);

  // Headless Chromium leaves its own reload keys to a browser window it does
  // not have, so the test looks at what a browser decides by: whether the
  // page prevented the key's default.
  it("leaves F5 and Ctrl+R to the browser, which reloads the page", async () => {
    await page.evaluate(() => {
      window.__reloadKeys = [];
      window.addEventListener("keydown", (e) => {
        if (e.code === "F5" || e.code === "KeyR") window.__reloadKeys.push([e.code, e.defaultPrevented]);
      });
    });
    await page.click("#plain");
    await page.keyboard.press("F5");
    await page.keyboard.press("Control+KeyR");
    assert.deepEqual(await page.evaluate(() => window.__reloadKeys), [["F5", false], ["KeyR", false]]);
  });
});

describe("files dropped on the page in the browser build", () => {
  beforeEach(fresh);

  // A drop as the browser delivers one from the file manager: the files in
  // the drop's data, at a place over the shown page.
  const dropFiles = (files) =>
    page.evaluate((files) => {
      const data = new DataTransfer();
      for (const [name, text] of files) data.items.add(new File([text], name));
      const at = document.querySelector(".document:not([hidden]) .ProseMirror").getBoundingClientRect();
      const target = document.elementFromPoint(at.left + at.width / 2, at.top + 40);
      const where = { clientX: at.left + at.width / 2, clientY: at.top + 40, bubbles: true, cancelable: true, dataTransfer: data };
      const over = new DragEvent("dragover", where);
      target.dispatchEvent(over);
      const drop = new DragEvent("drop", where);
      target.dispatchEvent(drop);
      return [over.defaultPrevented, drop.defaultPrevented];
    }, files);

  const tabNames = () => page.evaluate(() => Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent));

  it("opens a dropped document in a tab of its own, named without its extension", async () => {
    const before = await tabNames();
    const doc = JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "From the drop" }] }] }, versions: [], blobs: {} });
    assert.deepEqual(await dropFiles([["Dropped.tsrl", doc]]), [true, true]);
    await page.waitForFunction((n) => document.querySelectorAll(".document-tab").length === n, before.length + 1);
    await page.waitForFunction(() => document.querySelector(".document:not([hidden]) .ProseMirror p")?.textContent === "From the drop");
    assert.equal((await tabNames()).at(-1).replace("•", "").trim(), "Dropped");
  });

  it("answers a dropped picture that only documents can be dropped for now", async () => {
    const before = await tabNames();
    assert.deepEqual(await dropFiles([["picture.png", "not really"]]), [true, true]);
    await page.waitForFunction(() =>
      Array.from(document.querySelectorAll(".notices .notice"), (n) => n.textContent).some((t) => t.includes("Only documents can be dropped here for now; put pictures in with Insert.")),
    );
    assert.deepEqual(await tabNames(), before);
  });
});

describe("keys in the platform's notation", () => {
  it("shows Command's keys in the field menu on a Mac", async () => {
    const cdp = await page.context().newCDPSession(page);
    try {
      await cdp.send("Network.setUserAgentOverride", {
        userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)",
        platform: "MacIntel",
        userAgentMetadata: { platform: "macOS", platformVersion: "14.0.0", architecture: "arm", model: "", mobile: false },
      });
      await fresh();
      await page.click("#plain", { button: "right" });
      const keys = await page.evaluate(() => Array.from(document.querySelectorAll(".context-menu .ui-menu-keys"), (k) => k.textContent));
      assert.deepEqual(keys, ["⌘X", "⌘C", "⌘V", "⌘A"]);
    } finally {
      await cdp.send("Network.setUserAgentOverride", { userAgent: "Mozilla/5.0 (X11; Linux x86_64)", platform: "Linux x86_64" }).catch(() => {});
      await cdp.detach().catch(() => {});
    }
  });
});

