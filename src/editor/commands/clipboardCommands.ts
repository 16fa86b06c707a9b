/// copy, cut and the pastes of the command table. What the table copies
/// itself is kept in the command clipboard besides the browser's own copy,
/// so a bound paste puts back exactly that; a copy or cut made anywhere
/// else, or the window losing the focus, forgets it, since the system
/// clipboard may then hold something newer.
import { Fragment, Slice, type Node as PMNode } from "prosemirror-model";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import type { FormulaTarget } from "../formulas/formulaTarget";
import { runInViewState } from "./inView";
import { formulaFromText } from "../formulaAids/formulaClipboard";

/// What the table's own copy or cut took: the slice of the text (none from
/// a formula) and its LaTeX.
export interface CommandClip {
  readonly slice: Slice | null;
  readonly tex: string;
}

let clip: CommandClip | null = null;
let ownCopy = 0;
let watching = false;

/// The command clipboard; null when empty. @internal for tests.
export function commandClipboard(): CommandClip | null {
  return clip;
}

/// Empties the command clipboard (a command list starts).
export function forgetCommandClipboard(): void {
  clip = null;
}

function watchOutsideCopies(): void {
  if (watching || typeof window === "undefined") return;
  watching = true;
  const forget = () => {
    if (ownCopy === 0) clip = null;
  };
  window.addEventListener("copy", forget, true);
  window.addEventListener("cut", forget, true);
  window.addEventListener("blur", () => (clip = null));
}

// The browser's own copy of what is selected; false when it refuses.
function browserCopy(doc: Document | undefined): boolean {
  if (!doc || typeof doc.execCommand !== "function") return false;
  ownCopy++;
  try {
    return doc.execCommand("copy");
  } catch {
    return false;
  } finally {
    ownCopy--;
  }
}

// The LaTeX of a slice: its formulas' LaTeX, and the text as it is.
function sliceTex(content: Fragment): string {
  let out = "";
  content.descendants((node: PMNode) => {
    if (node.type.name.startsWith("math_")) {
      out += node.attrs.tex as string;
      return false;
    }
    if (node.isText) out += node.text;
    return true;
  });
  return out.replace(/\s+/g, "");
}

/// copy (or cut): in a formula the selected LaTeX, the cut sending Delete;
/// in the text the selected slice with its LaTeX, the cut deleting it. An
/// empty selection copies nothing and is false.
export function copySelection(cut: boolean, view: EditorView | null, formula: FormulaTarget | null): boolean {
  watchOutsideCopies();
  if (formula) {
    const tex = formula.selectedLatex();
    if (tex === "") return false;
    browserCopy(typeof document === "undefined" ? undefined : document);
    clip = { slice: null, tex };
    if (cut) formula.key("Delete");
    return true;
  }
  if (!view) return false;
  const sel = view.state.selection;
  if (sel.empty) return false;
  const slice = sel.content();
  browserCopy(view.dom.ownerDocument);
  clip = { slice, tex: sliceTex(slice.content) };
  if (cut) view.dispatch(view.state.tr.deleteSelection().scrollIntoView());
  return true;
}

/// Puts back what the command clipboard holds: its LaTeX in a formula; in
/// the text its slice, or a new inline formula of the LaTeX a formula gave.
/// False when it is empty.
export function pasteCommandClip(view: EditorView | null, formula: FormulaTarget | null): boolean {
  if (!clip) return false;
  if (formula) return formula.run(["insert", clip.tex]);
  if (!view) return false;
  const { slice, tex } = clip;
  return runInViewState(view, (state, dispatch) => {
    const tr = state.tr;
    if (slice) tr.replaceSelection(slice);
    else {
      const node = schema.nodes.math_inline.create({ tex });
      tr.replaceSelectionWith(node, false);
    }
    dispatch?.(tr.scrollIntoView());
    return true;
  });
}

/// Reads the clipboard's text; rejects when the read is refused.
export type ClipboardReader = () => Promise<string>;
/// Reads the clipboard's items; rejects when the read is refused.
export type ClipboardItemsReader = () => Promise<readonly { types: readonly string[]; getType(type: string): Promise<Blob> }[]>;

const pageText: ClipboardReader = () => {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  return clipboard ? clipboard.readText() : Promise.reject(new Error("The clipboard cannot be read here."));
};
const pageItems: ClipboardItemsReader = () => {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  return clipboard && typeof clipboard.read === "function" ? clipboard.read() : Promise.reject(new Error("The clipboard cannot be read here."));
};
let readText: ClipboardReader = pageText;
let readItems: ClipboardItemsReader = pageItems;

/// Replaces how the clipboard is read; answers the function putting the
/// page's own back. @internal for tests.
export function useClipboardReader(text: ClipboardReader, items?: ClipboardItemsReader): () => void {
  readText = text;
  readItems = items ?? (() => Promise.reject(new Error("No items here.")));
  return () => {
    readText = pageText;
    readItems = pageItems;
  };
}

/// Inserts pasted text: as LaTeX in a formula, as typed text in the text.
function insertPasted(text: string, view: EditorView | null, formula: FormulaTarget | null): boolean {
  // In a formula the text is read as LaTeX, its dollars or brackets taken off.
  if (formula) return text.trim() !== "" && formula.run(["insert", formulaFromText(text)]);
  if (!view || text === "") return false;
  return runInViewState(view, (state, dispatch) => {
    dispatch?.(state.tr.insertText(text).scrollIntoView());
    return true;
  });
}

// The browser's own paste; false when it refuses (a page may not read the
// clipboard unasked).
function browserPaste(view: EditorView | null): boolean {
  const doc = view?.dom.ownerDocument;
  if (!doc || typeof doc.execCommand !== "function") return false;
  try {
    return doc.execCommand("paste");
  } catch {
    return false;
  }
}

/// The general paste: the browser's own, else the clipboard read, its
/// first HTML item pasted as HTML when formatting is allowed, else its
/// text. Pending while the clipboard is read; a refused read did nothing.
export function generalPaste(formatted: boolean, view: EditorView | null, formula: FormulaTarget | null): boolean | Promise<boolean> {
  if (!formula && browserPaste(view)) return true;
  const plain = () => readText().then((text) => insertPasted(text, view, formula), () => false);
  if (!formatted || formula || !view) return plain();
  return readItems().then(
    async (items) => {
      const item = items.find((i) => i.types.includes("text/html"));
      const html = item ? await (await item.getType("text/html")).text() : "";
      if (html.trim() !== "" && typeof view.pasteHTML === "function") return view.pasteHTML(html);
      return plain();
    },
    plain,
  );
}

/// paste and clipboard-paste (`formatted`), clipboard-paste-simple: the
/// command clipboard when it holds something (not for the simple paste,
/// which always takes the system clipboard's text), else the clipboard.
export function pasteFunction(formatted: boolean, simple: boolean) {
  return (view: EditorView | null, formula: FormulaTarget | null): boolean | Promise<boolean> => {
    if (!simple && pasteCommandClip(view, formula)) return true;
    if (simple) return readText().then((text) => insertPasted(text, view, formula), () => generalPaste(false, view, formula));
    return generalPaste(formatted, view, formula);
  };
}
