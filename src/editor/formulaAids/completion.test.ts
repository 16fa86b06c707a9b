import { describe, expect, it } from "vitest";
import { FormulaEditor } from "../mathcore/editor";
import { type CompletionContext, FormulaCompletion, completionsFor, windowStart } from "./completion";
import { listPlace } from "./completionView";

const inline: CompletionContext = { yours: [], display: false };

function typing(text: string, context: CompletionContext = inline): { ed: FormulaEditor; list: FormulaCompletion } {
  const ed = new FormulaEditor("", { display: context.display });
  const list = new FormulaCompletion(ed, () => context);
  for (const ch of text) { ed.press(ch); list.update(); }
  return { ed, list };
}

describe("the entries for a typed name", () => {
  it("offers the document's macros first, then the others beginning with the name", () => {
    const entries = completionsFor("\\al", { yours: ["\\alx", "\\beta2", "\\other"], display: false });
    expect(entries[0]).toEqual({ name: "\\alx", from: "yours", yours: true });
    const names = entries.map((e) => e.name);
    expect(names).toEqual(expect.arrayContaining(["\\aleph", "\\alpha"]));
    expect(names.indexOf("\\aleph")).toBeLessThan(names.indexOf("\\alpha"));
    expect(names.every((n) => n.startsWith("\\al"))).toBe(true);
    expect(entries.find((e) => e.name === "\\alpha")?.from).toBe("Greek");
    // An exact match goes before the user's own longer names.
    expect(completionsFor("\\alpha", { yours: ["\\alphabet"], display: false }).map((e) => e.name).slice(0, 2)).toEqual(["\\alpha", "\\alphabet"]);
  });

  it.each([
    ["an exact match goes first", "\\pi", false, (names: string[]) => expect(names[0]).toBe("\\pi")],
    ["no tag in an inline formula", "\\ta", false, (names: string[]) => expect(names).not.toContain("\\tag")],
    ["the tag in a displayed formula", "\\ta", true, (names: string[]) => expect(names).toContain("\\tag")],
    ["no formula command the view does not handle", "\\ca", true, (names: string[]) => expect(names).not.toContain("\\calculate")],
    ["a backslash alone offers nothing", "\\", true, (names: string[]) => expect(names).toEqual([])],
  ])("%s", (_name, typed, display, check) => {
    check(completionsFor(typed, { yours: [], display }).map((e) => e.name));
  });

  it("offers a formula command the view handles", () => {
    const names = completionsFor("\\ca", { yours: [], display: true, handles: (n) => n === "\\calculate" }).map((e) => e.name);
    expect(names).toContain("\\calculate");
  });
});

describe("the completion list", () => {
  it.each([
    // chosen, count → first shown
    [0, 20, 0], [3, 20, 0], [4, 20, 1], [10, 20, 7], [18, 20, 12], [19, 20, 12], [5, 6, 0],
  ])("with entry %i of %i chosen, the window starts at %i", (chosen, count, start) => {
    expect(windowStart(chosen, count)).toBe(start);
  });

  it("counts the hidden entries and moves the window with the choice, cyclically", () => {
    const { list } = typing("\\a");
    const first = list.shown()!;
    const total = first.entries.length + first.more;
    expect(first.entries).toHaveLength(8);
    expect(first.more).toBe(total - 8);
    for (let i = 0; i < 5; i++) list.key("ArrowDown");
    expect(list.shown()).toMatchObject({ chosen: 5, start: 2, more: total - 8 });
    list.key("ArrowUp");
    for (let i = 0; i < 5; i++) list.key("ArrowUp");
    expect(list.shown()).toMatchObject({ chosen: total - 1, start: total - 8 });
  });

  it("completes the chosen name on Tab, and space then ends it", () => {
    const { ed, list } = typing("\\al");
    while (list.shown()!.entries[list.shown()!.chosen - list.shown()!.start].name !== "\\alpha") list.key("ArrowDown");
    expect(list.key("Tab")).toBe(true);
    expect(ed.typing()).toBe("alpha");
    ed.press(" ");
    list.update();
    expect(ed.latex).toBe("\\alpha");
    expect(list.shown()).toBeNull();
  });

  it("takes nothing for a name the formula's view handles itself", () => {
    const { ed, list } = typing("\\calc", { yours: [], display: true, handles: (n: string) => n.startsWith("\\calc") });
    expect(list.shown()?.entries[0].name).toBe("\\calculate");
    list.key("Tab");
    expect(ed.typing()).toBe("calc");
  });

  it("ends a name typed in full on Enter", () => {
    const { ed, list } = typing("\\alpha");
    expect(list.key("Enter")).toBe(true);
    expect(ed.typing()).toBeNull();
    expect(ed.latex).toBe("\\alpha");
  });

  it("hides on Escape and shows again with the next letter", () => {
    const { ed, list } = typing("\\al");
    expect(list.key("Escape")).toBe(true);
    expect(list.shown()).toBeNull();
    expect(list.key("Tab")).toBe(false);
    expect(ed.typing()).toBe("al");
    ed.press("p");
    list.update();
    expect(list.shown()?.typed).toBe("\\alp");
    // Back to the dismissed name, the list stays offered.
    ed.press("Backspace");
    list.update();
    expect(list.shown()?.typed).toBe("\\al");
  });
});

describe("the place of the list", () => {
  it.each([
    // anchor left, top, bottom; lines; window width, height → left, top
    ["under the name", [100, 50, 70], 9, [1200, 800], [100, 76]],
    ["kept 8 pixels from the left edge", [2, 50, 70], 3, [1200, 800], [8, 76]],
    ["kept off the right edge, as a right-to-left window's caret may stand", [1150, 50, 70], 3, [1200, 800], [900, 76]],
    ["above the name when it does not fit below", [100, 700, 720], 9, [1200, 800], [100, 700 - 6 - (12 + 28 * 9)]],
  ] as const)("%s", (_name, [left, top, bottom], lines, [width, height], [x, y]) => {
    expect(listPlace({ left, top, bottom }, lines, width, height)).toEqual({ left: x, top: y });
  });
});
