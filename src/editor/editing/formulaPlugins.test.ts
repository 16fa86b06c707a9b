// @vitest-environment jsdom
// What the editor hands displayed formulas beside their LaTeX (the spacing
// of their lines), and the paste of a reference written as LaTeX.
import { afterEach, describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { TextSelection, type Transaction } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { setSettings } from "../document/settingCommands";
import { EditorCore } from "./editorCore";
import { undo } from "prosemirror-history";
import { formulaSpacingKey, spacingDecorations } from "../formulas/formulaSpacingPlugin";
import { pasteReference } from "./pastePlugin";
import { p } from "../document/testDocuments";

const n = schema.nodes;
const display = (tex: string, attrs: Record<string, unknown> = {}) => n.math_display.create({ tex, ...attrs });

const views: EditorView[] = [];
afterEach(() => {
  for (const v of views.splice(0)) v.destroy();
  document.body.innerHTML = "";
});

function drawn(doc: PMNode): { core: EditorCore; view: EditorView } {
  const core = new EditorCore({ doc });
  const view = new EditorView(document.body.appendChild(document.createElement("div")), { state: core.state, dispatchTransaction: (tr) => core.apply(tr) });
  core.attach(view);
  views.push(view);
  return { core, view };
}

/// The spacing handed to each displayed formula, in order (null for none).
function spacings(core: EditorCore): unknown[] {
  const set = formulaSpacingKey.getState(core.state)!;
  const out: unknown[] = [];
  core.state.doc.descendants((node, pos) => {
    if (node.type.name !== "math_display") return true;
    out.push(set.find(pos, pos + node.nodeSize).find((d) => d.from === pos)?.spec ?? null);
    return false;
  });
  return out;
}

describe("the spacing handed to displayed formulas", () => {
  it("follows the document's setting and each formula's own, and is recomputed when the setting changes", () => {
    const { core } = drawn(n.doc.create({ mathRowGap: "1.5x", fontSize: 12 }, [display("a\\\\b"), display("c\\\\d", { rowGap: "18pt" }), display("e", { rowGap: "1x" })]));
    expect(spacings(core)).toEqual([{ rowGap: 8.75, spacing: "1.5x" }, { rowGap: expect.closeTo(0.5, 9), spacing: "1.0286x" }, null]);
    setSettings({ mathRowGap: 0 })(core.state, (tr) => core.apply(tr));
    expect(spacings(core)).toEqual([null, { rowGap: expect.closeTo(0.5, 9), spacing: "1.0286x" }, null]);
    // The formulas' own LaTeX never carries the gap.
    const texts: string[] = [];
    core.state.doc.descendants((node) => void (node.type.name === "math_display" && texts.push(node.attrs.tex)));
    expect(texts).toEqual(["a\\\\b", "c\\\\d", "e"]);
  });
});

describe("the spacing kept across changes", () => {
  // Each change leaves the spacing a full count of the changed document gives.
  it("matches a full count after typing beside a formula, in a box holding one, and after changes to formulas and settings", () => {
    const note = (...blocks: PMNode[]) => n.note.create(null, blocks);
    const { core } = drawn(n.doc.create({ mathRowGap: "1.5x", fontSize: 12 }, [p("Before"), display("a\\\\b"), note(p("Inside"), display("c\\\\d")), p("After")]));
    const run = (tr: Transaction) => core.apply(tr);
    // The place of the first node `pick` takes.
    const first = (pick: (node: PMNode) => boolean) => {
      let found = -1;
      core.state.doc.descendants((node, pos) => {
        if (found < 0 && pick(node)) found = pos;
        return found < 0;
      });
      return found;
    };
    const at = (text: string) => first((node) => node.isTextblock && node.textContent === text) + 1;
    const formulaAt = (tex: string) => first((node) => node.type.name === "math_display" && node.attrs.tex === tex);
    const steps: [string, () => void][] = [
      ["typing before the first formula", () => run(core.state.tr.insertText("x", at("Before")))],
      ["typing in the box that holds a formula", () => run(core.state.tr.insertText("y", at("Inside")))],
      ["a formula's own spacing", () => run(core.state.tr.setNodeAttribute(formulaAt("c\\\\d"), "rowGap", "18pt"))],
      ["a new formula", () => run(core.state.tr.insert(core.state.doc.content.size, display("e\\\\f")))],
      ["the document's setting", () => setSettings({ fontSize: 11 })(core.state, run)],
      ["a formula taken out", () => { const pos = formulaAt("a\\\\b"); run(core.state.tr.delete(pos, pos + core.state.doc.nodeAt(pos)!.nodeSize)); }],
      ["undone", () => undo(core.state, run)],
      ["typing after the box", () => run(core.state.tr.insertText("z", at("After")))],
    ];
    const listed = (set: ReturnType<typeof spacingDecorations>) => set.find().map((d) => [d.from, d.to, d.spec]);
    const full = () => listed(spacingDecorations(core.state.doc));
    const kept = () => listed(formulaSpacingKey.getState(core.state)!);
    for (const [what, step] of steps) {
      const before = core.state.doc;
      step();
      expect(core.state.doc, what).not.toBe(before);
      expect(kept(), what).toEqual(full());
    }
    expect(full().length).toBeGreaterThan(1);
  });
});

describe("pasting a reference written as LaTeX", () => {
  it.each([
    ["\\eqref{eq:a}", { target: "eq:a", kind: "eqref" }],
    ["  \\eqref{eq:a}\n", { target: "eq:a", kind: "eqref" }],
    ["\\ref{sec:one}", { target: "sec:one", kind: "ref" }],
    ["see \\eqref{eq:a}", null],
  ])("%j", (text, ref) => {
    const { core, view } = drawn(n.doc.create(null, [p("Seeing ")]));
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 8)));
    expect(pasteReference(view, text)).toBe(ref !== null);
    const para = core.state.doc.firstChild!;
    if (ref) {
      expect(para.child(1).type.name).toBe("ref");
      expect(para.child(1).attrs).toMatchObject(ref);
    } else expect(para.childCount).toBe(1);
  });

  it("leaves a paste where no reference can go to the usual paste", () => {
    const { view } = drawn(n.doc.create(null, [display("x")]));
    expect(pasteReference(view, "\\eqref{eq:a}")).toBe(false);
  });
});
