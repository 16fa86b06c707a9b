/// What the page element carries from the document settings: the style
/// variables and attributes the document sheet answers (the sheet's size and
/// margins, the faces, the type size and line spacing, the text look). The
/// values are worked out purely; `writePageStyle` puts them on the element,
/// touching only what differs, so an unchanged setting costs no style work.
import type { Node as PMNode } from "prosemirror-model";
import { blockHolds } from "../document/blockHolds";
import { bulletSymbols, latinFaceFamily, type DocSettings } from "../document/settings";
import {
  blockSpaceKinds, colorKeys, countedBlockSpace, countedColor, documentScale, leadingRatio, lineSpacingFactor, notesRoom, pageBox,
} from "../document/derived";
import { isSafeFace } from "../document/markupValues";
import { sizeNames, sizePoints } from "../document/tables";

/// The page element's style: custom properties, attributes (null: absent) and classes.
export interface PageStyle {
  vars: Record<string, string>;
  attrs: Record<string, string | null>;
  classes: Record<string, boolean>;
}

const px = (n: number) => `${Math.round(n * 1000) / 1000}px`;
const num = (n: number) => String(Math.round(n * 10000) / 10000);

// A family name as a quoted CSS string; a name that could end the
// declaration or load something is left out.
function quotedFace(face: string | null): string | null {
  if (face === null || !isSafeFace(face)) return null;
  return `"${face.replace(/["\\]/g, "")}"`;
}

/// The font stack of the document's faces: Latin, then Hebrew and Arabic
/// when the document names its own.
export function documentFaceStack(s: Pick<DocSettings, "docFace" | "docFaceHe" | "docFaceAr">): string {
  const faces = [quotedFace(latinFaceFamily(s.docFace)), quotedFace(s.docFaceHe), quotedFace(s.docFaceAr)];
  return faces.filter((f): f is string => f !== null).join(", ");
}

/// The pane a free-writing page fills: its inner width and the zoom.
export interface FreeSpace {
  paneWidth: number;
  zoom: number;
}

const blockHoldsMarginNote = blockHolds((node) => node.type.name === "marginal");
const marginNotesIn = new WeakMap<PMNode, boolean>();

/// Whether a document holds a margin note anywhere, each top-level block's
/// answer kept for as long as the block stays.
export function holdsMarginNotes(doc: PMNode): boolean {
  let held = marginNotesIn.get(doc);
  if (held === undefined) {
    held = false;
    for (let i = 0; i < doc.childCount && !held; i++) held = blockHoldsMarginNote(doc.child(i));
    marginNotesIn.set(doc, held);
  }
  return held;
}

/// The page element's style for the given settings; in free writing (given
/// the pane), the page is as wide as the pane with narrow pads and no sheet.
/// `marginNotes`: whether the document holds margin notes, which are drawn
/// from the margins' sizes as line numbers are.
export function pageStyle(s: DocSettings, free: FreeSpace | null = null, marginNotes = false): PageStyle {
  const box = { ...pageBox(s) };
  if (free) {
    box.width = Math.max(320, Math.floor(free.paneWidth / (free.zoom > 0 ? free.zoom : 1)));
    const pad = Math.min(box.padLeft, box.padRight, 48);
    box.padLeft = pad;
    box.padRight = pad;
    box.padTop = 32;
  }
  const row = sizePoints[s.fontSize === 10 || s.fontSize === 11 ? s.fontSize : 12];
  const vars: Record<string, string> = {
    "--page-w": px(box.width),
    "--page-h": px(box.height),
    "--page-pad-x": px((box.padLeft + box.padRight) / 2),
    "--page-pad-l": px(box.padLeft),
    "--page-pad-r": px(box.padRight),
    "--page-pad-y": px(box.padTop),
    "--doc-scale": num(documentScale(s)),
    "--doc-leading": num(lineSpacingFactor(s.lineSpacing)),
    "--tex-leading": num(leadingRatio("normal", s.fontSize)),
    "--tex-leading-large": num(leadingRatio("large", s.fontSize)),
    "--tex-leading-larger": num(leadingRatio("larger", s.fontSize)),
    "--tex-leading-giant": num(leadingRatio("giant", s.fontSize)),
  };
  const stack = documentFaceStack(s);
  if (stack !== "") vars["--doc-face"] = stack;
  for (const name of sizeNames) vars[`--size-${name}`] = num(row[name] / row.normal);
  bulletSymbols(s).forEach((b, i) => {
    // The blank is part of the label: a string label gets no gap of its own
    // from the browser, and would be drawn against the item's text.
    vars[`--bullet-${i + 1}`] = JSON.stringify(`${b} `);
  });
  // Colours and spacing are drawn by the sheet from these, never written
  // into the blocks: one setting changes every block of its kind at once.
  const look: Record<string, string | null> = {};
  for (const [key, setting] of colorKeys) {
    const color = countedColor(s[setting]);
    look[`data-${key}-color`] = color;
    vars[`--${key}-color`] = color ?? "currentcolor";
  }
  const space = countedBlockSpace(s.blockSpace);
  for (const kind of blockSpaceKinds) {
    look[`data-space-${kind}`] = space[kind] === undefined ? null : "set";
    vars[`--space-${kind}`] = num(space[kind] ?? 0);
  }
  return {
    vars,
    attrs: {
      ...look,
      "data-parasep": s.paraSep,
      "data-doc-align": s.docAlign === "default" ? null : s.docAlign,
      "data-text-look": s.textLook,
      "data-qed": s.qedFilled ? "filled" : "open",
      "data-footnotes": s.footnotes !== "end" && s.columns === 1 ? "foot" : "end",
      "data-columns": s.columns > 1 && !free ? String(s.columns) : null,
    },
    classes: {
      "margins-narrow": !notesRoom(s).hasRoom,
      "free-writing": free !== null,
      // Only then do the margins' sizes reach every box inside the page,
      // so that a change of the margins restyles the page box alone.
      "draws-in-margins": s.lineNumbers || marginNotes,
    },
  };
}

// The custom properties last written on each element, so that those a
// later style no longer has are taken away again, and only those: other
// code may keep properties of its own on the same element.
const writtenVars = new WeakMap<HTMLElement, readonly string[]>();

/// Writes a page style on the element, changing only what differs from
/// what the element already carries. A custom property that an earlier
/// style put there and this one lacks is removed; properties the element
/// got elsewhere are left alone.
export function writePageStyle(el: HTMLElement, style: PageStyle): void {
  for (const name of writtenVars.get(el) ?? []) {
    if (!Object.hasOwn(style.vars, name)) el.style.removeProperty(name);
  }
  for (const [name, value] of Object.entries(style.vars)) {
    if (el.style.getPropertyValue(name) !== value) el.style.setProperty(name, value);
  }
  writtenVars.set(el, Object.keys(style.vars));
  for (const [name, value] of Object.entries(style.attrs)) {
    if (value === null) {
      if (el.hasAttribute(name)) el.removeAttribute(name);
    } else if (el.getAttribute(name) !== value) el.setAttribute(name, value);
  }
  for (const [name, on] of Object.entries(style.classes)) {
    if (el.classList.contains(name) !== on) el.classList.toggle(name, on);
  }
}
