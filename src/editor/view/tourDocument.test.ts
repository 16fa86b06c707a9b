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

/// What each block is: its type with its layout, level and label, and a
/// heading's text.
function outline(block: PMNode): string {
  const a = block.attrs;
  switch (block.type.name) {
    case "heading":
      return `heading ${a.layout} ${a.level}${a.label ? ` ${a.label}` : ""}: ${block.textContent}`;
    case "paragraph":
      return a.layout === "Standard" ? "paragraph" : `paragraph ${a.layout}`;
    case "math_display":
      return `math_display${a.numbered ? " numbered" : ""} ${a.label}`;
    case "note":
      return `note ${a.kind} ${a.open ? "open" : "closed"}`;
    case "code_float":
      return `code_float ${a.kind} ${a.label}`;
    default:
      return block.type.name;
  }
}

describe("the tour document", () => {
  const tour = tourDocument();
  const at = (n: number) => tour.child(n - 1);

  it("holds the blocks of the tour in order, and is a valid document", () => {
    expect(() => tour.check()).not.toThrow();
    expect(blocks(tour).map(outline)).toEqual([
      "heading Section 2: A tour of Tessarel",
      "paragraph",
      "paragraph",
      "heading Subsection 3: Two directions, one document",
      "paragraph",
      "paragraph",
      "paragraph",
      "heading Subsection 3 sec:maths: Mathematics",
      "paragraph",
      "math_display numbered eq:basel",
      "paragraph",
      "heading Subsection 3: Theorems and proofs",
      "paragraph",
      "paragraph Theorem",
      "paragraph Proof",
      "heading Subsection 3: Notes, and things that hide",
      "paragraph",
      "paragraph",
      "note note closed",
      "heading Subsection 3: Tables, pictures and programs",
      "paragraph",
      "table",
      "paragraph",
      "code_float listing lst:bisect",
      "heading Subsection 3: Finding your way",
      "paragraph",
      "bullet_list",
      "heading Subsection 3: Getting it out",
      "paragraph",
      "paragraph",
      "paragraph",
    ]);
    // No block pins its direction: each follows its first strong letter.
    expect(blocks(tour).filter((b) => b.attrs.dir !== undefined && b.attrs.dir !== "auto")).toEqual([]);
  });

  it("writes the quoted texts as they are", () => {
    expect(at(10).attrs.tex).toBe("\\sum_{n=1}^{\\infty} \\frac{1}{n^2} = \\frac{\\pi^2}{6}");
    expect(inline(at(14))).toEqual(["For every ", "$x$", " in an inner product space, ", "$|\\langle x, y\\rangle| \\le \\|x\\|\\,\\|y\\|$", "."]);
    expect(inline(at(15))).toEqual(["Expand ", "$\\|x - ty\\|^2 \\ge 0$", " and choose ", "$t$", " to minimize it."]);
    expect(inline(at(17))).toEqual([
      "A footnote sits at the foot of the page it is on",
      "{footnote: Like this one — and it stays on the right page as the text moves above it.}",
      ". A margin note goes in the margin",
      "{marginal: Over here.}",
      ". Neither interrupts the sentence while you write it.",
    ]);
    expect(at(19).childCount).toBe(1);
    expect(at(19).child(0).textContent).toBe("A note to yourself. It is in the document and never in the PDF.");
    const cells = blocks(at(22)).map((row) => blocks(row).map((cell) => [cell.type.name, cell.childCount, inline(cell.child(0)).join("")]));
    expect(cells).toEqual([
      [["table_header", 1, "Space"], ["table_header", 1, "Complete"]],
      [["table_cell", 1, "$\\mathbb{Q}$"], ["table_cell", 1, "no"]],
      [["table_cell", 1, "$\\mathbb{R}$"], ["table_cell", 1, "yes"]],
    ]);
    expect(boldRuns(at(22))).toEqual(["Space", "Complete"]);
    const [caption, code] = blocks(at(24));
    expect([caption.type.name, caption.textContent]).toEqual(["caption", "Bisection, to a tolerance."]);
    expect([code.type.name, code.attrs.lang, code.attrs.numbered]).toEqual(["code_block", "pseudocode", true]);
    expect(code.textContent.split("\n")).toEqual([
      "while b - a > tolerance do",
      "    m := (a + b) / 2",
      "    if sign(f(m)) = sign(f(a)) then",
      "        a := m",
      "    else",
      "        b := m",
      "return (a + b) / 2",
    ]);
    expect(blocks(at(27)).map((item) => inline(item.child(0)))).toEqual([
      ["Ctrl+K", " — find any command, in either language"],
      ["Ctrl+F", " — find and replace"],
      ["Ctrl+S", " — save; the app also saves on its own as you write"],
      ["Ctrl+Z", " — undo, including inside a formula"],
    ]);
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
