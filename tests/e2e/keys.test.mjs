// The key maps in Debian's Chromium with real key presses: the whole page
// as a plain browser loads it, its user's bindings set in web storage before
// it starts. Presses on another script's layout go in through the
// browser's own input (the DevTools protocol), with the key and the key
// position they have there.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage, openEmptyDocument } from "./built-page.mjs";

let site;
let origin;
let page;
let cdp;

before(async () => {
  site = await openBuiltPage("keys-page");
  ({ origin, page } = site);
  cdp = await page.context().newCDPSession(page);
});

after(async () => {
  await cdp?.detach().catch(() => {});
  await site?.close();
});

const LINUX = { userAgent: "Mozilla/5.0 (X11; Linux x86_64)", platform: "Linux x86_64", userAgentMetadata: { platform: "Linux", platformVersion: "", architecture: "x86", model: "", mobile: false } };
const MAC = { userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", platform: "MacIntel", userAgentMetadata: { platform: "macOS", platformVersion: "14.0.0", architecture: "arm", model: "", mobile: false } };

const editor = ".document:not([hidden]) .ProseMirror";

// A fresh page on `system` with the user's bindings `binds`, the caret in
// the empty document.
async function fresh({ binds = [], system = LINUX } = {}) {
  await cdp.send("Network.setUserAgentOverride", system);
  await openEmptyDocument(page, origin, binds);
}

// The document's first paragraph: its text, with each marked run as [tag, text],
// and each formula as ["math", tex] (its drawing carries the LaTeX as its label).
function shown() {
  return page.evaluate((sel) => {
    const p = document.querySelector(`${sel} p`);
    if (!p) return null;
    return Array.from(p.childNodes, (n) => {
      if (n.nodeType === Node.TEXT_NODE) return n.textContent;
      if (n.classList?.contains("math-inline")) return ["math", n.getAttribute("aria-label")];
      // The editor's own stand-ins around inline nodes, and widgets it draws, are no text.
      if (n.nodeName === "BR" || n.classList?.contains("ProseMirror-separator") || n.getAttribute?.("contenteditable") === "false") return null;
      return [n.nodeName.toLowerCase(), n.textContent];
    }).filter((x) => x !== null && x !== "");
  }, editor);
}

// The documents' own text: the widgets the editor draws inside it (page
// numbers among them) are not editable and are left out.
const ownTexts = () =>
  page.evaluate(() =>
    Array.from(document.querySelectorAll(".ProseMirror"), (text) => {
      const copy = text.cloneNode(true);
      copy.querySelectorAll('[contenteditable="false"]').forEach((w) => w.remove());
      return copy.textContent;
    }),
  );

async function waitForText(text) {
  const limit = Date.now() + 10000;
  for (;;) {
    const [first] = await ownTexts();
    if (first === text) return;
    if (Date.now() > limit) assert.fail(`the documents read ${JSON.stringify(await ownTexts())}, not ${JSON.stringify(text)} first`);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
}

const hint = () =>
  page.evaluate(() => {
    const box = document.querySelector(".key-hint[data-shown]");
    if (!box) return null;
    return {
      role: box.getAttribute("role"),
      pressed: box.querySelector(".key-hint-pressed")?.textContent,
      name: box.querySelector(".key-hint-name")?.textContent ?? null,
      options: Array.from(box.querySelectorAll(".key-hint-option"), (o) => [o.querySelector("kbd").textContent, o.querySelector(".key-hint-label").textContent]),
    };
  });

const notices = () =>
  page.evaluate(() =>
    Array.from(document.querySelectorAll(".notices .notice:not(.opening)"), (n) => [
      n.querySelector(".notice-text")?.textContent,
      Array.from(n.querySelectorAll("button"), (b) => b.textContent),
    ]),
  );

// One press through the browser's input with the key as another layout
// types it: `modifiers` is the protocol's bit set (Alt 1, Ctrl 2, Meta 4, Shift 8).
async function pressAs(key, code, modifiers, keyCode) {
  const common = { key, code, modifiers, windowsVirtualKeyCode: keyCode };
  await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", ...common });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
}

describe("keys in the page", { timeout: 120000 }, () => {
  it("types Ψ with Alt+M G Shift+Y, the hint naming the Greek letters on the way", async () => {
    await fresh();
    await page.keyboard.press("Alt+m");
    await page.waitForFunction(() => document.querySelector(".key-hint[data-shown]"));
    assert.ok((await hint()).options.some(([keys, label]) => keys === "G" && label === "Greek letters"));
    await page.keyboard.press("g");
    await page.waitForFunction(() => document.querySelector(".key-hint-name")?.textContent === "Greek letters");
    const greek = await hint();
    assert.deepEqual([greek.role, greek.pressed, greek.name], ["status", "Alt+M G", "Greek letters"]);
    assert.deepEqual(greek.options.filter(([k]) => ["A", "Y", "Shift+Y"].includes(k)), [["A", "α alpha"], ["Y", "ψ psi"], ["Shift+Y", "Ψ Psi"]]);
    await page.keyboard.press("Shift+Y");
    await page.waitForFunction(() => !document.querySelector(".key-hint[data-shown]"));
    assert.deepEqual(await shown(), [["math", "\\Psi"]]);
  });

  it("ends a sequence on a key that continues nothing, and that key types nothing", async () => {
    await fresh();
    await page.keyboard.press("Alt+m");
    await page.waitForFunction(() => document.querySelector(".key-hint[data-shown]"));
    await page.keyboard.press("q");
    await page.waitForFunction(() => !document.querySelector(".key-hint[data-shown]"));
    await page.keyboard.type("ab");
    assert.deepEqual(await shown(), ["ab"]);
  });

  it("matches Ctrl chords by the key's position on a Hebrew layout", async () => {
    await fresh({ binds: [{ key: "C-c", command: "self-insert ©" }] });
    await pressAs("ב", "KeyC", 2, 67);
    await waitForText("©");
    // The built-in Ctrl+B makes the next letters bold.
    await pressAs("נ", "KeyB", 2, 66);
    await page.keyboard.type("x");
    assert.deepEqual(await shown(), ["©", ["strong", "x"]]);
  });

  it("matches under Caps Lock: Ctrl with the N key typing N through the lenient pass, a letter in a sequence by its case", async () => {
    await fresh({ binds: [{ key: "C-S-N", command: "self-insert caps" }] });
    await pressAs("N", "KeyN", 2, 78);
    await waitForText("caps");
    await page.keyboard.press("Alt+m");
    await page.keyboard.press("g");
    await pressAs("Y", "KeyY", 0, 89);
    await page.waitForFunction((sel) => document.querySelector(`${sel} .math-inline`), editor);
    assert.deepEqual(await shown(), ["caps", ["math", "\\Psi"]]);
  });

  it("lets the user's Ctrl+B replace bold, telling once what it did, and gives it back", async () => {
    await fresh({ binds: [{ key: "C-b", command: "font-emph" }] });
    await page.keyboard.press("Control+b");
    await page.keyboard.type("w");
    assert.deepEqual(await shown(), [["em", "w"]]);
    const told = "Ctrl+B is your shortcut now, so it no longer does Bold.";
    await page.waitForFunction((text) => Array.from(document.querySelectorAll(".notice-text"), (n) => n.textContent).includes(text), told);
    await page.keyboard.press("Control+b");
    await page.keyboard.press("Control+b");
    assert.deepEqual((await notices()).filter(([text]) => text === told), [[told, ["Give it back"]]]);

    await page.locator(".notices .notice", { hasText: told }).getByRole("button", { name: "Give it back" }).click();
    await page.waitForFunction(() => Array.from(document.querySelectorAll(".notice-text"), (n) => n.textContent).includes("Ctrl+B does Bold again."));
    await page.locator(editor).click();
    await page.keyboard.press("End");
    await page.keyboard.press("Control+b");
    await page.keyboard.type("z");
    assert.deepEqual(await shown(), [["em", "w"], ["strong", "z"]]);
  });

  it("starts the user's sequence Ctrl+B X where bold was", async () => {
    await fresh({ binds: [{ key: "C-b x", command: "self-insert X!" }] });
    await page.keyboard.press("Control+b");
    await page.waitForFunction(() => document.querySelector(".key-hint-pressed")?.textContent === "Ctrl+B");
    await page.keyboard.press("x");
    await page.keyboard.type("y");
    assert.deepEqual(await shown(), ["X!y"]);
  });

  for (const [name, system, chord, shownKeys] of [
    ["a Mac", MAC, "Meta+Shift+M", "⌘⇧M"],
    ["Linux", LINUX, "Control+Shift+M", "Ctrl+Shift+M"],
  ]) {
    it(`shows the user's C-S-M on ${name} as ${shownKeys}`, async () => {
      await fresh({ binds: [{ key: "C-S-M", command: "self-insert m" }], system });
      await page.keyboard.press(chord);
      const told = `${shownKeys} is your shortcut now, so it no longer does display math.`;
      await page.waitForFunction((text) => Array.from(document.querySelectorAll(".notice-text"), (n) => n.textContent).includes(text), told);
      assert.deepEqual(await shown(), ["m"]);
    });
  }

  it("never binds Ctrl+N, Ctrl+T or Ctrl+W in a plain browser", async () => {
    const binds = ["n", "t", "w"].map((k) => ({ key: `C-${k}`, command: `self-insert ${k}!` }));
    await fresh({ binds: [...binds, { key: "C-S-w", command: "self-insert sw!" }] });
    for (const key of ["Control+n", "Control+t", "Control+w", "Control+Shift+W"]) {
      await page.locator(editor).first().click();
      await page.keyboard.press(key);
    }
    assert.deepEqual((await ownTexts()).filter((t) => t !== ""), ["sw!"]);
  });
});
