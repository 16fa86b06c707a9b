import { describe, expect, it } from "vitest";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import { history, undo } from "prosemirror-history";
import { schema } from "../document/schema";
import { readSettings } from "../document/settings";
import { captionWord } from "../editing/numberingPlugins";
import {
  captionRefusals, renameCaption, restoreProportionsRefusal, restoreProportions, setCaptionLanguage, toggleCaptionNumber, toggleKeepHere,
} from "./captionCommands";
import { placePicture } from "./figureOperations";

const png = "data:image/png;base64,iVBORw0KGgo=";
const figure = (attrs: Record<string, unknown>, caption = "A corner") => ({
  type: "figure",
  attrs,
  content: [{ type: "caption", content: caption ? [{ type: "text", text: caption }] : [] }],
});
const program = { type: "code_float", attrs: { kind: "algorithm" }, content: [{ type: "caption", content: [{ type: "text", text: "Steps" }] }, { type: "code_block" }] };
const para = { type: "paragraph", content: [{ type: "text", text: "Text." }] };

// A state of `blocks`, with the block at `at` selected whole ("node") or the
// caret in it ("caret", one inside its first text block).
function stateOf(blocks: unknown[], at: number, how: "node" | "caret") {
  const doc = schema.nodeFromJSON({ type: "doc", content: blocks });
  let pos = 0;
  for (let i = 0; i < at; i++) pos += doc.child(i).nodeSize;
  const selection = how === "node" ? NodeSelection.create(doc, pos) : TextSelection.create(doc, pos + (doc.child(at).isTextblock ? 1 : 2));
  return EditorState.create({ doc, selection, plugins: [history()] });
}

function run(state: EditorState, command: Command) {
  let after: EditorState | null = null;
  const ok = command(state, (tr) => (after = state.apply(tr)));
  return { ok, after: after as EditorState | null };
}

describe("restore proportions", () => {
  it.each([
    ["a stretched picture", [figure({ src: png, ratio: 0.75 })], 0, "node", null],
    ["a stretched picture, the caret in its caption", [figure({ src: png, ratio: 2 })], 0, "caret", null],
    ["a picture at its own proportions", [figure({ src: png })], 0, "node", captionRefusals.ownProportions],
    ["a drawing", [figure({ src: png, drawing: true, tikz: "x", ratio: 2 })], 0, "node", captionRefusals.pictureFirst],
    ["a figure without a picture", [figure({ ratio: 2 })], 0, "node", captionRefusals.pictureFirst],
    ["a paragraph", [para], 0, "caret", captionRefusals.pictureFirst],
  ] as const)("%s", (_name, blocks, at, how, refusal) => {
    const state = stateOf([...blocks], at, how);
    expect(restoreProportionsRefusal(state)).toBe(refusal);
    const { ok, after } = run(state, restoreProportions);
    expect(ok).toBe(refusal === null);
    if (refusal !== null) return expect(after).toBeNull();
    expect(after!.doc.child(0).attrs.ratio).toBeNull();
    expect(after!.doc.child(0).attrs.src).toBe(png);
    if (how === "node") expect((after!.selection as NodeSelection).node?.type.name).toBe("figure");
  });
});

describe("the caption's number, language and word", () => {
  it("numbers a figure's or a program's caption or not, and refuses an uncaptioned figure", () => {
    for (const [blocks, how] of [[[figure({ src: png })], "caret"], [[program], "caret"], [[figure({ src: png })], "node"]] as const) {
      const once = run(stateOf([...blocks], 0, how), toggleCaptionNumber).after!;
      expect(once.doc.child(0).attrs.numbered).toBe(false);
      expect(run(once, toggleCaptionNumber).after!.doc.child(0).attrs.numbered).toBe(true);
    }
    expect(run(stateOf([figure({ src: png, captioned: false })], 0, "node"), toggleCaptionNumber).ok).toBe(false);
    expect(run(stateOf([para], 0, "caret"), toggleCaptionNumber).ok).toBe(false);
  });

  it("sets the caption's language, which names the figure when its caption has no letters", () => {
    const state = stateOf([figure({ src: png }, "1, 2")], 0, "caret");
    const after = run(state, setCaptionLanguage("he")).after!;
    expect(after.doc.child(0).attrs.captionLang).toBe("he");
    expect(captionWord(after.doc.child(0), "figure", readSettings(after.doc.attrs))).toBe("איור");
    expect(run(state, setCaptionLanguage("xx" as "he")).ok).toBe(false);
  });

  it("renames this caption, or every caption of its kind in one undo step, clearing this one's own word", () => {
    const state = stateOf([figure({ src: png, captionName: "Plate" }), figure({ src: png })], 0, "node");
    const word = (s: EditorState, i: number) => captionWord(s.doc.child(i), "figure", readSettings(s.doc.attrs));
    const own = run(state, renameCaption("  Chart ", "this")).after!;
    expect([word(own, 0), word(own, 1)]).toEqual(["Chart", "Figure"]);
    expect(word(run(state, renameCaption("", "this")).after!, 0)).toBe("Figure");

    const kind = run(state, renameCaption("Plate", "kind")).after!;
    expect(kind.doc.child(0).attrs.captionName).toBeNull();
    expect(readSettings(kind.doc.attrs).captionNames).toEqual({ figure: "Plate" });
    expect([word(kind, 0), word(kind, 1)]).toEqual(["Plate", "Plate"]);
    let undone: EditorState | null = null;
    undo(kind, (tr) => (undone = kind.apply(tr)));
    expect(undone!.doc.eq(state.doc)).toBe(true);
    // Empty removes the document's word again.
    expect(readSettings(run(kind, renameCaption("", "kind")).after!.doc.attrs).captionNames).toBeNull();
  });
});

describe("keep it exactly here", () => {
  it.each([
    ["a floating figure is pinned", { src: png }, "here"],
    ["a pinned figure floats again", { src: png, placement: "here" }, ""],
    ["a drawing is pinned too", { drawing: true, tikz: "x" }, "here"],
    ["a figure the text runs beside is not", { src: png, wrap: "l" }, null],
  ] as const)("%s", (_name, attrs, placement) => {
    const { ok, after } = run(stateOf([figure(attrs)], 0, "caret"), toggleKeepHere);
    expect(ok).toBe(placement !== null);
    if (placement !== null) expect(after!.doc.child(0).attrs.placement).toBe(placement);
  });
});

describe("placing a picture", () => {
  const picked = { src: "data:image/png;base64,AAAA", name: "corner.png" };
  it("replaces the selected plain picture's, keeping its description and dropping its edit and stretch", () => {
    const edit = JSON.stringify({ turn: 1, mirror: false, ratio: 2, crop: { x: 0, y: 0, w: 1, h: 1 } });
    for (const [alt, kept] of [["A red corner", "A red corner"], ["", "corner.png"]]) {
      const state = stateOf([para, figure({ src: png, alt, edit, ratio: 0.5, width: 40 })], 1, "node");
      const after = run(state, placePicture(picked)).after!;
      expect(after.doc.childCount).toBe(2);
      const a = after.doc.child(1).attrs;
      expect([a.src, a.name, a.alt, a.edit, a.ratio, a.width]).toEqual([picked.src, "corner.png", kept, null, null, 40]);
    }
  });

  it("puts in a new figure over a drawing, where the caret is, or when asked not to replace", () => {
    const cases: [unknown[], number, "node" | "caret", boolean][] = [
      [[para, figure({ src: png, drawing: true, tikz: "x" })], 1, "node", true],
      [[para, figure({ src: png })], 0, "caret", true],
      [[para, figure({ src: png })], 1, "node", false],
    ];
    for (const [blocks, at, how, replacing] of cases) {
      const after = run(stateOf(blocks, at, how), placePicture(picked, replacing)).after!;
      const srcs: string[] = [];
      after.doc.forEach((n) => {
        if (n.type.name === "figure") srcs.push(String(n.attrs.src));
      });
      expect(srcs).toContain(picked.src);
      expect(srcs).toContain(png);
    }
  });
});
