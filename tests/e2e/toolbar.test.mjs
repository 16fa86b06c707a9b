// The toolbar on the page's root in Debian's Chromium, against the real
// native commands (the test build's loopback bridge): narrowing the window
// sheds whole groups into "More tools" in their order and widening brings
// them back, never more than 8 steps a resize; the buttons carry their
// palette ids; the drop-downs follow the menus' keyboard model; and the
// menus list their commands in order, each running its own id.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;

before(async () => {
  opened = await openBridgedPage("toolbar-page", { viewport: { width: 1700, height: 900 } });
  ({ origin, page } = opened);
});

after(async () => {
  await opened?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";

async function fresh(words = "Every convergent sequence is bounded") {
  await page.setViewportSize({ width: 1700, height: 900 });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${origin}/`);
  await page.waitForSelector(editor);
  await page.waitForSelector(".toolbar-row.tools");
  await page.click(editor);
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Delete");
  await page.keyboard.type(words);
  await page.waitForFunction(([sel, text]) => document.querySelector(`${sel} p`)?.textContent === text, [editor, words], { timeout: 5000 });
}

/// Frames until the tool row's shedding has rested for a while.
const settled = () =>
  page.evaluate(
    () =>
      new Promise((done) => {
        let last = document.querySelector(".toolbar-row.tools").dataset.shed;
        let quiet = 0;
        const look = () => {
          const now = document.querySelector(".toolbar-row.tools").dataset.shed;
          quiet = now === last ? quiet + 1 : 0;
          last = now;
          if (quiet >= 20) done(now ?? "");
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }),
  );

/// Records every step of the shedding (each new value of the row's
/// `data-shed`) from now on.
const watchSteps = () =>
  page.evaluate(() => {
    window.shedSteps = [];
    const row = document.querySelector(".toolbar-row.tools");
    new MutationObserver(() => window.shedSteps.push(row.dataset.shed)).observe(row, { attributes: true, attributeFilter: ["data-shed"] });
  });
const takeSteps = () => page.evaluate(() => window.shedSteps.splice(0));

/// Every bind step the window hands on from now on is recorded and kept
/// from any listener, so a menu row or a button can be tried without its
/// effect.
const catchSteps = () =>
  page.evaluate(() => {
    window.caughtSteps = [];
    window.realDispatch = window.dispatchEvent;
    window.dispatchEvent = (e) => {
      // The settings button opens Settings itself, grown out of its own rectangle.
      if (e.type === "tessarel-settings") {
        const b = document.querySelector('.toolbar [data-action="settings.open"]').getBoundingClientRect();
        const from = e.detail?.from;
        window.caughtSteps.push(from && from.left === b.left && from.top === b.top && from.width === b.width && from.height === b.height ? "settings.open" : "tessarel-settings");
        return true;
      }
      if (e.type !== "tessarel-bind-step") return window.realDispatch.call(window, e);
      window.caughtSteps.push([e.detail.name, ...e.detail.args].join(" "));
      e.detail.done = true;
      return true;
    };
  });
const releaseSteps = () =>
  page.evaluate(() => {
    window.dispatchEvent = window.realDispatch;
    return window.caughtSteps;
  });

const focused = () =>
  page.evaluate(() => {
    const a = document.activeElement;
    return a?.dataset.menu ? `trigger:${a.dataset.menu}` : a?.dataset.id ? `item:${a.closest("[data-menu-of]")?.dataset.menuOf}:${a.dataset.id}` : a?.className ?? "";
  });
const openMenu = () => page.evaluate(() => document.querySelector(".tb-dropdown-menu[data-menu-of]")?.dataset.menuOf ?? null);

describe("the toolbar on the page", { timeout: 120000 }, () => {
  it("sheds align first and marks last as the window narrows, and brings the last shed back first as it widens", async () => {
    await fresh();
    assert.equal(await settled(), "");
    await watchSteps();
    const order = [];
    for (let width = 1680; width >= 320; width -= 40) {
      await page.setViewportSize({ width, height: 900 });
      const shed = await settled();
      const steps = await takeSteps();
      assert.ok(steps.length <= 8, `at ${width}px: ${steps.length} steps: ${JSON.stringify(steps)}`);
      // The order groups are first shed in, counting the steps on the way
      // (a narrow group may come back at once when a wide one goes after it).
      for (const step of steps) for (const g of step.split(" ").filter(Boolean)) if (!order.includes(g)) order.push(g);
      const overflow = await page.$eval(".toolbar-row.tools", (r) => r.scrollWidth - r.clientWidth);
      assert.ok(overflow <= 1 || shed.split(" ").length === 8, `at ${width}px the row overflows by ${overflow}px with ${shed}`);
    }
    const shedOrder = ["align", "lists", "specialists", "export", "view", "insert", "size", "marks"];
    assert.equal(order[0], "align", JSON.stringify(order));
    assert.equal(order.at(-1), "marks", JSON.stringify(order));
    assert.deepEqual(order, shedOrder.filter((g) => order.includes(g)));
    // The shed groups are rows of "More tools".
    await page.click('[data-menu="tools"]');
    const rows = await page.$$eval(".tb-more-menu .tb-more-row", (r) => r.map((e) => e.dataset.shedGroup));
    assert.deepEqual(rows, shedOrder.filter((g) => order.includes(g)));
    await page.keyboard.press("Escape");

    // Widening at once to room for all: the last shed comes back first,
    // then each before it, within the 8 steps of one resize.
    assert.equal((await settled()).split(" ").length, 8);
    await takeSteps();
    await page.setViewportSize({ width: 1700, height: 900 });
    assert.equal(await settled(), "");
    const steps = await takeSteps();
    assert.ok(steps.length <= 8, JSON.stringify(steps));
    const back = [];
    let before = shedOrder;
    for (const step of steps) {
      const now = step.split(" ").filter(Boolean);
      back.push(...before.filter((g) => !now.includes(g)));
      before = now;
    }
    assert.deepEqual(back, [...shedOrder].reverse());

    // Widening step by step brings every group back, never more than 8 steps a resize.
    await page.setViewportSize({ width: 360, height: 900 });
    await settled();
    await takeSteps();
    for (let width = 400; width <= 1700; width += 40) {
      await page.setViewportSize({ width, height: 900 });
      await settled();
      assert.ok((await takeSteps()).length <= 8);
    }
    assert.equal(await settled(), "");
  });

  it("leaves out the character style group, from the row and from More tools, when its three buttons are unticked", async () => {
    await fresh();
    await page.evaluate(() => {
      localStorage.setItem("tessarel.bar.marks", JSON.stringify([{ id: "bold", shown: false }, { id: "italic", shown: false }, { id: "underline", shown: false }]));
      window.dispatchEvent(new CustomEvent("tessarel-insert-bar"));
    });
    await page.waitForSelector('.toolbar [data-group="marks"]', { state: "detached" });
    await page.setViewportSize({ width: 320, height: 900 });
    const shed = await settled();
    assert.ok(!shed.split(" ").includes("marks"), shed);
    await page.click('[data-menu="tools"]');
    assert.equal(await page.$('.tb-more-menu [data-shed-group="marks"]'), null);
    assert.ok(await page.$('.tb-more-menu [data-shed-group="size"]'));
    await page.keyboard.press("Escape");
  });

  it("carries the palette id of each command button in data-action, and B bolds the selection", async () => {
    await fresh();
    const actions = await page.$$eval(".toolbar [data-action]", (els) => els.map((e) => e.getAttribute("data-action")));
    for (const id of ["mark.bold", "mark.italic", "mark.underline", "align.left", "align.center", "align.right", "align.justify", "insert.table", "insert.image", "mark.highlight", "edit.find", "settings.open", "file.exportPdf"]) {
      assert.ok(actions.includes(id), `${id} in ${JSON.stringify(actions)}`);
    }
    assert.equal(await page.$eval(".tb-palette-field", (b) => b.textContent), "Search anythingCtrl+K");
    assert.equal(await page.$eval('.toolbar [data-action="mark.bold"]', (b) => b.title), "Bold (Ctrl+B)");
    assert.equal(await page.$eval('.toolbar [data-action="align.center"]', (b) => b.title), "Align center");
    // Every other button of the toolbar is a menu's trigger, the palette's
    // field, the light and dark switch or "More tools".
    const bare = await page.$$eval(".toolbar button:not([data-action]):not([data-menu])", (bs) => bs.map((b) => b.className));
    assert.deepEqual(bare.sort(), ["tb-palette-field", "tb-theme"], JSON.stringify(bare));
    // Each button hands its own id to the command table.
    await catchSteps();
    const buttons = await page.$$eval(".toolbar button[data-action]:not([data-menu])", (bs) => bs.filter((b) => b.getClientRects().length > 0).map((b) => b.getAttribute("data-action")));
    assert.ok(buttons.length >= 12, JSON.stringify(buttons));
    for (const id of buttons) await page.click(`.toolbar button[data-action="${id}"]:not([data-menu])`);
    assert.deepEqual(await releaseSteps(), buttons);
    await page.evaluate(() => localStorage.setItem("tessarel.bar.own", JSON.stringify(["case.upper", "no.such.command"])));
    await page.evaluate(() => window.dispatchEvent(new CustomEvent("tessarel-insert-bar")));
    await page.waitForSelector('.toolbar .tb-own[data-action="case.upper"]');
    assert.equal(await page.$('.toolbar [data-action="no.such.command"]'), null);
    assert.equal(await page.$eval('.tb-own[data-action="case.upper"]', (b) => b.textContent), "Uppercase");

    await page.dblclick(`${editor} p`, { position: { x: 20, y: 8 } });
    const word = await page.evaluate(() => String(getSelection()));
    assert.equal(word, "Every");
    await page.click('.toolbar [data-action="mark.bold"]');
    await page.waitForFunction((sel) => document.querySelector(`${sel} p strong`)?.textContent === "Every", editor, { timeout: 5000 });
    assert.equal(await page.$eval('.toolbar [data-action="mark.bold"]', (b) => b.getAttribute("aria-pressed")), "true");
    // The highlight button marks the selection, and is lit on it.
    await page.click('.toolbar [data-action="mark.highlight"]');
    await page.waitForFunction((sel) => document.querySelector(`${sel} p mark.tessarel-mark`)?.textContent === "Every", editor, { timeout: 5000 });
    assert.equal(await page.$eval('.toolbar [data-action="mark.highlight"]', (b) => b.getAttribute("aria-pressed")), "true");
    await page.click('.tb-own[data-action="case.upper"]');
    await page.waitForFunction((sel) => document.querySelector(`${sel} p`)?.textContent.startsWith("EVERY convergent"), editor, { timeout: 5000 });

    // An alignment button sets the paragraph's alignment and is lit; a
    // second click puts it back to the document's.
    const align = () => page.$eval(`${editor} p`, (p) => getComputedStyle(p).textAlign);
    const lit = () => page.$$eval('.toolbar [data-action^="align."]', (bs) => bs.filter((b) => b.getAttribute("aria-pressed") === "true").map((b) => b.dataset.action));
    await page.click('.toolbar [data-action="align.center"]');
    await page.waitForFunction((sel) => getComputedStyle(document.querySelector(`${sel} p`)).textAlign === "center", editor, { timeout: 5000 });
    assert.deepEqual(await lit(), ["align.center"]);
    await page.click('.toolbar [data-action="align.center"]');
    await page.waitForFunction((sel) => getComputedStyle(document.querySelector(`${sel} p`)).textAlign !== "center", editor, { timeout: 5000 })
      .catch(async (e) => assert.fail(`${e.message}: ${await align()}, ${JSON.stringify(await lit())}`));
    assert.ok(!(await lit()).includes("align.center"));
  });

  it("follows the menus' keyboard model", async () => {
    await fresh();
    const cases = [
      // [what, from trigger, keys, focus afterwards, menu open afterwards]
      ["ArrowDown opens on the first item", "edit", ["ArrowDown"], "item:edit:edit.find", "edit"],
      ["Enter opens on the chosen item", "view", ["Enter"], "item:view:view.notes.auto", "view"],
      ["End and Home", "edit", ["ArrowDown", "End", "Home"], "item:edit:edit.find", "edit"],
      ["End goes to the last", "edit", ["ArrowDown", "End"], "item:edit:nav.bookmark.set", "edit"],
      ["a letter jumps to the next item it starts", "edit", ["ArrowDown", "u"], "item:edit:case.upper", "edit"],
      ["the same letter again goes on", "edit", ["ArrowDown", "c", "c"], "item:edit:case.capitalize", "edit"],
      ["ArrowDown at the end cycles to the first", "edit", ["ArrowDown", "End", "ArrowDown"], "item:edit:edit.find", "edit"],
      ["ArrowRight opens the next menu of the row", "edit", ["ArrowDown", "ArrowRight"], "item:view:view.notes.auto", "view"],
      ["ArrowLeft opens the one before", "edit", ["ArrowDown", "ArrowLeft"], "item:file:file.new", "file"],
      ["ArrowLeft from the first menu goes round to the last", "file", ["ArrowDown", "ArrowLeft"], "item:document:" , "document"],
      ["Shift+Tab at the first returns to the trigger", "edit", ["ArrowDown", "Shift+Tab"], "trigger:edit", null],
      ["Tab cycles forward", "edit", ["ArrowDown", "Tab"], "item:edit:edit.copyLatex", "edit"],
      ["Escape closes and gives the trigger the focus", "edit", ["ArrowDown", "ArrowDown", "Escape"], "trigger:edit", null],
    ];
    for (const [what, trigger, keys, focus, menu] of cases) {
      await page.focus(`.toolbar [data-menu="${trigger}"]`);
      for (const key of keys) await page.keyboard.press(key);
      const at = await focused();
      if (focus.endsWith(":")) assert.ok(at.startsWith(focus), `${what}: ${at}`);
      else assert.equal(at, focus, what);
      assert.equal(await openMenu(), menu, what);
      if (menu) {
        await page.keyboard.press("Escape");
        assert.equal(await openMenu(), null, `${what}: Escape closes`);
      }
    }
    // A press outside closes it.
    await page.click('.toolbar [data-menu="file"]');
    assert.equal(await openMenu(), "file");
    await page.click(`${editor} p`);
    assert.equal(await openMenu(), null);
  });

  it("lists the menus' commands in their order, each running its own id", async () => {
    await fresh();
    const expected = {
      file: ["file.new", "file.template", "file.open", "panel.recent", "file.newNotebook", "file.openNotebook", "file.save", "file.saveAs", "file.rename", "file.saveTemplate", "file.keepInAccount", "file.sendCopy", "file.exportTex", "file.exportTexPdf", "file.exportPdf"],
      edit: ["edit.find", "edit.copyLatex", "case.capitalize", "case.upper", "case.lower", "case.invert", "cite.kind", "outline.promote", "outline.demote", "nav.bookmark.set"],
      view: ["view.zoomIn", "view.zoomOut", "view.zoomReset", "view.fitWidth", "view.fitPage", "view.fullscreen", "view.notices", "view.free", "view.split", "view.notes.auto", "view.notes.right", "view.notes.left", "panel.outline", "panel.versions", "panel.writing", "panel.recent"],
    };
    const words = {
      file: ["New", "New from template…", "Open…", "Open recent…", "New notebook…", "Open a notebook…", "Save", "Save As…", "Rename…", "Save as template…", "Keep a copy in the cloud", "Send a copy…", "Export LaTeX…", "Export PDF through LaTeX…", "Export PDF…"],
      edit: ["Find and replace", "Copy as LaTeX", "Capitalize", "Uppercase", "Lowercase", "Invert case", "Citation in the sentence", "Promote section", "Demote section", "Put a bookmark here"],
    };
    for (const [menu, ids] of Object.entries(expected)) {
      await page.click(`.toolbar [data-menu="${menu}"]`);
      const items = await page.$$eval(`.tb-dropdown-menu[data-menu-of="${menu}"] .tb-dropdown-item`, (els) =>
        els.map((e) => ({ id: e.dataset.id, label: e.querySelector(".tb-item-label").textContent, disabled: e.disabled })),
      );
      // With one document open there is nothing to split the view with.
      assert.deepEqual(items.filter((i) => i.disabled).map((i) => i.id), menu === "view" ? ["view.split"] : [], menu);
      assert.deepEqual(items.map((i) => i.id), ids, menu);
      if (words[menu]) assert.deepEqual(items.map((i) => i.label), words[menu], menu);
      await page.keyboard.press("Escape");
      // Each row that can be chosen hands its own id to the command table.
      const enabled = items.filter((i) => !i.disabled).map((i) => i.id);
      await catchSteps();
      for (const id of enabled) {
        await page.click(`.toolbar [data-menu="${menu}"]`);
        await page.click(`.tb-dropdown-menu[data-menu-of="${menu}"] [data-id="${id}"]`);
      }
      assert.deepEqual(await releaseSteps(), enabled, menu);
    }
    // Keys come from the registry.
    await page.click('.toolbar [data-menu="file"]');
    assert.equal(await page.$eval('[data-id="file.saveAs"] .ui-menu-keys', (k) => k.textContent), "Ctrl+Shift+S");
    await page.keyboard.press("Escape");
    // The Document menu is generated from the registry's document commands.
    await page.click('.toolbar [data-menu="document"]');
    const docIds = await page.$$eval('.tb-dropdown-menu[data-menu-of="document"] .tb-dropdown-item', (els) => els.map((e) => e.dataset.id));
    for (const id of ["doc.landscape", "doc.twosided", "doc.pagenumbers", "insert.macros", "doc.readOnly", "settings.open"]) assert.ok(docIds.includes(id), id);
    assert.ok(docIds.indexOf("doc.landscape") < docIds.indexOf("doc.pagenumbers"));
    await page.keyboard.press("Escape");
  });

  it("puts delimiters round the formula's selection and makes and grows a matrix from the formula tools", async () => {
    await fresh("so ");
    await page.keyboard.press("End");
    await page.keyboard.press("Control+m");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.type("x+y");
    const tex = () => page.$eval(`${editor} [role=math]`, (m) => m.getAttribute("aria-label"));
    await page.waitForFunction((sel) => document.querySelector(`${sel} [role=math]`)?.getAttribute("aria-label") === "x+y", editor, { timeout: 5000 });
    await page.keyboard.press("Control+a");
    await page.click('.toolbar [data-menu="delims"]');
    const delims = '.tb-dropdown-menu[data-menu-of="delims"]';
    await page.click(`${delims} .delimiter-size:text-is("Big")`);
    await page.click(`${delims} .delimiter-pair:text-is("[ ]")`);
    assert.equal(await openMenu(), null);
    await page.waitForFunction((sel) => document.querySelector(`${sel} [role=math]`)?.getAttribute("aria-label") === "\\Bigl[x+y\\Bigr]", editor, { timeout: 5000 })
      .catch(async (e) => assert.fail(`${e.message}: ${await tex()}`));

    // Grid: its rows in order, a matrix of a picked size and kind, then a row more.
    // The caret stands after the delimiters, still in the formula.
    assert.ok(await page.evaluate(() => document.activeElement?.classList.contains("math-core-input")));
    await page.click('.toolbar [data-menu="mathGrid"]');
    const grid = '.tb-dropdown-menu[data-menu-of="mathGrid"]';
    assert.deepEqual(
      await page.$$eval(`${grid} .tb-dropdown-item`, (els) => els.map((e) => e.dataset.id.replace("tabular-feature ", ""))),
      ["append-row", "add-row-before", "delete-row", "append-column", "add-column-before", "delete-column", "add-hline-above", "add-hline-below", "add-vline-left", "add-vline-right", "align-left", "align-center", "align-right", "copy-row", "copy-column"],
    );
    await page.click(`${grid} .matrix-picker-kind[title="bmatrix"]`);
    await page.hover(`${grid} .size-grid-square[data-size="2x3"]`);
    assert.equal(await page.$eval(`${grid} .size-grid-label`, (l) => l.textContent), "2 × 3");
    await page.click(`${grid} .size-grid-square[data-size="2x3"]`);
    const cell = "\\placeholder{}";
    const matrix = (rows) => `\\begin{bmatrix}${Array(rows).fill([cell, cell, cell].join(" & ")).join("\\\\")}\\end{bmatrix}`;
    await page.waitForFunction(([sel, want]) => document.querySelector(`${sel} [role=math]`)?.getAttribute("aria-label").endsWith(want), [editor, matrix(2)], { timeout: 5000 })
      .catch(async (e) => assert.fail(`${e.message}: ${await tex()}`));
    await page.click('.toolbar [data-menu="mathGrid"]');
    await page.click(`${grid} [data-id="tabular-feature append-row"]`);
    await page.waitForFunction((sel) => (document.querySelector(`${sel} [role=math]`)?.getAttribute("aria-label").match(/\\\\/g) ?? []).length === 2, editor, { timeout: 5000 })
      .catch(async (e) => assert.fail(`${e.message}: ${await tex()}`));
    assert.ok((await tex()).startsWith("\\Bigl[x+y\\Bigr]"), await tex());
  });

  it("puts in a table of the size dragged on its grid, or sized by the arrows and Enter, and shows the table's own buttons while the caret is in one", async () => {
    await fresh();
    const table = '.tb-dropdown-menu[data-menu-of="table"]';
    const square = (size) => `${table} .size-grid-square[data-size="${size}"]`;
    const shape = () => page.$$eval(`${editor} table tr`, (rows) => rows.map((r) => r.querySelectorAll("td, th").length));
    await page.click('.toolbar [data-menu="table"]');
    assert.equal(await page.$eval(`${table} .size-grid-label`, (l) => l.textContent), "Drag to size");
    // A press dragged across the grid picks where it is let go; the grid
    // grows ahead of the pointer.
    const at = async (size) => {
      const box = await page.$eval(square(size), (s) => { const r = s.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
      await page.mouse.move(box[0], box[1], { steps: 3 });
    };
    await at("1x1");
    await page.mouse.down();
    await at("3x3");
    await at("3x4");
    await at("3x5");
    assert.equal(await page.$eval(`${table} .size-grid-label`, (l) => l.textContent), "3 × 5 table");
    await page.mouse.up();
    await page.waitForSelector(table, { state: "detached" });
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} table tr`).length === 3, editor, { timeout: 5000 });
    assert.deepEqual(await shape(), [5, 5, 5]);

    // With the caret in the table, the table's own buttons stand in the
    // insert group: its caption, and its rows and columns.
    await page.waitForSelector('.toolbar [data-action="table.caption"]', { timeout: 5000 });
    await page.click('.toolbar [data-action="table.caption"]');
    await page.waitForSelector(`${editor} .doc-table-float .doc-caption-body`, { timeout: 5000 });
    await page.click(`${editor} table td`);
    await page.click('.toolbar [data-menu="tableNew"]');
    const rows = await page.$$eval('.tb-dropdown-menu[data-menu-of="tableNew"] .tb-dropdown-item', (els) => els.map((e) => e.dataset.id));
    assert.ok(rows.includes("table.rowBelow") && !rows.includes("table.caption"), rows.join(" "));
    await page.click('.tb-dropdown-menu[data-menu-of="tableNew"] [data-id="table.rowBelow"]');
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} table tr`).length === 4, editor, { timeout: 5000 });
    // Out of the table they go.
    await page.click(`${editor} p`);
    await page.waitForSelector('.toolbar [data-action="table.caption"]', { state: "detached", timeout: 5000 });
    assert.equal(await page.$('.toolbar [data-menu="tableNew"]'), null);

    // From the keyboard alone: the trigger opens on the grid, 1 × 1 marked.
    await page.click(`${editor} p`);
    await page.keyboard.press("End");
    await page.focus('.toolbar [data-menu="table"]');
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction((sel) => document.activeElement?.matches(`${sel} .size-grid`), table, { timeout: 5000 });
    for (const key of ["ArrowDown", "ArrowRight"]) await page.keyboard.press(key);
    assert.equal(await page.$eval(`${table} .size-grid-label`, (l) => l.textContent), "2 × 2 table");
    await page.keyboard.press("Enter");
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} table`).length === 2, editor, { timeout: 5000 });
    assert.deepEqual(await page.$$eval(`${editor} table`, (ts) => ts.map((t) => [...t.querySelectorAll("tr")].map((r) => r.querySelectorAll("td, th").length)).sort()), [[2, 2], [5, 5, 5, 5]]);
  });

  it("sets the size and the colour of the selection from the size box and the format menu", async () => {
    await fresh();
    await page.dblclick(`${editor} p`, { position: { x: 20, y: 8 } });
    assert.equal(await page.evaluate(() => String(getSelection())), "Every");
    const marked = (sel) => page.waitForFunction(([e, s]) => document.querySelector(`${e} p ${s}`)?.textContent === "Every", [editor, sel], { timeout: 5000 });
    const fmt = '.tb-dropdown-menu[data-menu-of="format"]';
    await page.click('.toolbar [data-menu="format"]');
    const rows = await page.$$eval(`${fmt} > *`, (els) => els.map((e) => e.dataset.id ?? (e.dataset.slot ? `[${e.dataset.slot}]` : `# ${e.textContent}`)));
    const fixed = ["indent.in", "indent.out", "# Size (pt)", "[sizes]", "# Family", "# Color", "[colors]", "mark.noun", "mark.strike", "format.clear"];
    assert.deepEqual(rows.filter((r) => fixed.includes(r)), fixed, JSON.stringify(rows));
    assert.ok(rows.indexOf("mark.family.roman") > rows.indexOf("# Family") && rows.indexOf("mark.family.roman") < rows.indexOf("# Color"), JSON.stringify(rows));
    assert.deepEqual(await page.$$eval(`${fmt} .tb-size-chip`, (cs) => cs.map((c) => c.title)), ["Tiny", "Script", "Footnote", "Small", "Normal", "Large", "Larger", "Largest", "Huge", "Giant"]);
    assert.deepEqual(
      await page.$$eval(`${fmt} .tb-swatch`, (cs) => cs.map((c) => c.title)),
      ["No color — the document's own", "Red", "Orange", "Brown", "Olive", "Green", "Teal", "Cyan", "Blue", "Violet", "Purple", "Magenta", "Pink", "Gray", "Black", "A color of your own"],
    );
    await page.click(`${fmt} .tb-swatch[title="Red"]`);
    assert.equal(await openMenu(), null);
    await marked('span[data-color="red"]');
    await page.click('.toolbar [data-menu="format"]');
    assert.equal(await page.$eval(`${fmt} .tb-swatch.on`, (c) => c.title), "Red");
    // In the grid of swatches the arrows up and down go to the nearest swatch
    // of the row above or below.
    await page.focus(`${fmt} .tb-swatch[title="Red"]`);
    const titles = [];
    for (const key of ["ArrowDown", "ArrowDown", "ArrowUp", "ArrowUp"]) {
      await page.keyboard.press(key);
      titles.push(await page.evaluate(() => document.activeElement?.title));
    }
    assert.deepEqual(titles, ["Teal", "Magenta", "Teal", "Red"]);
    const large = await page.$eval(`${fmt} .tb-size-chip[title="Large"]`, (c) => c.textContent);
    await page.click(`${fmt} .tb-size-chip[title="Large"]`);
    await marked('span[data-size="large"]');
    // The box shows the size at the selection in points, takes a decimal
    // comma, refuses a size out of range, and steps with the arrows.
    const box = ".toolbar .tb-size-field";
    await page.waitForFunction(([b, v]) => document.querySelector(b).value === v, [box, large], { timeout: 5000 });
    await page.click(box, { clickCount: 3 });
    await page.keyboard.type("13,5");
    await page.keyboard.press("Enter");
    await marked('span[data-size="13.5pt"]');
    await page.waitForFunction((b) => document.querySelector(b).value === "13.5", box, { timeout: 5000 });
    await page.click(box, { clickCount: 3 });
    await page.keyboard.type("200");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => [...document.querySelectorAll(".notice-text")].some((n) => n.textContent === "A size is from 4 to 96 points."), null, { timeout: 5000 });
    assert.equal(await page.$eval(box, (b) => b.value), "13.5");
    await page.keyboard.press("ArrowUp");
    await marked('span[data-size="large"]');
    // A colour of one's own, once the picker's choice is made.
    await page.click('.toolbar [data-menu="format"]');
    await page.$eval(`${fmt} .tb-own-colour`, (input) => {
      input.value = "#1a2b3c";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.notEqual(await openMenu(), null, "passing over a colour in the picker applies nothing yet");
    await page.$eval(`${fmt} .tb-own-colour`, (input) => input.dispatchEvent(new Event("change", { bubbles: true })));
    await marked('span[data-color="#1a2b3c"]');
    await page.click('.toolbar [data-menu="format"]');
    assert.equal(await page.$eval(`${fmt} .tb-swatch.on`, (c) => c.title), "A color of your own");
    // No colour takes the colour away again.
    await page.click(`${fmt} .tb-swatch.none`);
    await page.waitForFunction((e) => !document.querySelector(`${e} p span[data-color]`), editor, { timeout: 5000 });
    assert.equal(await page.$eval(`${editor} p`, (p) => p.textContent), "Every convergent sequence is bounded");
  });

  it("chooses the colours and the pages of the export from the Export PDF menu, and remembers the pages", async () => {
    await fresh();
    const menu = '.tb-dropdown-menu[data-menu-of="export"]';
    const field = `${menu} .tb-export-pages-field`;
    await page.click('.toolbar [data-menu="export"]');
    const colour = `${menu} [data-id="file.exportColour"]`;
    assert.equal(await page.$eval(colour, (b) => b.getAttribute("aria-checked")), "false");
    await page.click(colour);
    assert.equal(await page.evaluate(() => localStorage.getItem("tessarel.exportInColour")), "on");
    assert.equal(await page.$eval(colour, (b) => b.getAttribute("aria-checked")), "true");
    // A selection that cannot be kept says why and blocks the export, Enter too.
    await page.fill(field, "3-1");
    assert.equal(await page.$eval(`${menu} .tb-export-problem`, (p) => p.textContent), "“3-1” runs backwards.");
    assert.equal(await page.$eval(`${menu} .tb-export-go`, (b) => b.disabled), true);
    await catchSteps();
    await page.keyboard.press("Enter");
    assert.equal(await openMenu(), "export");
    await page.fill(field, "1");
    assert.equal(await page.$(`${menu} .tb-export-problem`), null);
    assert.equal(await page.$eval(`${menu} .tb-export-go`, (b) => b.disabled), false);
    await page.keyboard.press("Enter");
    assert.deepEqual(await releaseSteps(), ["file.exportPdf"]);
    assert.equal(await openMenu(), null);
    // The pages are kept for the document: the menu shows them again.
    await page.click('.toolbar [data-menu="export"]');
    assert.equal(await page.$eval(field, (f) => f.value), "1");
    await page.click(colour);
    assert.equal(await page.evaluate(() => localStorage.getItem("tessarel.exportInColour")), null);
    await page.keyboard.press("Escape");
    assert.equal(await openMenu(), null);
  });

  it("opens the named menu for the command table's menu call", async () => {
    await fresh();
    const answered = await page.evaluate(() => {
      const detail = { name: "menu", args: ["view"], done: false, why: "" };
      window.dispatchEvent(new CustomEvent("tessarel-bind-step", { detail }));
      return detail;
    });
    assert.equal(answered.done, true);
    await page.waitForSelector('.tb-dropdown-menu[data-menu-of="view"]');
    assert.equal(await focused(), "item:view:view.notes.auto");
    await page.keyboard.press("Escape");
  });
});
