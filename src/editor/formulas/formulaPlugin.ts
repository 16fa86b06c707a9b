/// The formulas of a document view: their node views, and what the text
/// around them does with them. A key that continues a formula just left by
/// Space goes back into it; a key typed while a formula is selected but
/// not being edited replaces it (when it was chosen whole) or goes after it.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, Plugin, TextSelection, type EditorState } from "prosemirror-state";
import { Decoration, DecorationSet, type EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { continuesFormula } from "../mathcore/resume";
import { formulaChosenKey, formulaEntryPlugins } from "./formulaEntry";
import { isFormula } from "./formulaCommands";
import { caretOffSelectedFormula } from "./insertAtCaret";
import { MathNodeView, formulaViewOfElement, type LeftBySpace } from "./MathNodeView";
import { rendererMacrosOf, watchMacroFold } from "../macros/macrosPlugin";
import { namedView } from "../document/nodeViewRegistry";

const modifierKeys = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);

// A key typed over a formula selected as a whole node, while the document has the focus.
function typeOverFormula(view: EditorView, text: string): boolean {
  const state = view.state;
  const sel = state.selection;
  if (!(sel instanceof NodeSelection) || !isFormula(sel.node)) return false;
  if (formulaChosenKey.getState(state)) {
    const tr = state.tr;
    if (sel.node.isInline) {
      tr.replaceWith(sel.from, sel.to, schema.text(text));
      tr.setSelection(TextSelection.create(tr.doc, sel.from + text.length));
    } else {
      tr.replaceWith(sel.from, sel.to, schema.nodes.paragraph.create(null, schema.text(text)));
      tr.setSelection(TextSelection.create(tr.doc, sel.from + 1 + text.length));
    }
    view.dispatch(tr.scrollIntoView());
    return true;
  }
  const move = caretOffSelectedFormula(state);
  if (move === "blocked") return true;
  if (!move) return false;
  move.insertText(text);
  view.dispatch(move.scrollIntoView());
  return true;
}

/// With a text selection over more than a caret, every formula wholly
/// inside it is marked (the class `in-selection`, and the decoration spec
/// `inSelection` its node view hands to its surface).
export function formulaSelectionDecorations(state: EditorState): DecorationSet {
  const sel = state.selection;
  if (sel.empty || sel instanceof NodeSelection) return DecorationSet.empty;
  const marks: Decoration[] = [];
  state.doc.nodesBetween(sel.from, sel.to, (node, pos) => {
    if (isFormula(node) && pos >= sel.from && pos + node.nodeSize <= sel.to) {
      marks.push(Decoration.node(pos, pos + node.nodeSize, { class: "in-selection" }, { inSelection: true }));
    }
  });
  return marks.length ? DecorationSet.create(state.doc, marks) : DecorationSet.empty;
}

/// Draws every formula of the view again when the document's macros or the
/// page's fold switch change (in a microtask, after the state settled).
function macroDrawingPlugin(): Plugin {
  return new Plugin({
    view: (view) => {
      let drawnWith = rendererMacrosOf(view.state);
      let queued = false;
      const redraw = () => {
        queued = false;
        if (view.isDestroyed) return;
        const now = rendererMacrosOf(view.state);
        if (now === drawnWith) return;
        drawnWith = now;
        for (const el of view.dom.querySelectorAll(".math-inline, .math-block")) formulaViewOfElement(el)?.core.setMacros(now);
      };
      const soon = () => { if (!queued) { queued = true; queueMicrotask(redraw); } };
      const stop = watchMacroFold(soon);
      return { update: soon, destroy: () => void stop() };
    },
  });
}

/// The plugins that draw a document's formulas and move between them and
/// the text (with the state fields their commands use).
export function formulaPlugins(): Plugin[] {
  let left: LeftBySpace | null = null;
  const made = (node: PMNode, view: EditorView, getPos: () => number | undefined, decorations: readonly Decoration[]) => {
    const made = new MathNodeView(node, view, getPos, (l) => { left = l; }, decorations);
    made.update(node, decorations);
    return made;
  };
  const plugin = new Plugin({
    props: {
      nodeViews: { math_inline: namedView("formula", made), math_display: namedView("formula", made) },
      decorations: formulaSelectionDecorations,
      handleDOMEvents: {
        // Only the very next key may continue a formula left by Space.
        keydown: (_view, e) => {
          if ([...e.key].length !== 1 && !modifierKeys.has(e.key)) left = null;
          return false;
        },
      },
      handleTextInput(view, from, to, text) {
        const l = left;
        left = null;
        const sel = view.state.selection;
        if (l && from === to && sel.empty && sel.head === l.caret && l.view.dom.isConnected && continuesFormula(l.view.core.latex, text, l.view.display)) {
          l.view.resumeWith(text);
          return true;
        }
        return typeOverFormula(view, text);
      },
    },
  });
  return [...formulaEntryPlugins(), plugin, macroDrawingPlugin()];
}
