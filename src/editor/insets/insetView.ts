/// The inset's drawing: a marker that names it (a button, not editable)
/// followed by its body, which folds away. Footnotes, margin notes, notes
/// printed greyed, raw LaTeX and branches are drawn this way.
import type { Node as PMNode } from "prosemirror-model";
import type { Decoration, EditorView, NodeView } from "prosemirror-view";
import { fieldFileName, fieldText, fieldTitle } from "./fields";
import { flipAt, footnotesAtFoot, inlineInsets } from "./insetCommands";
import { TextSelection } from "prosemirror-state";
import { t } from "../language/uiLanguage";

/// The keys that fold an inset, as its titles show them.
const FOLD_KEYS = "Ctrl+I";

/// Whether the margins hold notes: pages are shown and not narrow in the margins.
export function marginsHoldNotes(view: EditorView): boolean {
  const page = view.dom.closest(".page") ?? view.dom;
  return !page.classList.contains("margins-narrow") && !page.classList.contains("free-writing");
}

/// The marker's text and title of an inset `node`, its number given by the
/// counters for a footnote.
export function insetMarker(node: PMNode, { number, marginsHold, atFoot = false }: { number: string | null; marginsHold: boolean; atFoot?: boolean }): { text: string; title: string } {
  const keys = { keys: FOLD_KEYS };
  switch (node.type.name) {
    case "footnote":
      return {
        text: number ?? "*",
        title: atFoot ? t("Footnote — press the mark to write it at the foot of the page") : t("Footnote — press the mark to fold or unfold it ({keys})", keys),
      };
    case "marginal":
      return {
        text: t("Margin"),
        title: marginsHold ? t("Note in the margin — printed beside the text") : t("Note in the margin — printed beside the text, not at the foot of the page ({keys} to fold)", keys),
      };
    case "note":
      return { text: t("Printed"), title: t("Note — never appears in the output ({keys} to fold)", keys) };
    case "ert":
      return { text: "TeX", title: t("Raw LaTeX, passed through untouched ({keys} to fold)", keys) };
    case "branch":
      return { text: String(node.attrs.name), title: t("A branch — it prints only while it is switched on, in Document › Branches") };
    default:
      return { text: node.type.name, title: "" };
  }
}

/// The number the counters give a footnote, from its decorations.
function numberOf(decorations: readonly Decoration[]): string | null {
  for (const d of decorations) {
    const n = (d.spec as { number?: unknown } | undefined)?.number;
    if (typeof n === "string") return n;
  }
  return null;
}

/// The node view of an inset.
export class InsetView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly marker: HTMLButtonElement;
  private node: PMNode;

  constructor(node: PMNode, private readonly view: EditorView, private readonly getPos: () => number | undefined, decorations: readonly Decoration[]) {
    this.node = node;
    const inline = node.isInline;
    const doc = view.dom.ownerDocument;
    const tag = inline ? "span" : "div";
    this.dom = doc.createElement(tag);
    this.dom.classList.add("inset", `inset-${node.type.name}`);
    this.marker = doc.createElement("button");
    this.marker.type = "button";
    this.marker.className = "inset-marker";
    this.marker.contentEditable = "false";
    this.marker.tabIndex = -1;
    this.contentDOM = doc.createElement(tag);
    this.contentDOM.className = "inset-body";
    if (inlineInsets.has(node.type.name)) this.contentDOM.dir = "auto";
    this.dom.append(this.marker, this.contentDOM);
    this.marker.addEventListener("mousedown", (e) => {
      e.preventDefault();
      e.stopPropagation();
      this.press();
    });
    this.draw(decorations);
  }

  private draw(decorations: readonly Decoration[]): void {
    const node = this.node;
    if (node.attrs.kind !== undefined) this.dom.dataset.kind = String(node.attrs.kind);
    if (node.type.name === "branch") this.dom.dataset.name = String(node.attrs.name);
    this.dom.classList.toggle("open", !!node.attrs.open);
    if (node.attrs.open) this.dom.dataset.open = "true";
    else delete this.dom.dataset.open;
    this.dom.classList.toggle("empty", node.content.size === 0);
    const previewing = node.type.name === "ert" && node.attrs.preview && node.attrs.shot;
    this.dom.classList.toggle("previewing", !!previewing);
    this.drawPreview(previewing ? String(node.attrs.shot) : null);
    const { text, title } = insetMarker(node, { number: numberOf(decorations), marginsHold: marginsHoldNotes(this.view), atFoot: footnotesAtFoot(this.view) });
    if (this.marker.textContent !== text) this.marker.textContent = text;
    this.marker.title = title;
    if (node.type.name === "branch") this.marker.dataset.off = t("not printed");
  }

  private drawPreview(shot: string | null): void {
    let img = this.dom.querySelector<HTMLImageElement>(":scope > .inset-ert-preview");
    if (!shot) {
      img?.remove();
      return;
    }
    if (!img) {
      img = this.dom.ownerDocument.createElement("img");
      img.className = "inset-ert-preview";
      img.alt = "";
      this.marker.after(img);
    }
    if (img.src !== shot) img.src = shot;
  }

  /// A press on the marker: a margin note while the margins hold notes
  /// takes the caret at its end; otherwise the inset folds or unfolds.
  private press(): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    const view = this.view;
    if (this.node.type.name === "marginal" && marginsHoldNotes(view)) {
      const end = pos + this.node.nodeSize - 1;
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)).scrollIntoView());
      view.focus();
      return;
    }
    flipAt(view.state, pos, view.dispatch, footnotesAtFoot(view));
    view.focus();
  }

  update(node: PMNode, decorations: readonly Decoration[]): boolean {
    if (node.type !== this.node.type || (node.type.name === "note" && node.attrs.kind !== "greyed")) return false;
    this.node = node;
    this.draw(decorations);
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target instanceof Node && this.marker.contains(event.target);
  }

  ignoreMutation(m: MutationRecord | { type: "selection"; target: Node }): boolean {
    if (m.type === "selection") return false;
    // The body's place and type are set from outside when a footnote is
    // written at the foot of its page.
    const placed = m.target === this.contentDOM && m.type === "attributes" && (m.attributeName === "style" || m.attributeName === "dir");
    return placed || this.marker.contains(m.target) || (m.target === this.dom && m.type === "attributes") || (m.target as Element).classList?.contains("inset-ert-preview");
  }
}

/// The node view of a field: its current value, redrawn when asked.
export class FieldView implements NodeView {
  readonly dom: HTMLElement;
  private node: PMNode;

  constructor(node: PMNode, private readonly view: EditorView, private readonly now: () => Date) {
    this.node = node;
    this.dom = view.dom.ownerDocument.createElement("span");
    this.dom.className = "doc-field";
    this.dom.contentEditable = "false";
    this.redraw();
  }

  /// The kind of field this is.
  get kind(): string {
    return String(this.node.attrs.kind);
  }

  /// Draws the field's value as it is now.
  redraw(): void {
    const { kind, value } = this.node.attrs as { kind: string; value: string };
    this.dom.dataset.kind = kind;
    this.dom.dataset.value = value;
    this.dom.title = fieldTitle(kind);
    const text = fieldText(kind, value, { now: this.now(), fileName: fieldFileName(this.view) });
    if (this.dom.textContent !== text) this.dom.textContent = text;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.redraw();
    return true;
  }

  ignoreMutation(): boolean {
    return true;
  }
}
