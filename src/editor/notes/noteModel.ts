/// What a note refers to and how its card is named and placed, without the
/// DOM: note ids, anchors, labels, the default side, the rails' room and the
/// stacking of cards beside the page.
import type { Node as PMNode } from "prosemirror-model";
import { blockHolds } from "../document/blockHolds";
import { t, textKey } from "../language/uiLanguage";

/// A new note id: "n", the time in milliseconds in base 36 and four random
/// base-36 characters. `now` and `random` stand in for the clock and the
/// random source in tests.
export function newNoteId(now: number = Date.now(), random: () => number = Math.random): string {
  let tail = "";
  for (let i = 0; i < 4; i++) tail += Math.floor(random() * 36).toString(36);
  return `n${Math.floor(now).toString(36)}${tail}`;
}

/// What a note refers to: its words (`from`..`to`, the first and last
/// character marked with its id), its point (`from` = the point's
/// position), or the block after it (`from` its position, null at the
/// document's end).
export type NoteAnchor =
  | { kind: "words"; from: number; to: number; text: string }
  | { kind: "point"; from: number }
  | { kind: "block"; from: number | null; block: PMNode | null };

/// A note of the document with what it refers to.
export interface PlacedNote {
  pos: number;
  node: PMNode;
  anchor: NoteAnchor;
}

/// Whether a block holds anything of a note (a note, its point, words
/// marked as its words): a document's rails, laid out again after every
/// key, walk only the blocks that hold notes, and none where there are none.
export const holdsNotes: (block: PMNode) => boolean = blockHolds((n) => n.type.name === "note" || n.type.name === "note_point" || (n.isText && n.marks.some((m) => m.type.name === "noted")));

/// Every note of `doc` (greyed ones too) with its anchor, in one walk of
/// the blocks that hold any: marks and points are gathered by id as the
/// walk goes.
export function notesOf(doc: PMNode): PlacedNote[] {
  const notes: { pos: number; node: PMNode }[] = [];
  const words = new Map<string, { from: number; to: number; text: string }>();
  const points = new Map<string, number>();
  const seen = (n: PMNode, pos: number): boolean => {
    if (n.type.name === "note") notes.push({ pos, node: n });
    else if (n.type.name === "note_point") {
      if (!points.has(n.attrs.note)) points.set(n.attrs.note, pos);
    } else if (n.isText) {
      for (const m of n.marks) {
        if (m.type.name !== "noted") continue;
        const w = words.get(m.attrs.note);
        if (w) {
          w.to = pos + n.nodeSize;
          w.text += n.text;
        } else words.set(m.attrs.note, { from: pos, to: pos + n.nodeSize, text: n.text! });
      }
    }
    return true;
  };
  doc.forEach((block, offset) => {
    if (!holdsNotes(block)) return;
    if (seen(block, offset)) block.descendants((n, pos) => seen(n, offset + 1 + pos));
  });
  return notes.map(({ pos, node }) => {
    const id = node.attrs.id as string | null;
    const w = id ? words.get(id) : undefined;
    if (w) return { pos, node, anchor: { kind: "words", ...w } };
    const point = id ? points.get(id) : undefined;
    if (point !== undefined) return { pos, node, anchor: { kind: "point", from: point } };
    const after = pos + node.nodeSize;
    const block = doc.resolve(after).nodeAfter;
    return { pos, node, anchor: { kind: "block", from: block ? after : null, block } };
  });
}

/// The anchor of the note standing at `pos` of `doc`.
export function anchorOf(doc: PMNode, pos: number): NoteAnchor {
  const found = notesOf(doc).find((n) => n.pos === pos);
  if (found) return found.anchor;
  const block = doc.resolve(pos).nodeAfter;
  return { kind: "block", from: block ? pos : null, block };
}

const blockLabels: Record<string, string> = {
  paragraph: textKey("On this paragraph"),
  heading: textKey("On this heading"),
  math_display: textKey("On this equation"),
  figure: textKey("On this figure"),
  table: textKey("On this table"),
  table_float: textKey("On this table"),
  bullet_list: textKey("On this list"),
  ordered_list: textKey("On this list"),
  description_list: textKey("On this list"),
  code_block: textKey("On this program"),
  code_float: textKey("On this program"),
};

/// The card's label for `anchor`: "At this place", "On “words”" (white
/// space collapsed, cut to 24 characters and "…" when longer than 26), or
/// by the kind of the block after the note.
export function noteLabel(anchor: NoteAnchor): string {
  if (anchor.kind === "point") return t("At this place");
  if (anchor.kind === "words") {
    const words = anchor.text.replace(/\s+/g, " ").trim();
    const shown = [...words].length > 26 ? `${[...words].slice(0, 24).join("")}…` : words;
    return t("On “{words}”", { words: shown });
  }
  if (!anchor.block) return t("At the end of the document");
  return t(blockLabels[anchor.block.type.name] ?? "On this paragraph");
}

/// The setting of the default side, in web storage.
export const noteSideKey = "tessarel.notes.side";

/// A value of the default-side setting.
export type NoteSideSetting = "auto" | "right" | "left";

/// The setting's value, "auto" when unset or unknown.
export function readNoteSide(storage: Pick<Storage, "getItem"> | null): NoteSideSetting {
  const v = storage?.getItem(noteSideKey);
  return v === "left" || v === "right" ? v : "auto";
}

/// The side a card without a side of its own takes: the setting, "auto"
/// meaning left on a right-to-left page and right otherwise.
export function defaultSide(setting: NoteSideSetting, rtl: boolean): "left" | "right" {
  if (setting === "auto") return rtl ? "left" : "right";
  return setting;
}

/// Room per rail at most, the least share that gives a rail room, and the
/// gaps between page and card and between stacked cards, in pixels.
export const railMost = 308;
export const railLeast = 228;
export const cardGap = 28;
export const stackGap = 10;
/// A card's width when none is set, and the widths a card over the page may take.
export const cardWidth = 280;
export const overWidthLeast = 160;
export const overWidthMost = 560;

/// The room each rail gets: the pane's width left over by the page shared
/// among `rails` rails; null ("tucked") when that share is under 228 pixels.
export function railRoom(paneWidth: number, pageWidth: number, rails: number): number | null {
  if (rails === 0) return 0;
  const share = (paneWidth - pageWidth) / rails;
  if (!(share >= railLeast)) return null;
  return Math.round(Math.min(railMost, share));
}

/// A card's width: `w` when positive, else 280; over the page kept to 160..560.
export function widthOf(w: unknown, over: boolean): number {
  const set = typeof w === "number" && Number.isFinite(w) && w > 0 ? w : cardWidth;
  return over ? Math.min(overWidthMost, Math.max(overWidthLeast, set)) : set;
}

/// One card to stack in a rail, in the order of its anchor's top (screen
/// pixels relative to the page's top).
export interface RailCard {
  side: "left" | "right";
  anchorTop: number;
  offset: number;
  height: number;
}

/// The tops of `cards` (sorted by anchor) stacked in their rails: each at
/// the largest of the page's top + 8, its anchor's top − 10 + its offset,
/// and its side's lowest free place, which then moves to its bottom + 10.
export function stackCards(cards: readonly RailCard[]): number[] {
  const free = { left: 8, right: 8 };
  return cards.map((c) => {
    const top = Math.max(8, c.anchorTop - 10 + c.offset, free[c.side]);
    free[c.side] = top + c.height + stackGap;
    return top;
  });
}
