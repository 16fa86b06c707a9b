/// Carries the wrap decision to the page: `wrap-alone` (with the reason as
/// its title) on each float set to a side that cannot have text beside it,
/// a `wrap-clear` widget before each one that can (its share as
/// `--wrap-share`), and `wrapping` on every paragraph that runs beside one.
/// Worked out again on every change of the document.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey } from "prosemirror-state";
import { Decoration, DecorationSet } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { wrapDecisions, wrapMessage, type WrapDecision } from "./wrapDecision";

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
export function wrapState(doc: PMNode): WrapState {
  const decisions = wrapDecisions(doc);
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

export function wrapPlugin(): Plugin<WrapState> {
  return new Plugin<WrapState>({
    key: wrapKey,
    state: {
      init: (_, state) => wrapState(state.doc),
      apply: (tr, old, _, state) => (tr.docChanged ? wrapState(state.doc) : old),
    },
    props: {
      decorations: (state) => wrapKey.getState(state)?.decorations ?? DecorationSet.empty,
    },
  });
}
