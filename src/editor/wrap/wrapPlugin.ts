/// Carries the wrap decision to the page: `wrap-alone` (with the reason as
/// its title) on each float set to a side that cannot have text beside it,
/// a `wrap-clear` widget before each one that can (its share as
/// `--wrap-share`), and `wrapping` on every paragraph that runs beside one.
/// Worked out again on every change of the document that holds or gains one.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { gainsWrapped, wrapDecisions, wrapMessage, type WrapDecision } from "./wrapDecision";

export interface WrapState {
  decisions: readonly WrapDecision[];
  decorations: DecorationSet;
}

export const wrapKey = new PluginKey<WrapState>("tessarel-wrap");

function clearWidget(pos: number): Decoration {
  return Decoration.widget(
    pos,
    (view) => {
      const el = view.dom.ownerDocument.createElement("div");
      el.className = "wrap-clear";
      el.contentEditable = "false";
      el.setAttribute("aria-hidden", "true");
      return el;
    },
    { side: -1, ignoreSelection: true, key: "wrap-clear" },
  );
}

/// The decorations of a document's decisions.
export function wrapState(doc: PMNode, decisions: readonly WrapDecision[] = wrapDecisions(doc)): WrapState {
  const out: Decoration[] = [];
  for (const d of decisions) {
    const end = d.pos + d.node.nodeSize;
    if (d.reason !== null) {
      const m = wrapMessage(d);
      out.push(Decoration.node(d.pos, end, { class: "wrap-alone", "data-wrap-reason": d.reason, title: m ? t(m.key, m.values) : "" }));
      continue;
    }
    out.push(clearWidget(d.pos));
    out.push(Decoration.node(d.pos, end, { style: `--wrap-share: ${Math.round(d.share * 100) / 100}%` }));
    for (const at of d.paragraphs) {
      const p = doc.nodeAt(at);
      if (p) out.push(Decoration.node(at, at + p.nodeSize, { class: "wrapping" }));
    }
  }
  return { decisions, decorations: DecorationSet.create(doc, out) };
}

/// Whether the decisions draw the same as the old ones once moved by the
/// change: then the old decorations are mapped rather than made again.
function sameDrawing(old: readonly WrapDecision[], now: readonly WrapDecision[], tr: Transaction): boolean {
  if (old.length !== now.length) return false;
  for (let i = 0; i < old.length; i++) {
    const a = old[i];
    const b = now[i];
    if (a.reason !== b.reason || a.share !== b.share || a.word !== b.word || a.node.attrs !== b.node.attrs) return false;
    if (tr.mapping.map(a.pos) !== b.pos || a.paragraphs.length !== b.paragraphs.length) return false;
    for (let j = 0; j < a.paragraphs.length; j++) if (tr.mapping.map(a.paragraphs[j]) !== b.paragraphs[j]) return false;
  }
  return true;
}

export function wrapPlugin(): Plugin<WrapState> {
  return new Plugin<WrapState>({
    key: wrapKey,
    state: {
      init: (_, state) => wrapState(state.doc),
      apply: (tr, old, _, state) => {
        if (!tr.docChanged) return old;
        // Most documents set nothing to a side; a change gains them one only
        // in the blocks it made.
        if (old.decisions.length === 0 && !gainsWrapped(tr.before, state.doc)) return old;
        const decisions = wrapDecisions(state.doc);
        if (sameDrawing(old.decisions, decisions, tr)) return { decisions, decorations: old.decorations.map(tr.mapping, state.doc) };
        return wrapState(state.doc, decisions);
      },
    },
    props: {
      decorations: (state) => wrapKey.getState(state)?.decorations ?? DecorationSet.empty,
    },
  });
}
