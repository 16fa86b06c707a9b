// The formatting commands on editor states written with caret markers:
// "|" is the caret, "[" and "]" the ends of a selection, "*…*" bold text.
import { describe, expect, it } from "vitest";
import { EditorState, NodeSelection, TextSelection, type Command } from "prosemirror-state";
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { changeCase, setFontSize, setTextColor, sizeFromBox, smartQuoteRules, toggleMarkCommand, typedPair, deleteEmptyPair } from ".";
import { inputRules } from "prosemirror-inputrules";

const m = schema.marks;

// A paragraph from marked text: "*" toggles bold, "|" a caret, "[" "]" a selection.
function stateOf(marked: string, docAttrs: Record<string, unknown> = {}, block: "paragraph" | "code_block" = "paragraph"): EditorState {
  const nodes: PMNode[] = [];
  let bold = false;
  let run = "";
  let at = 1;
  const marks: Record<string, number> = {};
  const flush = () => {
    if (run) nodes.push(schema.text(run, bold ? [m.strong.create()] : []));
    run = "";
  };
  for (const ch of marked) {
    if (ch === "*") {
      flush();
      bold = !bold;
    } else if (ch === "|" || ch === "[" || ch === "]") marks[ch] = at;
    else {
      run += ch;
      at++;
    }
  }
  flush();
  const doc = schema.nodes.doc.create(docAttrs, schema.nodes[block].create(null, nodes));
  const state = EditorState.create({ schema, doc, plugins: [inputRules({ rules: smartQuoteRules() })] });
  const sel = marks["|"] !== undefined ? TextSelection.create(doc, marks["|"]) : TextSelection.create(doc, marks["["], marks["]"]);
  return state.apply(state.tr.setSelection(sel));
}

// The paragraph back as marked text, bold as "*…*".
function shown(state: EditorState): string {
  let out = "";
  state.doc.firstChild!.forEach((n) => {
    const text = n.isText ? n.text! : "\ufffc";
    out += m.strong.isInSet(n.marks) ? `*${text}*` : text;
  });
  return out;
}

function apply(state: EditorState, command: Command): { ok: boolean; state: EditorState } {
  let next = state;
  const ok = command(state, (tr) => {
    next = state.apply(tr);
  });
  return { ok, state: next };
}

describe("toggling a mark", () => {
  it.each([
    ["con|vergent", "*convergent*", false],
    ["convergent|", "convergent", true],
    ["|convergent", "convergent", true],
    ["*con*ver|gent", "*convergent*", false],
    ["*conver|gent*", "convergent", false],
    ["a [big] word", "a *big* word", false],
  ])("%s gives %s (stored mark only: %s)", (given, expected, stored) => {
    const { ok, state } = apply(stateOf(given), toggleMarkCommand(m.strong));
    expect(ok).toBe(true);
    expect(shown(state)).toBe(expected);
    expect(!!m.strong.isInSet(state.storedMarks ?? [])).toBe(stored);
  });

  it("marks a selected inline formula and keeps it selected", () => {
    const doc = schema.nodes.doc.create(null, schema.nodes.paragraph.create(null, [schema.text("a "), schema.nodes.math_inline.create({ tex: "x" })]));
    const start = EditorState.create({ schema, doc });
    const state = start.apply(start.tr.setSelection(NodeSelection.create(doc, 3)));
    const { state: next } = apply(state, toggleMarkCommand(m.strong));
    expect(m.strong.isInSet(next.doc.nodeAt(3)!.marks)).toBeTruthy();
    expect(next.selection).toBeInstanceOf(NodeSelection);
    expect((next.selection as NodeSelection).node.type.name).toBe("math_inline");
  });

  it("gives a displayed formula in the selection the mark its type allows, and only that", () => {
    const doc = schema.nodes.doc.create(null, [
      schema.nodes.paragraph.create(null, schema.text("before")),
      schema.nodes.math_display.create({ tex: "y" }),
      schema.nodes.paragraph.create(null, schema.text("after")),
    ]);
    const start = EditorState.create({ schema, doc });
    const state = start.apply(start.tr.setSelection(TextSelection.create(doc, 2, doc.content.size - 2)));
    const display = () => state.doc.child(1);
    expect(display().type.name).toBe("math_display");
    const lit = apply(state, toggleMarkCommand(m.highlight)).state;
    expect(m.highlight.isInSet(lit.doc.child(1).marks)).toBeTruthy();
    expect(apply(lit, toggleMarkCommand(m.highlight)).state.doc.child(1).marks).toHaveLength(0);
    expect(apply(state, toggleMarkCommand(m.strong)).state.doc.child(1).marks).toHaveLength(0);
  });

  it("colours the word at a caret inside it, and only sets the stored colour at its end", () => {
    const inside = apply(stateOf("a gre|en leaf"), setTextColor("green")).state;
    const coloured = inside.doc.firstChild!.child(1);
    expect(coloured.text).toBe("green");
    expect(coloured.marks[0].attrs.color).toBe("green");
    const atEnd = apply(stateOf("a green| leaf"), setTextColor("green")).state;
    expect(atEnd.doc.firstChild!.childCount).toBe(1);
    expect(m.textcolor.isInSet(atEnd.storedMarks ?? [])?.attrs.color).toBe("green");
    const removed = apply(inside.apply(inside.tr.setSelection(TextSelection.create(inside.doc, 5))), setTextColor(null)).state;
    expect(removed.doc.firstChild!.childCount).toBe(1);
  });
});

describe("sizes", () => {
  const sizeAfter = (state: EditorState) => {
    const n = state.doc.firstChild!.firstChild!;
    return state.storedMarks ? m.fontsize.isInSet(state.storedMarks)?.attrs.size ?? null : m.fontsize.isInSet(n.marks)?.attrs.size ?? null;
  };
  const sized = (size: string) => {
    const s = stateOf("[word]");
    return s.apply(s.tr.addMark(1, 5, m.fontsize.create({ size })));
  };

  it("fails to decrease from tiny", () => {
    expect(apply(sized("tiny"), setFontSize("decrease")).ok).toBe(false);
  });
  it.each([
    ["13pt", "increase", "large"],
    ["13pt", "decrease", null],
    ["small", "increase", null],
    ["large", "normal", null],
    ["large", "default", null],
    ["large", "13.5pt", "13.5pt"],
  ])("%s then %s gives %s", (from, value, expected) => {
    const { ok, state } = apply(sized(from), setFontSize(value));
    expect(ok).toBe(true);
    expect(sizeAfter(state)).toBe(expected);
  });

  it("stores nothing for a listing's small, and steps from the listing's own size", () => {
    const code = stateOf("x = |1", {}, "code_block");
    const small = apply(code, setFontSize("small")).state;
    expect(small.doc.firstChild!.attrs.size).toBeNull();
    expect(small.doc.firstChild!.firstChild!.marks).toHaveLength(0);
    expect(apply(code, setFontSize("increase")).state.doc.firstChild!.attrs.size).toBe("normal");
  });

  it.each([
    ["13,5", 12, { size: "13.5pt" }],
    ["14", 12, { size: "large" }],
    ["14", 10, { size: "larger" }],
    ["14.4", 12, { size: "14.5pt" }],
    ["12pt", 12, { size: "normal" }],
    ["97", 12, { error: "A size is from 4 to 96 points." }],
    ["3.5", 12, { error: "A size is from 4 to 96 points." }],
    ["big", 12, { error: "A size is from 4 to 96 points." }],
  ])("the size box reads %s in a %i pt document as %o", (text, docSize, expected) => {
    expect(sizeFromBox(text, docSize)).toEqual(expected);
  });
});

describe("changing case", () => {
  it("capitalizes words, hyphen and apostrophe inside words", () => {
    const { ok, state } = apply(stateOf("[the well-known fact]"), changeCase("capitalize"));
    expect(ok).toBe(true);
    expect(shown(state)).toBe("The Well-known Fact");
  });

  it("upper-cases a bold straße at the caret into a bold STRASSE, left selected", () => {
    const { ok, state } = apply(stateOf("die *stra|ße* hier"), changeCase("upper"));
    expect(ok).toBe(true);
    expect(shown(state)).toBe("die *STRASSE* hier");
    expect(state.doc.textBetween(state.selection.from, state.selection.to)).toBe("STRASSE");
  });

  it("fails where nothing has a case", () => {
    expect(apply(stateOf("[שלום עולם]"), changeCase("upper")).ok).toBe(false);
    expect(apply(stateOf("[ABC]"), changeCase("upper")).ok).toBe(false);
  });

  it("inverts each letter", () => {
    expect(shown(apply(stateOf("[aBc]"), changeCase("invert")).state)).toBe("AbC");
  });
});

describe("quotation marks while typing", () => {
  // Types a quote through the input rules, as the view would.
  function typed(state: EditorState, quote: string): string {
    let result = state;
    const view = {
      state,
      composing: false,
      dispatch: (tr: import("prosemirror-state").Transaction) => {
        result = result.apply(tr);
      },
      someProp: () => undefined,
    };
    const plugin = state.plugins[0];
    const { from, to } = state.selection;
    const handled = plugin.props.handleTextInput?.call(plugin, view as never, from, to, quote, () => state.tr);
    if (!handled) result = state.apply(state.tr.insertText(quote, from, to));
    return result.doc.textContent;
  }

  it.each([
    ["he said |", '"', 'he said “'],
    ["he said “so|", '"', "he said “so”"],
    ["(|", "'", "(‘"],
    ["it|", "'", "it’"],
    ["قال |", '"', "قال «"],
    ["قال «نعم|", '"', "قال «نعم»"],
    ["قال |", "'", "قال '"],
    ["אמר |", '"', 'אמר "'],
    ["אמר \"כן|", '"', 'אמר "כן"'],
  ])("%s and %s give %s", (given, quote, expected) => {
    expect(typed(stateOf(given), quote)).toBe(expected);
  });
});

describe("brackets and quotes typed over a selection", () => {
  const typeOver = (given: string, text: string) => {
    const state = stateOf(given);
    const tr = typedPair(state, text);
    return tr ? state.apply(tr) : null;
  };

  it.each([
    ["[שלום]", '"', '"שלום"'],
    ["[مرحبا]", '"', "«مرحبا»"],
    ["[hello]", '"', "“hello”"],
    ["say[ hello ]now", "'", "say ‘hello’ now"],
  ])("%s with %s gives %s, the inner text still selected", (given, quote, expected) => {
    const next = typeOver(given, quote)!;
    expect(next.doc.textContent).toBe(expected);
    const inner = next.doc.textBetween(next.selection.from, next.selection.to);
    expect(inner.trim()).toBe(inner);
    expect(expected).toContain(inner);
  });

  it("wraps a selection over pieces with other marks, keeping them", () => {
    const next = typeOver("[a*b*c]", "(")!;
    expect(shown(next)).toBe("(a*b*c)");
    expect(next.doc.textBetween(next.selection.from, next.selection.to)).toBe("abc");
  });

  it("puts the pair at a caret, steps over its closing partner, and Backspace takes both", () => {
    const paired = typeOver("x|", "(")!;
    expect(paired.doc.textContent).toBe("x()");
    expect(paired.selection.from).toBe(3);
    const stepped = paired.apply(typedPair(paired, ")")!);
    expect(stepped.doc.textContent).toBe("x()");
    expect(stepped.selection.from).toBe(4);
    expect(apply(paired, deleteEmptyPair).state.doc.textContent).toBe("x");
    expect(apply(stepped, deleteEmptyPair).ok).toBe(false);
  });
});
