// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { textLanguage } from "../document/direction";
import { language, setLanguage } from "../language/uiLanguage";
import { commandLabel, isCommandSupported } from "../commands/commandTable";
import { KeyBindings } from "../commands/keyBindings";
import { userBindsOf } from "../commands/userBinds";
import { createEditorState } from "./editorState";
import { tourDocument } from "../window/tourDocument";

// jsdom lays nothing out; the view measures the caret to scroll it into view.
const noRect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 } as DOMRect;
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => noRect;

const blocks = (doc: PMNode): PMNode[] => Array.from({ length: doc.childCount }, (_, i) => doc.child(i));

/// A text block's content as a reader would list it: plain runs, formulas
/// as `$tex$`, references, notes and their text.
function inline(block: PMNode): string[] {
  const out: string[] = [];
  block.forEach((node) => {
    if (node.isText) out.push(node.text!);
    else if (node.type.name === "math_inline") out.push(`$${node.attrs.tex}$`);
    else if (node.type.name === "ref") out.push(`[${node.attrs.kind} ${node.attrs.target}]`);
    else out.push(`{${node.type.name}: ${node.textContent}}`);
  });
  return out;
}

/// The runs set in the typewriter family, in order.
function typewriter(block: PMNode): string[] {
  const out: string[] = [];
  block.descendants((node) => {
    if (node.isText && node.marks.some((m) => m.type.name === "family" && m.attrs.family === "typewriter")) out.push(node.text!);
  });
  return out;
}

const boldRuns = (block: PMNode): string[] => {
  const out: string[] = [];
  block.descendants((node) => {
    if (node.isText && node.marks.some((m) => m.type.name === "strong")) out.push(node.text!);
  });
  return out;
};

describe("the tour document", () => {
  const tour = tourDocument();
  const at = (n: number) => tour.child(n - 1);

  it("loads into the editor as a valid document", () => {
    expect(() => tour.check()).not.toThrow();
    const state = createEditorState(tourDocument());
    expect(state.doc.eq(tour)).toBe(true);
    // No block pins its direction: each follows its first strong letter.
    expect(blocks(tour).filter((b) => b.attrs.dir !== undefined && b.attrs.dir !== "auto")).toEqual([]);
  });

  // What a reader takes the tour's words to promise, and the content that
  // keeps the promise: whatever the tour says it shows, it holds.
  const named: ReadonlyArray<readonly [words: RegExp, holds: string, found: (n: PMNode) => boolean]> = [
    [/\bformula\b/i, "an inline formula", (n) => n.type.name === "math_inline"],
    [/on a line of its own|\bequation\b/i, "a displayed formula", (n) => n.type.name === "math_display"],
    [/numbered/i, "a numbered formula", (n) => n.type.name === "math_display" && n.attrs.numbered === true],
    [/referred to/i, "a reference", (n) => n.type.name === "ref"],
    [/\btheorems?\b/i, "a theorem", (n) => n.attrs.layout === "Theorem"],
    [/\bproofs?\b/i, "a proof", (n) => n.attrs.layout === "Proof"],
    [/\bfootnote\b/i, "a footnote", (n) => n.type.name === "footnote"],
    [/margin note/i, "a margin note", (n) => n.type.name === "marginal"],
    [/note to yourself/i, "a note", (n) => n.type.name === "note"],
    [/\btables?\b/i, "a table", (n) => n.type.name === "table"],
    [/\bprograms?\b/i, "a program listing", (n) => n.type.name === "code_float" || n.type.name === "code_block"],
    [/\bheading\b/i, "a heading", (n) => n.type.name === "heading"],
    [/\bHebrew\b/, "a Hebrew paragraph", (n) => n.type.name === "paragraph" && /[\u0590-\u05ff]/.test(n.textContent)],
  ];
  const text = tour.textBetween(0, tour.content.size, "\n", " ");
  const holds = (found: (n: PMNode) => boolean) => {
    let seen = false;
    tour.descendants((n) => {
      if (found(n)) seen = true;
      return !seen;
    });
    return seen;
  };

  it.each(named)("holds what %s names: %s", (words, _what, found) => {
    expect(words.test(text), "the tour no longer names it: drop or mend the row").toBe(true);
    expect(holds(found)).toBe(true);
  });

  it("has one Hebrew paragraph, holding a bold English word and Euler's identity", () => {
    const languages = blocks(tour)
      .filter((b) => b.isTextblock)
      .map((b) => textLanguage(b.textContent));
    expect(languages.filter((l) => l === "he")).toHaveLength(1);
    expect(languages.filter((l) => l === "ar")).toEqual([]);
    const hebrew = at(6);
    expect(textLanguage(hebrew.textContent)).toBe("he");
    expect(boldRuns(hebrew)).toEqual(["English"]);
    expect(inline(hebrew).filter((p) => p.startsWith("$"))).toEqual(["$e^{i\\pi} + 1 = 0$"]);
  });

  it("sets the keys and the words to type in the typewriter family", () => {
    const runs = blocks(tour).map(typewriter);
    expect(runs.map((r, i) => [i + 1, r]).filter(([, r]) => (r as string[]).length > 0)).toEqual([
      [3, ["Ctrl+K", "a table", "pseudocode", "footnote"]],
      [9, ["Ctrl+M", "Ctrl+Shift+M"]],
      [23, ["Ctrl+K", "pseudocode", "python"]],
      [27, ["Ctrl+K", "Ctrl+F", "Ctrl+S", "Ctrl+Z"]],
      [29, [".tex"]],
      [31, ["Ctrl+K"]],
    ]);
  });

  it("names the keys of another scheme wherever it says Ctrl+K", () => {
    const mac = new KeyBindings({
      flavour: "mac",
      platform: "mac",
      browser: false,
      readUser: () => userBindsOf(null),
      userVersion: () => 0,
      isCommandSupported,
      commandLabel,
      translate: (key) => key,
    });
    const onMac = tourDocument((standard) => mac.displayShortcut(standard));
    const palette = [3, 23, 27, 31].map((n) => typewriter(onMac.child(n - 1))[0]);
    expect(palette).toEqual(["⌘K", "⌘K", "⌘K", "⌘K"]);
    const everyKey = blocks(onMac).flatMap(typewriter);
    expect(everyKey.filter((k) => k.includes("Ctrl"))).toEqual([]);
  });

  it.each(["he", "ar"] as const)("stays the English tour with its Hebrew paragraph in the %s interface", (code) => {
    const before = language();
    try {
      setLanguage(code);
      expect(tourDocument().eq(tour)).toBe(true);
    } finally {
      setLanguage(before);
    }
  });

  it("is new each time, so changes to one tour leave the next untouched", () => {
    const first = createEditorState();
    const changed = first.apply(first.tr.insertText("Edited. ", 1));
    expect(changed.doc.child(0).textContent).toBe("Edited. A tour of Tessarel");
    expect(createEditorState().doc.child(0).textContent).toBe("A tour of Tessarel");
  });
});

describe("the tour's reference to its equation", () => {
  let view: EditorView | null = null;
  afterEach(() => {
    view?.destroy();
    view = null;
    document.body.innerHTML = "";
  });

  const baselTex = "\\sum_{n=1}^{\\infty} \\frac{1}{n^2} = \\frac{\\pi^2}{6}";
  /// The reference's shown text, and the number the equation is drawn with.
  const drawn = () => {
    const ref = view!.dom.querySelector<HTMLElement>(".doc-ref[data-target='eq:basel']")!;
    const basel = Array.from(view!.dom.querySelectorAll<HTMLElement>(".math-block")).find((el) => el.getAttribute("aria-label") === baselTex);
    return { ref: ref.dataset.shown, equation: basel?.dataset.number === undefined ? undefined : `(${basel.dataset.number})` };
  };

  it("shows the number of the displayed formula, and follows it when a numbered formula is inserted above", () => {
    const place = document.createElement("div");
    document.body.append(place);
    view = new EditorView(place, { state: createEditorState() });
    const first = drawn();
    expect(first.equation).toMatch(/^\(\d+\)$/);
    expect(first.ref).toBe(first.equation);

    // Before the paragraph that introduces the equation (block 9).
    let before = 0;
    for (let i = 0; i < 8; i++) before += view.state.doc.child(i).nodeSize;
    const above = schema.nodes.math_display.create({ tex: "a^2 + b^2 = c^2", numbered: true });
    view.dispatch(view.state.tr.insert(before, above));
    const after = drawn();
    expect(after.ref).toBe(after.equation);
    expect(after.ref).not.toBe(first.ref);
  });
});
