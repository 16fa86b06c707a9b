// Text beside floats and moving blocks by their grips, in Debian's Chromium
// with real layout and the real mouse: a float the document allows stands
// at its side with the paragraphs running beside it, one it refuses is
// drawn alone and says why; a block's grip stands on the right side,
// selects it, and carries it between blocks (never inside a paragraph),
// with a drop line midway between the blocks; Escape and a drop on its own
// place change nothing.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";
import { pngBytes } from "./png.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("blocks-page", { timeout: 20000 });
  ({ origin, page } = site);
});

after(async () => {
  await site?.close();
});

const wide = pngBytes(200, 100, (x, y) => (x < 100 && y < 50 ? [200, 30, 30] : [230, 230, 230]));
const src = "data:image/png;base64," + wide.toString("base64");
const text = (t) => ({ type: "text", text: t });
const para = (t, attrs = {}) => ({ type: "paragraph", attrs, content: t ? [text(t)] : [] });
const heading = (t) => ({ type: "heading", attrs: { level: 2 }, content: [text(t)] });
const figure = (attrs = {}) => ({ type: "figure", attrs: { src, width: 40, ...attrs }, content: [{ type: "caption", content: [] }] });
const long = (word, n) => Array.from({ length: n }, (_, i) => `${word}${i}`).join(" ");

async function load(content, settings = {}) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.blocksTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => window.blocksTest.zoom.panes.setLevel(1));
  await page.evaluate(([c, s]) => window.blocksTest.load(c, s), [content, settings]);
  await page.waitForFunction(() => Array.from(document.querySelectorAll(".page img")).every((i) => i.complete && i.naturalWidth > 0));
  await page.evaluate(() => window.blocksTest.settled(5000));
}

const box = (i) => page.evaluate((n) => window.blocksTest.dom(n).getBoundingClientRect().toJSON(), i);
const types = () => page.evaluate(() => window.blocksTest.content().map((b) => b.type));
const grip = () =>
  page.evaluate(() => {
    const g = document.querySelector(".block-grip");
    return g && !g.hidden ? g.getBoundingClientRect().toJSON() : null;
  });

/// Moves the mouse over block `i` and answers the grip's box once it shows.
async function hover(i) {
  const b = await box(i);
  await page.mouse.move(b.x + b.width / 2, b.y + Math.min(b.height / 2, 20), { steps: 2 });
  await page.waitForFunction(() => {
    const g = document.querySelector(".block-grip");
    return g && !g.hidden;
  });
  return grip();
}

/// Presses block `i`'s grip, starts carrying, and moves the held mouse to
/// the point `target()` gives once carrying has begun (the selected block
/// may be drawn otherwise than before the press).
async function carry(i, target) {
  const g = await hover(i);
  const gx = g.x + g.width / 2;
  const gy = g.y + g.height / 2;
  await page.mouse.move(gx, gy, { steps: 2 });
  await page.mouse.down();
  await page.mouse.move(gx + 3, gy + 6, { steps: 2 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const { x, y } = await target();
  await page.mouse.move(x, y, { steps: 6 });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

describe("text beside a float", () => {
  it("a float the document allows stands at its side, with its paragraphs beside it", async () => {
    await load([figure({ wrap: "r" }), para(long("beside", 30)), para(long("after", 60))]);
    const drawn = await page.evaluate(() => {
      const fig = window.blocksTest.dom(0);
      const p = window.blocksTest.dom(1);
      const range = document.createRange();
      range.selectNodeContents(p);
      const lines = Array.from(range.getClientRects()).map((r) => r.toJSON());
      const column = window.blocksTest.ops.view.dom;
      const cs = getComputedStyle(column);
      const inner = column.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
      return {
        float: getComputedStyle(fig).float,
        classes: [...fig.classList],
        clearBefore: (() => {
          // Past the pages' own widgets, the nearest element before it.
          let el = fig.previousElementSibling;
          while (el && el.classList.contains("ProseMirror-widget") && !el.classList.contains("wrap-clear")) el = el.previousElementSibling;
          return el?.classList.contains("wrap-clear") ?? false;
        })(),
        wrapping: p.classList.contains("wrapping"),
        fig: fig.getBoundingClientRect().toJSON(),
        lines,
        share: fig.getBoundingClientRect().width / (inner * (column.getBoundingClientRect().width / column.offsetWidth)),
      };
    });
    assert.equal(drawn.float, "right");
    assert.ok(!drawn.classes.includes("wrap-alone"), drawn.classes.join(" "));
    assert.ok(drawn.clearBefore, "a clearing widget stands before the float");
    assert.ok(drawn.wrapping, "the paragraph after it runs beside it");
    assert.ok(Math.abs(drawn.share - 0.4) < 0.02, `the float takes its share of the column: ${drawn.share}`);
    // The paragraph's first line stands beside the figure, left of it.
    const first = drawn.lines[0];
    assert.ok(first.top < drawn.fig.bottom && first.bottom > drawn.fig.top, "the first line is level with the figure");
    assert.ok(first.right <= drawn.fig.left + 1, `the line ends before the figure: ${first.right} > ${drawn.fig.left}`);
  });

  it("a table float stands at its side at the share its columns and width give", async () => {
    const cell = (t) => ({ type: "table_cell", content: [para(t)] });
    const tableFloat = {
      type: "table_float",
      attrs: { wrap: "l", wrapWidth: 30 },
      content: [{ type: "caption", content: [text("Results")] }, { type: "table", content: [{ type: "table_row", content: [cell("one"), cell("two")] }] }],
    };
    await load([tableFloat, para(long("beside", 40))]);
    const drawn = await page.evaluate(() => {
      const float = window.blocksTest.dom(0);
      const column = window.blocksTest.ops.view.dom;
      const cs = getComputedStyle(column);
      const zoom = column.getBoundingClientRect().width / column.offsetWidth;
      const inner = (column.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)) * zoom;
      return { float: getComputedStyle(float).float, share: float.getBoundingClientRect().width / inner, wrapping: window.blocksTest.dom(1).classList.contains("wrapping") };
    });
    assert.equal(drawn.float, "left");
    assert.ok(Math.abs(drawn.share - 0.3) < 0.02, `share ${drawn.share}`);
    assert.ok(drawn.wrapping);
  });

  it("a float the document refuses is drawn alone and says why", async () => {
    await load([figure({ wrap: "l" }), heading("Next"), para(long("text", 30))]);
    const drawn = await page.evaluate(() => {
      const fig = window.blocksTest.dom(0);
      return { float: getComputedStyle(fig).float, classes: [...fig.classList], title: fig.title, next: window.blocksTest.dom(2).classList.contains("wrapping") };
    });
    assert.equal(drawn.float, "none");
    assert.ok(drawn.classes.includes("wrap-alone"));
    assert.equal(drawn.title, "Text runs beside it only when a paragraph follows it.");
    assert.equal(drawn.next, false);
  });
});

describe("moving blocks by their grips", () => {
  const doc = () => [para(long("first", 40)), para(long("second", 20)), figure(), para(long("third", 20)), para(long("last", 10))];

  const cases = [
    {
      name: "a figure dragged to the middle of the first paragraph lands before or after it, never inside",
      content: doc,
      run: async () => {
        await carry(2, async () => {
          const b = await box(0);
          return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
        });
        await page.mouse.up();
      },
      check: async (was) => {
        const now = await page.evaluate(() => window.blocksTest.content());
        const at = now.findIndex((b) => b.type === "figure");
        assert.ok(at === 0 || at === 1, `the figure is block ${at}`);
        assert.deepEqual(now.filter((b) => b.type !== "figure"), was.filter((b) => b.type !== "figure"), "no paragraph was split or changed");
        assert.deepEqual(await page.evaluate(() => window.blocksTest.selection().node), "figure");
        assert.equal(await page.evaluate(() => window.blocksTest.undoDepth()), 1);
      },
    },
    {
      name: "dropping it where it was changes nothing and adds no undo step",
      content: doc,
      run: async () => {
        await carry(2, async () => {
          const b = await box(2);
          return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
        });
        await page.mouse.up();
      },
      check: async (was) => {
        assert.deepEqual(await page.evaluate(() => window.blocksTest.content()), was);
        assert.equal(await page.evaluate(() => window.blocksTest.undoDepth()), 0);
      },
    },
    {
      name: "Escape while carrying leaves the document unchanged and the block selected",
      content: doc,
      run: async () => {
        await carry(2, async () => {
          const b = await box(4);
          return { x: b.x + b.width / 2, y: b.bottom - 2 };
        });
        assert.ok(await page.evaluate(() => document.documentElement.classList.contains("carrying-block")), "carrying");
        await page.keyboard.press("Escape");
        await page.mouse.up();
      },
      check: async (was) => {
        assert.deepEqual(await page.evaluate(() => window.blocksTest.content()), was);
        assert.equal(await page.evaluate(() => window.blocksTest.undoDepth()), 0);
        assert.deepEqual(await page.evaluate(() => window.blocksTest.selection()), { node: "figure", from: await page.evaluate(() => window.blocksTest.pos(2)), to: await page.evaluate(() => window.blocksTest.pos(3)) });
        assert.equal(await page.evaluate(() => !!document.querySelector(".block-ghost, .being-carried")), false);
      },
    },
    {
      name: "the drop line stands midway between the two blocks",
      content: doc,
      run: async () => {
        await carry(2, async () => {
          const b = await box(4);
          return { x: b.x + b.width / 2, y: b.y + 3 };
        });
        const [third, last, line] = await page.evaluate(() => [
          window.blocksTest.dom(3).getBoundingClientRect().toJSON(),
          window.blocksTest.dom(4).getBoundingClientRect().toJSON(),
          document.querySelector(".block-drop-line:not([hidden])")?.getBoundingClientRect().toJSON() ?? null,
        ]);
        assert.ok(line, "a drop line is drawn");
        const mid = (third.bottom + last.top) / 2;
        assert.ok(Math.abs(line.y + line.height / 2 - mid) <= 1, `the line's middle ${line.y + line.height / 2} is midway, ${mid}`);
        assert.equal(line.height, 2);
        await page.mouse.up();
      },
      check: async () => {
        assert.deepEqual(await types(), ["paragraph", "paragraph", "paragraph", "figure", "paragraph"]);
      },
    },
    {
      name: "below the last block the landing is the document's end",
      content: doc,
      run: async () => {
        await carry(2, async () => {
          const b = await box(4);
          return { x: b.x + b.width / 2, y: b.bottom + 30 };
        });
        await page.mouse.up();
      },
      check: async () => {
        assert.deepEqual(await types(), ["paragraph", "paragraph", "paragraph", "paragraph", "figure"]);
        assert.equal(await page.evaluate(() => window.blocksTest.undoDepth()), 1);
      },
    },
  ];

  for (const c of cases) {
    it(c.name, async () => {
      await load(c.content());
      const was = await page.evaluate(() => window.blocksTest.content());
      try {
        await c.run();
      } finally {
        // A failed case leaves no button held for the next.
        await page.mouse.up().catch(() => {});
      }
      await c.check(was);
    });
  }

  it("the grip stands on the start side, on a wrapped figure's side, and hides on a key press", async () => {
    const sides = [
      { name: "left to right", content: [para(long("text", 10)), figure(), para(long("text", 10))], settings: {}, at: 1, side: "left" },
      {
        name: "right to left",
        content: [para("שלום עולם ".repeat(10), { dir: "rtl" }), figure(), para("שלום עולם ".repeat(10), { dir: "rtl" })],
        settings: { docLanguage: "he" },
        at: 1,
        side: "right",
      },
      { name: "floated right", content: [figure({ wrap: "r" }), para(long("beside", 40))], settings: {}, at: 0, side: "right" },
      { name: "floated left", content: [figure({ wrap: "l" }), para(long("beside", 40))], settings: {}, at: 0, side: "left" },
    ];
    for (const s of sides) {
      await load(s.content, s.settings);
      const g = await hover(s.at);
      const b = await box(s.at);
      if (s.side === "left") assert.ok(g.right <= b.left, `${s.name}: the grip ${g.right} stands left of ${b.left}`);
      else assert.ok(g.left >= b.right, `${s.name}: the grip ${g.left} stands right of ${b.right}`);
      assert.ok(Math.abs(g.top - (b.top + 2)) <= 1, `${s.name}: the grip's top follows the block's`);
    }
    await page.keyboard.press("Shift");
    assert.equal(await grip(), null, "a key press hides the grip");
  });

  // Whether any block of the page was given `block-gliding` while the
  // figure was carried to the end, seen by an observer set up before.
  for (const motion of ["no-preference", "reduce"]) {
    it(`the blocks that moved glide, unless reduced motion is asked for (${motion})`, async () => {
      await page.emulateMedia({ reducedMotion: motion });
      try {
        await load(doc());
        await page.evaluate(() => {
          window.glided = [];
          new MutationObserver((list) => {
            for (const m of list) if (m.target.classList?.contains("block-gliding")) window.glided.push(m.target.tagName);
          }).observe(window.blocksTest.ops.view.dom, { attributes: true, attributeFilter: ["class"], subtree: true });
        });
        await carry(2, async () => {
          const b = await box(4);
          return { x: b.x + b.width / 2, y: b.bottom + 30 };
        });
        await page.mouse.up();
        assert.deepEqual(await types(), ["paragraph", "paragraph", "paragraph", "paragraph", "figure"]);
        const glided = await page.evaluate(() => window.glided);
        if (motion === "reduce") assert.deepEqual(glided, []);
        else assert.ok(glided.includes("P") && glided.includes("FIGURE"), `gliding: ${glided.join(" ")}`);
        await page.waitForFunction(() => !document.querySelector(".block-gliding"));
      } finally {
        await page.emulateMedia({ reducedMotion: null });
      }
    });
  }

  it("a click on the grip selects the block", async () => {
    await load([para(long("text", 10)), figure(), para(long("text", 10))]);
    const g = await hover(1);
    await page.mouse.move(g.x + g.width / 2, g.y + g.height / 2, { steps: 2 });
    await page.mouse.down();
    await page.mouse.up();
    assert.equal((await page.evaluate(() => window.blocksTest.selection())).node, "figure");
    assert.equal(await page.evaluate(() => window.blocksTest.undoDepth()), 0);
  });
});
