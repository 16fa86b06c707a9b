// The real window: a picture is put in as a figure through the GTK open
// dialog (by the user's own key for "float-insert figure"), shown with its
// number label, captioned with real key presses, its number taken away and
// given back by the user's key, saved with Ctrl+S, shown
// again after a restart, and printed to PDF with Ctrl+P, where poppler
// finds the caption's words and the picture.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { programsOf, runGroup, sessionHome, startApp, typeIntoDialog, waitFor, windowTitles } from "./window-harness.mjs";
import { pngBytes } from "./png.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

// The shown document's figures as the window draws them.
const figures = (driver) =>
  driver.executeScript(`
    const view = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!view) return null;
    return Array.from(view.querySelectorAll(".doc-figure"), (f) => {
      const img = f.querySelector(".figure-frame img");
      return {
        label: f.querySelector(".figure-label").textContent,
        caption: f.querySelector(".figure-caption-text").textContent,
        picture: img && img.complete ? [img.naturalWidth, img.naturalHeight] : null,
        missing: f.classList.contains("missing"),
      };
    });`);

describe("figures in the window", { timeout: 180000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-figures-")));
    home = sessionHome();
    writeFileSync(path.join(dir, "corner.png"), pngBytes(200, 100, (x, y) => (x < 100 && y < 50 ? [255, 0, 0] : [255, 255, 255])));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("puts in a picture from the open dialog, captions it, saves it, shows it after a restart and prints it", async () => {
    const file = path.join(dir, "Pictures.tsrl");
    writeFileSync(file, fileText("Before the figure."));
    // The user's own key for the LyX command that puts in a figure, kept
    // as the shortcut editor keeps it; the window reads it when it starts.
    app = await startApp({ home });
    await app.driver.executeScript(`localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds: [{ key: "C-M-g", command: "float-insert figure" }, { key: "C-M-n", command: "tessarel-action caption.number" }, { key: "C-M-j", command: "tessarel-action figure.proportions" }, { key: "C-M-k", command: "tessarel-action caption.rename" }, { key: "C-M-w", command: "tessarel-action figure.width" }, { key: "C-M-e", command: "tessarel-action figure.here" }], unbinds: [], from: "" }));`);
    await app.close();

    app = await startApp({ args: [file], home });
    const { driver } = app;
    const [pid] = programsOf(home);
    await waitFor("the document", async () =>
      driver.executeScript(`return document.querySelector(".document:not([hidden]) .ProseMirror p")?.textContent === "Before the figure."`),
    );
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys("g").keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await waitFor("the open dialog", async () => (await windowTitles(pid)).includes("Open"));
    await typeIntoDialog(pid, "Open", `${path.join(dir, "corner.png")}\n`, { location: true });
    await waitFor("the figure with its picture", async () => !!(await figures(driver))?.[0]?.picture);
    await driver.actions().sendKeys("A red corner").perform();
    assert.deepEqual(await figures(driver), [{ label: "Figure 1: ", caption: "A red corner", picture: [200, 100], missing: false }]);
    // The user's keys for "Numbered caption" and "Restore proportions":
    // the number goes and comes back; a picture at its own proportions says so.
    const chord = (key) => driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys(key).keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await chord("n");
    await waitFor("the caption without its number", async () => (await figures(driver))[0].label === "");
    await chord("n");
    await waitFor("the number again", async () => (await figures(driver))[0].label === "Figure 1: ");
    await chord("j");
    await waitFor("the refusal", async () =>
      driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice:not(.opening) .notice-text"), (n) => n.textContent).includes("This picture already has its own proportions.")`),
    );
    // "Rename the caption…": a word of its own for this figure, then back to the language's.
    const rename = async (word) => {
      await chord("k");
      await waitFor("the caption's name asked", async () => (await driver.findElements(By.css(".modal-field"))).length === 1);
      // The field opens with its text selected: typing replaces it.
      await waitFor("the field focused", async () => driver.executeScript(`return document.activeElement?.classList.contains("modal-field")`));
      // Enter chooses "This one", the confirming button.
      await driver.actions().sendKeys(word || Key.BACK_SPACE, Key.ENTER).perform();
      await waitFor("the card gone", async () => (await driver.findElements(By.css(".modal-field"))).length === 0);
    };
    await rename("Plate");
    await waitFor("the figure's own word", async () => (await figures(driver))[0].label === "Plate 1: ");
    await rename("");
    await waitFor("the language's word again", async () => (await figures(driver))[0].label === "Figure 1: ");
    // "Picture width…" takes the width in its field; "Keep it exactly here" pins it.
    await chord("w");
    await waitFor("the width field", async () => driver.executeScript(`return document.activeElement?.classList.contains("figure-size-field")`));
    await driver.actions().sendKeys("40", Key.ENTER, Key.ESCAPE).perform();
    await chord("e");

    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    const saved = await waitFor("the save", async () => {
      const now = JSON.parse(readFileSync(file, "utf8"));
      return now.doc.content.some((b) => b.type === "figure") && now;
    });
    const fig = saved.doc.content.find((b) => b.type === "figure");
    assert.equal(fig.attrs.name, "corner.png");
    assert.deepEqual([fig.attrs.width, fig.attrs.placement, fig.attrs.captionName ?? null], [40, "here", null]);
    assert.equal(fig.content[0].content[0].text, "A red corner");
    assert.match(Object.values(saved.blobs).join(""), /^data:image\/png;base64,/);
    await app.close();

    app = await startApp({ args: [file], home });
    assert.deepEqual(
      await waitFor("the figure again", async () => {
        const f = await figures(app.driver);
        return f?.[0]?.picture && f;
      }),
      [{ label: "Figure 1: ", caption: "A red corner", picture: [200, 100], missing: false }],
    );

    // Printed: Ctrl+P, the PDF's name typed into the save dialog.
    const pdf = path.join(dir, "Pictures.pdf");
    const [again] = programsOf(home);
    await app.driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys("p").keyUp(Key.CONTROL).perform();
    await waitFor("the PDF's save dialog", async () => (await windowTitles(again)).includes("Save"));
    await typeIntoDialog(again, "Save", `${pdf.replace(/\.pdf$/, "")}\n`);
    await waitFor("the PDF", async () => existsSync(pdf) && (await windowTitles(again)).length === 1, 150000);
    const words = await waitFor("the PDF written whole", async () => {
      try {
        return await runGroup("pdftotext", [pdf, "-"]);
      } catch {
        return false;
      }
    });
    assert.match(words.replace(/\s+/g, " "), /Figure 1: A red corner/);
    const images = (await runGroup("pdfimages", ["-list", pdf])).split("\n").slice(2).filter((l) => l.trim());
    assert.ok(images.some((l) => /\s200\s+100\s/.test(l)), `no 200 × 100 picture in the PDF:\n${images.join("\n")}`);
  });
});
