/// Tracking: what has changed since a kept version, found by the same
/// alignment and word ranges as the comparison, drawn over the document
/// itself, and whose change each one was when later versions exist. A view
/// only: nothing here writes into the document.
import type { Node as PMNode } from "prosemirror-model";
import { t, textKey } from "../language/uiLanguage";
import { alignBlocks, leafBlocks, leafPositions, wordRanges, type LeafBlock } from "./compare";
import { offsetToPos } from "./putBack";

export const trackTexts = Object.freeze({
  by: textKey("By {who}"),
  inVersion: textKey("In “{version}”"),
  sinceLast: textKey("Since the last version"),
  removed: textKey("Removed since the version being compared"),
  was: textKey("was"),
});

/// A version kept after the baseline, as the origins read it.
export interface LaterVersion {
  name: string;
  by: string | null;
  doc: PMNode;
}

/// Whose change a run was: the first later version that shows it.
export interface RunOrigin {
  version: string;
  by: string | null;
}

/// One change found, by its positions in the document.
export interface TrackRun {
  kind: "added" | "removed" | "changed";
  from: number;
  to: number;
  was: string;
  /// A whole block removed.
  block: boolean;
  /// The aligned row it comes from and its index among that row's runs.
  row: number;
  run: number;
  origin: RunOrigin | null;
}

interface Search {
  text: string;
  present: boolean;
}

const SEARCH_SPAN = 12;
const SEARCH_BLOCK = 80;

// A version's text: its leaf blocks' texts joined by newlines, once per document.
const versionTexts = new WeakMap<PMNode, string>();
function versionText(doc: PMNode): string {
  let text = versionTexts.get(doc);
  if (text === undefined) {
    text = leafBlocks(doc).map((b) => b.text).join("\n");
    versionTexts.set(doc, text);
  }
  return text;
}

function originOf(search: Search, later: readonly LaterVersion[]): RunOrigin | null {
  if (!search.text) return null;
  for (const v of later) {
    if (versionText(v.doc).includes(search.text) === search.present) return { version: v.name, by: v.by?.trim() || null };
  }
  return null;
}

// A leaf block's content range: inside a text block, the node itself for one without content.
function contentRange(node: PMNode, pos: number): { from: number; to: number } {
  return node.childCount === 0 && !node.isTextblock ? { from: pos, to: pos + node.nodeSize } : { from: pos + 1, to: pos + node.nodeSize - 1 };
}

/// The runs of `current` against `baseline`, with their origins in `later` (oldest first).
export function trackRuns(baseline: PMNode, current: PMNode, later: readonly LaterVersion[] = []): TrackRun[] {
  const after: LeafBlock[] = leafBlocks(current);
  const positions = leafPositions(current);
  const rows = alignBlocks(leafBlocks(baseline), after);
  const runs: TrackRun[] = [];
  const push = (run: Omit<TrackRun, "origin">, search: Search) => runs.push({ ...run, origin: later.length ? originOf(search, later) : null });
  rows.forEach((row, r) => {
    if (row.change === "same") return;
    if (row.change === "added") {
      const block = after[row.atAfter!];
      const { from, to } = contentRange(block.node, positions[row.atAfter!]);
      push({ kind: "added", from, to, was: "", block: false, row: r, run: 0 }, { text: block.text.slice(0, SEARCH_BLOCK), present: true });
      return;
    }
    if (row.change === "removed") {
      const was = (row.before ?? []).join("");
      let at = current.content.size;
      for (let k = r + 1; k < rows.length; k++) {
        const next = rows[k].atAfter;
        if (next !== null) {
          at = contentRange(after[next].node, positions[next]).from;
          break;
        }
      }
      push({ kind: "removed", from: at, to: at, was, block: true, row: r, run: 0 }, { text: was.slice(0, SEARCH_BLOCK), present: false });
      return;
    }
    const block = after[row.atAfter!];
    const pos = positions[row.atAfter!];
    const oldText = (row.before ?? []).join("");
    const newText = block.text;
    const whole = contentRange(block.node, pos);
    const inline = block.node.childCount > 0 || block.node.isTextblock;
    wordRanges(row.parts ?? []).forEach((range, i) => {
      const from = inline ? pos + 1 + offsetToPos(block.node, range.afterFrom) : whole.from;
      const to = inline ? pos + 1 + offsetToPos(block.node, range.afterTo) : whole.to;
      const was = oldText.slice(range.beforeFrom, range.beforeTo);
      const search: Search = range.kind === "removed"
        ? { text: oldText.slice(Math.max(0, range.beforeFrom - SEARCH_SPAN), range.beforeTo + SEARCH_SPAN), present: false }
        : { text: newText.slice(Math.max(0, range.afterFrom - SEARCH_SPAN), range.afterTo + SEARCH_SPAN), present: true };
      push({ kind: range.kind, from, to: Math.max(from, to), was, block: false, row: r, run: i }, search);
    });
  });
  return runs;
}

/// What a run's mark says of whose it is.
export function runLabel(origin: RunOrigin | null): string {
  if (!origin) return t(trackTexts.sinceLast);
  return origin.by ? t(trackTexts.by, { who: origin.by }) : t(trackTexts.inVersion, { version: origin.version });
}

/// Old text as the removed-text mark shows it: formulas and placeholders as
/// "□", white space collapsed, a whole block cut to 120 characters.
export function goneText(was: string, block: boolean): string {
  const text = was.replace(/\$[^$]*\$|\uFFFC[^\uFFFC]*\uFFFC/g, "□").replace(/\s+/g, " ").trim();
  const chars = [...text];
  return block && chars.length > 120 ? `${chars.slice(0, 120).join("")}…` : text;
}
