// A short scientific article written in one run of the real window: a file
// with a title and two BibTeX entries opens; a heading, an English sentence
// with a misspelt word and a Hebrew paragraph are typed and proofed; a
// displayed formula is numbered, labelled from the insert bar's "+" menu,
// and referred to and a citation put in from the palette's references
// search; a table and a footnote come from the palette; a drawing comes from
// the insert bar's drawing button, its TikZ set by the real XeLaTeX; a click
// in the margin places the caret; the article is saved, closed and opened
// again through the GTK dialogs; the PDF is set by the real XeLaTeX. The
// steps share one program and one home, in order, each with its own time
// limit, and a picture of the window is kept after each one in
// build/e2e-output/window-article/.
import assert from "node:assert/strict";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key, Origin } from "selenium-webdriver";
import { endApp, programsOf, repoRoot, runGroup, sessionHome, startApp, typeIntoDialog, waitFor, whenStill, windowTitles, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-article");

const title = "Measuring a small resistor";
const heading = "Method";
const sentence = "The sample recieved a steady current.";
const hebrew = "שלוםם לכולם חברים";
const lawText = "The voltage follows the law";
const citeText = "Equation ";
const afterRef = " gives the current.";
const tikz = "\\begin{tikzpicture}\\draw (0,0) rectangle (2,1) -- (0,0);\\end{tikzpicture}";
const figureCaption = "The circuit";
const footnote = "Measured at room temperature.";
const cells = [["Current", "Voltage"], ["0.1 A", "1 V"], ["0.2 A", "2 V"], ["0.3 A", "3 V"]];
const tableCaption = "Readings of the meter";
const works = `@article{ohm1827,
  author = {Georg Ohm}, title = {Die galvanische Kette}, journal = {Annalen}, volume = 1, pages = {1--9}, year = 1827}
@book{kirch1845,
  author = {Gustav Kirch}, title = {Currents in Networks}, publisher = {Lowland Press}, address = {Leiden}, year = 1845}`;

const fixture = () =>
  JSON.stringify({
    tessarel: 1,
    doc: {
      type: "doc",
      content: [
        { type: "paragraph", attrs: { layout: "Title" }, content: [{ type: "text", text: title }] },
        { type: "bibliography", content: [{ type: "text", text: works }] },
      ],
    },
    versions: [],
    blobs: {},
  });

const view = ".document:not([hidden]) .ProseMirror";

const chord = (driver, ...keys) => {
  const a = driver.actions();
  for (const k of keys.slice(0, -1)) a.keyDown(k);
  a.sendKeys(keys[keys.length - 1]);
  for (const k of keys.slice(0, -1).reverse()) a.keyUp(k);
  return a.perform();
};
const type = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();
const documentHasKeys = (driver) => driver.executeScript(`return !!document.activeElement?.matches(${JSON.stringify(view)})`);
const formulaHasKeys = (driver) => driver.executeScript("return !!document.activeElement?.classList.contains('math-core-input')");
const notices = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice .notice-text"), (n) => n.textContent)`);

// The underlines of the shown document: each one's kind, text and the text
// of its block before it.
const underlines = (driver) =>
  driver.executeScript(`
    const v = document.querySelector(${JSON.stringify(view)});
    return v ? Array.from(v.querySelectorAll(".writing-issue"), (el) => {
      const block = el.closest("p, h1, h2, h3, h4");
      const before = document.createRange();
      before.setStart(block, 0);
      before.setEndBefore(el);
      return { classes: el.className, text: el.textContent, before: before.toString() };
    }) : [];`);

// The numbers the window draws: equation numbers, references as painted,
// citations, caption labels, and the footnotes' texts.
const drawn = (driver) =>
  driver.executeScript(`
    const v = document.querySelector(${JSON.stringify(view)});
    if (!v) return null;
    const all = (s) => Array.from(v.querySelectorAll(s));
    const painted = (el) => {
      const c = getComputedStyle(el, "::before").content;
      return c.startsWith('"') ? JSON.parse(c) : c;
    };
    return {
      equations: all(".math-block").map((f) => ({ tex: f.getAttribute("aria-label"), drawn: !!f.shadowRoot?.querySelector(".katex"), number: (f.querySelector(".eq-num")?.textContent ?? "").trim() })),
      cites: all(".doc-cite").map((el) => el.textContent),
      refs: all(".doc-ref").map(painted),
      captions: all(".doc-caption-body[data-caption-number]").map((el) => ({ label: el.dataset.captionNumber, text: el.textContent })),
      figures: all(".doc-figure").map((f) => ({ label: f.querySelector(".figure-label")?.textContent, caption: f.querySelector(".figure-caption-text")?.textContent, picture: f.querySelector(".figure-frame img")?.getAttribute("src")?.slice(0, 40) ?? null, blank: f.classList.contains("blank-drawing") })),
      notes: all(".inset-footnote > .inset-body").map((el) => el.textContent),
      cells: all("table.doc-table tr").map((r) => Array.from(r.children, (c) => c.textContent)),
    };`);

async function shot(app, name) {
  const { driver } = app;
  mkdirSync(output, { recursive: true });
  await waitFor("the window to settle", () =>
    driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity)"),
  );
  writeFileSync(path.join(output, `${name}.png`), await pageShot(app));
}

// Ctrl+K, `text` typed into the palette's field, then a real click on the
// row `id` once it is listed.
async function fromPalette(driver, text, id) {
  await chord(driver, Key.CONTROL, "k");
  await waitFor("the palette's field", () => driver.executeScript(`return document.activeElement?.classList.contains("palette-field")`), 10000);
  await type(driver, text);
  const row = await waitFor(`the palette's row ${id} for "${text}"`, async () => (await driver.findElements(By.css(`.palette-row[data-id="${id}"]`)))[0] ?? null, 10000).catch(async (e) =>
    assert.fail(`${e.message}: ${JSON.stringify(await driver.executeScript(`return Array.from(document.querySelectorAll(".palette-row"), (r) => r.dataset.id)`))}`),
  );
  await row.click();
  await waitFor("the palette closed", async () => (await driver.findElements(By.css(".palette-panel"))).length === 0, 10000);
}

describe("a scientific article in the window", { timeout: 900000 }, () => {
  let dir;
  let home;
  let app;
  let file;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-article-")));
    file = path.join(dir, "Ohm.tsrl");
    writeFileSync(file, fixture());
    home = sessionHome();
    rmSync(output, { recursive: true, force: true });
  });
  after(async () => {
    await endApp(app, home);
    rmSync(dir, { recursive: true, force: true });
  });

  it("1. starts with the launch file: its title and its bibliography of two entries", { timeout: 60000 }, async () => {
    app = await startApp({ home, cwd: dir, args: [file] });
    const { driver } = app;
    const opened = await waitFor("the launch file", () =>
      driver.executeScript(`
        const v = document.querySelector(${JSON.stringify(view)});
        if (document.querySelector(".document:not([hidden]) .document-head")?.textContent !== "Ohm.tsrl" || !v) return null;
        return { title: v.querySelector("p")?.textContent, tabs: Array.from(document.querySelectorAll(".document-tab"), (t) => t.textContent).filter((t) => t.startsWith("Ohm")), bib: !!v.querySelector(".doc-bibliography, [class*='bibliography']") };`),
    );
    assert.deepEqual(opened, { title, tabs: ["Ohm.tsrl"], bib: true });
    await shot(app, "1-opened");
  });

  it("2. proofs as it is typed: the misspelt English word and the misspelt Hebrew word are underlined", { timeout: 90000 }, async () => {
    const { driver } = app;
    const titleLine = await driver.findElement(By.css(`${view} > p`));
    await titleLine.click();
    await waitFor("the document to take the keys", () => documentHasKeys(driver));
    await type(driver, Key.END, Key.ENTER, heading);
    await fromPalette(driver, ":Section", "layout.Section");
    await waitFor("the heading", () => driver.executeScript(`return Array.from(document.querySelectorAll(${JSON.stringify(view + " h2, " + view + " h3")}), (h) => h.textContent).includes(arguments[0])`, heading));
    await type(driver, Key.END, Key.ENTER, sentence, Key.ENTER, hebrew, Key.ENTER);
    const marks = await waitFor("both underlines", async () => {
      const u = await underlines(driver);
      return u.length >= 2 && u;
    }, 40000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await underlines(driver))}`));
    assert.deepEqual(marks, [
      { classes: "writing-issue writing-spelling", text: "recieved", before: "The sample " },
      { classes: "writing-issue writing-spelling", text: "שלוםם", before: "" },
    ]);
    await shot(app, "2-proofed");
  });

  it("3. numbers a displayed formula from the palette, labels it from the \"+\" menu, and refers to it and cites the first entry from the references search", { timeout: 90000 }, async () => {
    const { driver } = app;
    await type(driver, lawText);
    await chord(driver, Key.CONTROL, Key.SHIFT, "m");
    await waitFor("the displayed formula to take the keys", () => formulaHasKeys(driver));
    await type(driver, "V=IR");
    await fromPalette(driver, "Number equation", "math.number");
    await waitFor("the number beside the formula", async () => (await drawn(driver)).equations[0]?.number === "(1)", 10000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ drawn: await drawn(driver), said: await notices(driver) })}`),
    );
    // The label, from the insert bar's "+" menu, asked for with the suggested one filled in.
    await driver.findElement(By.css('.toolbar [data-menu="more"]')).click();
    const labelRow = await waitFor("the \"+\" menu's Label… row", async () => (await driver.findElements(By.css('.tb-dropdown-menu[data-menu-of="more"] [data-id="insert.label"]')))[0] ?? null, 5000);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", labelRow);
    await labelRow.click();
    const offered = await waitFor("the label asked for", () =>
      driver.executeScript(`const f = document.activeElement; return f?.classList.contains("modal-field") && { value: f.value, caret: f.selectionStart, title: f.closest(".modal-card")?.querySelector(".modal-title")?.textContent ?? null }`), 5000);
    assert.deepEqual(offered, { value: "eq:", caret: 3, title: "Label" });
    await shot(app, "3a-label-asked");
    await type(driver, "ohm", Key.ENTER);
    // Out of the formula, into a paragraph of its own.
    await waitFor("the card gone", async () => !(await driver.executeScript(`return document.activeElement?.classList.contains("modal-field")`)), 5000);
    if (await formulaHasKeys(driver)) await type(driver, Key.END, Key.ARROW_RIGHT);
    await waitFor("the keys back in the text", () => documentHasKeys(driver), 10000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify(await driver.executeScript("return document.activeElement?.outerHTML.slice(0, 200)"))}`),
    );
    await type(driver, Key.ENTER, "Ohm stated it first ");
    await fromPalette(driver, "&ohm1827", "cite.ohm1827");
    await waitFor("the keys back in the text", () => documentHasKeys(driver));
    await type(driver, ". " + citeText);
    await fromPalette(driver, "&eq:ohm", "ref.eq:ohm");
    await waitFor("the keys back in the text", () => documentHasKeys(driver));
    await type(driver, afterRef);
    const numbers = await waitFor("the citation and the reference drawn", async () => {
      const d = await drawn(driver);
      return d.cites.length === 1 && d.refs.length === 1 && d;
    }, 10000);
    assert.deepEqual(numbers.equations, [{ tex: "V=IR", drawn: true, number: "(1)" }]);
    assert.deepEqual(numbers.cites, ["[1]"]);
    assert.deepEqual(numbers.refs, ["(1)"]);
    await shot(app, "3-equation-and-citation");
  });

  it("4. a table from the palette, filled by typing and grown with Tab, with its caption; a footnote from the palette", { timeout: 90000 }, async () => {
    const { driver } = app;
    await type(driver, Key.ENTER);
    await fromPalette(driver, "Table", "insert.table");
    await waitFor("the table with the caret in it", async () => (await drawn(driver)).cells.length === 2 && documentHasKeys(driver));
    const keys = [];
    cells.forEach((row, r) => row.forEach((c, i) => {
      keys.push(c);
      if (r < cells.length - 1 || i < row.length - 1) keys.push(Key.TAB);
    }));
    await type(driver, ...keys);
    const filled = await waitFor("four rows filled", async () => {
      const d = await drawn(driver);
      return d.cells.length === 4 && d;
    }, 10000);
    assert.deepEqual(filled.cells, cells);
    await waitFor("the table's Caption button", async () => (await driver.findElements(By.css('.toolbar [data-action="table.caption"]')))[0] ?? null, 10000);
    // The toolbar fits itself again once the table's own buttons are in it:
    // the button is pressed where it has come to stand, not where it first showed.
    let was = null;
    await waitFor("the Caption button to stand still", async () => {
      const r = await driver.executeScript(`const b = document.querySelector('.toolbar [data-action="table.caption"]')?.getBoundingClientRect(); return b ? [b.left, b.top, b.width] : null;`);
      const still = r !== null && was !== null && r.every((v, i) => Math.abs(v - was[i]) < 0.5);
      was = r;
      if (!still) await new Promise((done) => setTimeout(done, 150));
      return still;
    }, 10000);
    await driver.findElement(By.css('.toolbar [data-action="table.caption"]')).click();
    // The keys are the document's in the cell as well: wait for the caret to be in the caption.
    await waitFor("the caption to take the keys", async () =>
      (await documentHasKeys(driver)) && driver.executeScript(`const n = getSelection().focusNode; return !!(n && (n.nodeType === 1 ? n : n.parentElement).closest(".doc-caption-body"))`), 10000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ said: await notices(driver), at: await driver.executeScript(`const n = getSelection().focusNode; const el = n && (n.nodeType === 1 ? n : n.parentElement); return { in: el?.outerHTML.slice(0, 120), button: document.querySelector('.toolbar [data-action="table.caption"]')?.outerHTML.slice(0, 200), more: document.querySelector(".tb-dropdown-menu")?.dataset.menuOf ?? null }`) })}`),
    );
    await type(driver, tableCaption);
    await waitFor("the caption", async () => (await drawn(driver)).captions.some((c) => c.text === tableCaption), 10000);

    // The footnote goes at the end of the sentence with the misspelt word.
    await driver.executeScript(`
      const p = Array.from(document.querySelectorAll(${JSON.stringify(view + " p")})).find((el) => el.textContent === arguments[0]);
      p.scrollIntoView({ block: "center" });`, sentence);
    await driver.findElement(By.xpath(`//div[contains(@class,'ProseMirror')]//p[.=${JSON.stringify(sentence)}]`)).click();
    await type(driver, Key.END);
    await fromPalette(driver, "Footnote", "insert.footnote");
    await type(driver, footnote);
    await waitFor("the footnote's text", async () => (await drawn(driver)).notes.includes(footnote), 10000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ drawn: await drawn(driver), said: await notices(driver) })}`),
    );
    await type(driver, Key.ESCAPE);
    const blocks = await drawn(driver);
    assert.deepEqual(blocks.captions, [{ label: "Table 1: ", text: tableCaption }]);
    assert.deepEqual(blocks.notes, [footnote]);
    await shot(app, "4a-table-and-footnote");
    // The footnote's words at the foot of the sheet, as the reader finds them there.
    const foot = await waitFor("the footnote at the sheet's foot", () =>
      driver.executeScript(`
        const note = document.querySelector(${JSON.stringify(view + " .page-note .page-note-body")});
        if (!note || note.textContent !== arguments[0]) return null;
        note.scrollIntoView({ block: "center" });
        return note.textContent;`, footnote),
    );
    assert.equal(foot, footnote);
    await shot(app, "4b-footnote-at-the-foot");
  });

  it("4c. a drawing from the insert bar's drawing button: TikZ typed into its code panel, drawn with Ctrl+Enter by the real XeLaTeX, and captioned", { timeout: 150000 }, async () => {
    const { driver } = app;
    // The drawing button is off in the insert bar until the user shows it in Settings.
    await fromPalette(driver, "Appearance", "settings.appearance");
    const tick = await waitFor("the drawing button's tick box", async () => (await driver.findElements(By.css('.toolbar-settings [data-group="insert"] [data-part="drawing"] .ui-check')))[0] ?? null, 10000);
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' })", tick);
    await tick.click();
    const button = await waitFor("the drawing button in the insert bar", async () => {
      const b = (await driver.findElements(By.css('.toolbar [data-action="insert.drawing"]')))[0];
      return b && (await b.isDisplayed()) && b;
    }, 5000);
    await type(driver, Key.ESCAPE);
    await waitFor("Settings closed", async () => (await driver.findElements(By.css(".settings-panel"))).length === 0, 10000);
    // A paragraph of its own after the referring sentence.
    const line = await driver.executeScript(`
      const p = Array.from(document.querySelectorAll(${JSON.stringify(view + " > p")})).find((el) => el.textContent.startsWith("Ohm stated it first"));
      p.scrollIntoView({ block: "center" });
      return p;`);
    await line.click();
    await type(driver, Key.END, Key.ENTER);
    // The toolbar fits itself again, over some frames, when Settings close
    // and when the caret's place changes: a click aimed before it stands
    // still may land beside the button on a busy machine.
    await (await whenStill(driver, button)).click();
    await waitFor("the code panel to take the keys", () => driver.executeScript(`return document.activeElement?.classList.contains("figure-code-text")`), 5000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ said: await notices(driver), focused: await driver.executeScript(`return document.activeElement?.outerHTML.slice(0, 120)`), figures: (await drawn(driver)).figures })}`),
    );
    await type(driver, tikz);
    const waiting = await driver.executeScript(`return document.querySelector(${JSON.stringify(view + " .figure-code-status")})?.textContent`);
    assert.equal(waiting, "Ctrl+Enter to draw");
    await shot(app, "4c-drawing-code");
    await chord(driver, Key.CONTROL, Key.ENTER);
    const picture = await waitFor("the drawing drawn", async () => {
      const d = await drawn(driver);
      return d.figures[0]?.picture && !d.figures[0].blank && d.figures[0];
    }, 120000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ drawn: await drawn(driver), status: await driver.executeScript(`return document.querySelector(".figure-code-status")?.textContent`), said: await notices(driver) })}`),
    );
    assert.match(picture.picture, /^data:image\/svg\+xml/);
    // A press on the empty caption's "Add a caption" puts the caret there.
    const hint = await driver.executeScript(`
      const h = document.querySelector(${JSON.stringify(view + " .doc-figure .figure-caption-hint")});
      h.scrollIntoView({ block: "center" });
      const r = h.getBoundingClientRect();
      return { text: h.textContent, x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`);
    assert.equal(hint.text, "Add a caption");
    await driver.actions().move({ origin: Origin.VIEWPORT, x: hint.x, y: hint.y }).press().release().perform();
    await waitFor("the caption to take the keys", () => documentHasKeys(driver), 5000);
    await type(driver, figureCaption);
    const captioned = await waitFor("the figure's caption", async () => {
      const d = await drawn(driver);
      return d.figures[0]?.caption === figureCaption && d;
    }, 10000);
    assert.deepEqual(captioned.figures.map((f) => [f.label, f.caption]), [["Figure 1: ", figureCaption]]);
    await shot(app, "4d-drawing-captioned");
  });

  it("5. a click in the left margin beside the second paragraph puts the caret at its line's start", { timeout: 60000 }, async () => {
    const { driver } = app;
    const at = await driver.executeScript(`
      const v = document.querySelector(${JSON.stringify(view)});
      const p = v.querySelectorAll(":scope > p")[1];
      p.scrollIntoView({ block: "center" });
      const r = document.createRange();
      r.selectNodeContents(p);
      const line = r.getClientRects()[0];
      const sheet = v.closest(".page-frame")?.querySelector(".page-sheet") ?? v;
      const left = Math.max(sheet.getBoundingClientRect().left, v.getBoundingClientRect().left);
      return { text: p.textContent, x: Math.round((left + line.left) / 2), y: Math.round(line.top + line.height / 2), left: line.left, edge: left };`);
    assert.ok(at.x < at.left - 4 && at.x > at.edge, `the press at ${at.x} is in the margin left of the text at ${at.left}`);
    await driver.actions().move({ origin: Origin.VIEWPORT, x: at.x, y: at.y }).press().release().perform();
    const caret = () =>
      driver.executeScript(`
        const sel = getSelection();
        const node = sel.focusNode;
        const p = node && (node.nodeType === 1 ? node : node.parentElement).closest("p");
        if (!p) return null;
        const r = document.createRange();
        r.setStart(p, 0);
        r.setEnd(node, sel.focusOffset);
        return { text: p.textContent, before: r.toString(), collapsed: sel.isCollapsed };`);
    const got = await waitFor("the caret at the line's start", async () => {
      const c = await caret();
      return c && c.text === at.text && c.before === "" && c;
    }, 10000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await caret())}`));
    assert.equal(got.collapsed, true);
    await shot(app, "5-margin-click");
  });

  it("6. saved through the GTK save dialog, closed, and opened again through the GTK open dialog with its numbers, citation, footnote and underline", { timeout: 120000 }, async () => {
    const { driver } = app;
    const [pid] = programsOf(home);
    const saved = path.join(dir, "Article.tsrl");
    const before = await drawn(driver);
    // The launch file has its name already: the dialog is Save As's.
    await chord(driver, Key.CONTROL, Key.SHIFT, "s");
    await waitFor("the save dialog", async () => (await windowTitles(pid)).includes("Save"));
    await typeIntoDialog(pid, "Save", `${saved.replace(/\.tsrl$/, "")}\n`);
    await waitFor("the save", async () =>
      existsSync(saved) && (await driver.executeScript(`return document.querySelector(".document:not([hidden]) .document-head")?.textContent`)) === "Article.tsrl",
    );
    const stored = JSON.parse(readFileSync(saved, "utf8"));
    writeFileSync(path.join(output, "6-article.tsrl"), JSON.stringify(stored, null, 1));
    assert.ok(JSON.stringify(stored.doc).includes(sentence.replace(".", "")), "the sentence is in the saved file");
    await chord(driver, Key.CONTROL, "w");
    await waitFor("the tab closed", async () =>
      !(await driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab"), (t) => t.textContent)`)).some((t) => t.startsWith("Article")),
    );
    await chord(driver, Key.CONTROL, "o");
    await typeIntoDialog(pid, "Open", `${saved}\n`, { location: true });
    // The figure shows the stored picture as soon as the document is there: nothing is drawn again.
    const first = await waitFor("the file open again", async () => {
      if ((await driver.executeScript(`return document.querySelector(".document:not([hidden]) .document-head")?.textContent`)) !== "Article.tsrl") return null;
      const d = await drawn(driver);
      return d?.equations.length > 0 && d;
    });
    const storedFigure = stored.doc.content.find((b) => b.type === "figure");
    assert.deepEqual([storedFigure?.attrs.tikz, storedFigure?.attrs.drawnTikz], [tikz, tikz]);
    assert.deepEqual(first.figures, before.figures);
    const again = await waitFor("its numbers, citation and footnote", async () => {
      const d = await drawn(driver);
      return d?.equations[0]?.number === "(1)" && d.cites.length === 1 && d.notes.length === 1 && d;
    });
    assert.deepEqual(again, before);
    const marks = await waitFor("the underline of the misspelt word again", async () => {
      const u = await underlines(driver);
      return u.some((m) => m.text === "recieved") && u;
    }, 40000);
    assert.deepEqual(marks.find((m) => m.text === "recieved"), { classes: "writing-issue writing-spelling", text: "recieved", before: "The sample " });
    await shot(app, "6-opened-again");
  });

  it("7. the PDF through LaTeX from the palette: its text holds the numbers, the captions, the cells, the citation, the footnote and both languages", { timeout: 240000 }, async () => {
    const { driver } = app;
    const [pid] = programsOf(home);
    const pdf = path.join(dir, "Article.pdf");
    await driver.findElement(By.css(`${view} > p`)).click();
    await fromPalette(driver, "Export PDF through LaTeX", "file.exportTexPdf");
    await waitFor("the PDF save dialog", async () => (await windowTitles(pid)).includes("Save"));
    await typeIntoDialog(pid, "Save", `${pdf.replace(/\.pdf$/, "")}\n`);
    await waitFor("the PDF set by LaTeX", async () => (await notices(driver)).some((n) => n === "Saved Article.pdf, set by LaTeX" || n.startsWith("LaTeX could not set it")), 180000);
    const said = await notices(driver);
    assert.ok(said.includes("Saved Article.pdf, set by LaTeX"), JSON.stringify(said));
    // pdftotext marks direction with invisible controls; the words are what count.
    const text = (await runGroup("pdftotext", ["-layout", "-enc", "UTF-8", pdf, "-"], 60000)).replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");
    const flat = text.replace(/\s+/g, " ");
    writeFileSync(path.join(output, "7-pdf.txt"), text);
    copyFileSync(pdf, path.join(output, "7-article.pdf"));
    // The title as the document has it, with no date the document never showed.
    assert.match(flat, new RegExp(`^\\s*${title} 1 Method `));
    assert.match(flat, /V = IR\s*\(1\)|V\s*=\s*I\s*R\s*\(1\)/, "the equation with its number");
    assert.match(flat, new RegExp(`Table 1: ${tableCaption}`));
    // pdftotext drops the narrow space of "1 V".
    for (const row of cells) assert.match(text, new RegExp(row.map((c) => c.replace(".", "\\.").replace(" ", "\\s*")).join("\\s+")));
    assert.match(flat, /Ohm stated it first \[1\]\./, "the citation's number in the sentence");
    assert.match(flat, new RegExp(`${citeText}\\(1\\)${afterRef}`), "the equation's number in the referring sentence");
    assert.match(flat, new RegExp(`Figure 1: ${figureCaption}`));
    assert.match(flat, /\[1\] G(eorg|\.) Ohm/, "the same number beside the cited entry");
    assert.ok(!flat.includes("Kirch"), "the entry not cited is not listed");
    // The footnote's text at the page's foot, below the reference list, not in the sentence.
    assert.ok(flat.indexOf(footnote) > flat.indexOf("[1] G. Ohm"), "the footnote's text at the foot");
    assert.ok(flat.includes("recieved"), "the misspelt word as typed");
    assert.ok(flat.includes(hebrew), "the Hebrew words in logical order");
    await shot(app, "7-pdf-exported");
  });

  it("8. the page logged no error and offered no report card", { timeout: 30000 }, async () => {
    const { driver } = app;
    const state = await driver.executeScript(`return { errors: JSON.parse(localStorage.getItem("tessarel.errors") ?? "[]"), card: !!document.querySelector(".report-card") }`);
    assert.deepEqual(state, { errors: [], card: false });
  });
});
