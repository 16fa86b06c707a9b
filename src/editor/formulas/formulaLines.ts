/// "Fit the lines to the page": the displayed formula at the caret gives its
/// lines to the automatic breaker. Lines it made already are joined and made
/// again for the column as it is now, as one undoable step when they come
/// out different; the user's own lines are joined and handed over.
import type { EditorView } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { formulaLinesMeta } from "../document/formulaSource";
import { joinAutomatic } from "../mathcore/breaking";
import { NodeSelection } from "prosemirror-state";
import { formulaViewOfElement } from "./MathNodeView";

/// How often the formula is read while its lines settle, and how many readings at most.
const settleMs = 80;
const settleReads = 40;

/// Runs the command on `view`; `tell` shows a notice (kind info).
export async function fitFormulaLines(view: EditorView, tell: (text: string) => void): Promise<boolean> {
  // Only a formula the caret is in or on: not the one after the caret's paragraph.
  const sel = view.state.selection;
  const found = sel instanceof NodeSelection && sel.node.type.name === "math_display" ? { node: sel.node, pos: sel.from } : null;
  const dom = found ? view.nodeDOM(found.pos) : null;
  const fv = dom instanceof HTMLElement ? formulaViewOfElement(dom) : undefined;
  if (!found || !fv) {
    tell(t("Put the cursor in a displayed formula first."));
    return false;
  }
  const pos = found.pos;
  const ed = fv.core.editor;
  const before = found.node.attrs.tex as string;
  const set = (tex: string, autoBroken: boolean, undoable: boolean) => {
    const node = view.state.doc.nodeAt(pos);
    if (!node || node.type.name !== "math_display") return false;
    const tr = view.state.tr.setNodeMarkup(pos, undefined, { ...node.attrs, tex, autoBroken, brokenFor: autoBroken ? fv.core.plannedFor : 0 });
    if (!undoable) tr.setMeta("addToHistory", false).setMeta(formulaLinesMeta, true);
    view.dispatch(tr);
    return true;
  };
  if (found.node.attrs.autoBroken === true) {
    joinAutomatic(ed);
    ed.setMadeLines(true);
    fv.core.setLatex(ed.latex);
    ed.setMadeLines(true);
    if (!set(ed.latex, true, false)) return false;
    fv.fit();
    const settled = await settle(() => (view.state.doc.nodeAt(pos)?.attrs.tex as string | undefined) ?? "");
    if (settled === before) {
      tell(t("This formula's lines are already fitted to the page."));
      return true;
    }
    // One undoable step from the lines as they were to the new ones.
    set(before, true, false);
    set(settled, true, true);
    return true;
  }
  const joined = joinAutomatic(ed);
  ed.setMadeLines(true);
  fv.core.setLatex(ed.latex);
  ed.setMadeLines(true);
  set(ed.latex, true, joined);
  if (!joined) tell(t("This formula is on one line. It will be broken to fit the page whenever it needs to be."));
  fv.fit();
  return true;
}

// Reads `read` every 80 ms until it gave the same text three times running
// (at most 40 readings); the last reading.
function settle(read: () => string): Promise<string> {
  return new Promise((resolve) => {
    let last = read();
    let same = 1;
    let reads = 1;
    const step = () => {
      const now = read();
      reads++;
      same = now === last ? same + 1 : 1;
      last = now;
      if (same >= 3 || reads >= settleReads) resolve(now);
      else setTimeout(step, settleMs);
    };
    setTimeout(step, settleMs);
  });
}
