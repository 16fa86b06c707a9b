/// The drawing of a note for the writer: an anchor in the text holding the
/// card (head with its label and fold button, the body that is the note's
/// own content, edited in place so undo stays the document's, the actions
/// "Remove" and "Done", and a resize grip) and the marker shown instead of
/// the card while the note is folded. Where the card stands is the rail's
/// business (`noteRail.ts`); in free writing it stands in the text.
import type { Node as PMNode } from "prosemirror-model";
import type { EditorView, NodeView, ViewMutationRecord } from "prosemirror-view";
import { t } from "../language/uiLanguage";
import { leaveNote, removeNoteAt, setNoteAttrs } from "./noteCommands";
import { askRailLayout, floatNote } from "./noteRailState";

/// Makes a button of the card's chrome, out of the editable text.
function button(doc: Document, className: string, text: string, title: string): HTMLButtonElement {
  const b = doc.createElement("button");
  b.type = "button";
  b.className = className;
  b.contentEditable = "false";
  b.tabIndex = -1;
  b.textContent = text;
  if (title) b.title = title;
  return b;
}

/// The node view of a note that is not printed greyed.
export class NoteCardView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  readonly card: HTMLElement;
  readonly head: HTMLElement;
  readonly marker: HTMLButtonElement;
  private readonly label: HTMLElement;
  private node: PMNode;

  constructor(node: PMNode, private readonly view: EditorView, private readonly getPos: () => number | undefined) {
    this.node = node;
    const doc = view.dom.ownerDocument;
    this.dom = doc.createElement("div");
    this.dom.className = "note-anchor";
    this.card = doc.createElement("div");
    this.card.className = "note-card";
    this.head = doc.createElement("div");
    this.head.className = "note-head";
    this.head.contentEditable = "false";
    this.label = doc.createElement("span");
    this.label.className = "note-label";
    this.label.title = t("Only for you — never printed");
    const fold = button(doc, "note-fold", "–", t("Fold this note away"));
    this.head.append(this.label, fold);
    this.contentDOM = doc.createElement("div");
    this.contentDOM.className = "note-body";
    this.contentDOM.dataset.placeholder = t("Write your note here");
    const actions = doc.createElement("div");
    actions.className = "note-actions";
    actions.contentEditable = "false";
    const remove = button(doc, "note-remove", t("Remove"), "");
    const done = button(doc, "note-done", t("Done"), "");
    actions.append(remove, done);
    const grip = doc.createElement("div");
    grip.className = "note-resize";
    grip.contentEditable = "false";
    grip.title = t("Drag to make the note narrower or wider");
    this.card.append(this.head, this.contentDOM, actions, grip);
    this.marker = button(doc, "note-marker", "✎", t("Open this note"));
    this.dom.append(this.card, this.marker);
    const press = (el: HTMLElement, fn: () => void) =>
      el.addEventListener("mousedown", (e) => {
        e.preventDefault();
        e.stopPropagation();
        fn();
      });
    // The actions unfolding under the pointer change the card's height,
    // which the cards stacked below it are placed by.
    this.card.addEventListener("transitionend", (e) => {
      if (e.target === this.card && e.propertyName === "grid-template-rows") askRailLayout(this.view);
    });
    press(fold, () => this.setOpen(false));
    press(remove, () => {
      const pos = this.getPos();
      if (pos !== undefined) removeNoteAt(pos)(this.view.state, this.view.dispatch);
    });
    press(done, () => leaveNote(this.view, this.getPos()));
    press(this.marker, () => {
      const pos = this.getPos();
      if (pos === undefined) return;
      // In tucked rails the card floats over the page; otherwise the note opens.
      if (this.view.dom.dataset.railsTucked === "true") floatNote(this.view, pos);
      else this.setOpen(true);
    });
    this.draw();
  }

  private setOpen(open: boolean): void {
    const pos = this.getPos();
    if (pos === undefined) return;
    if (!open) floatNote(this.view, null);
    setNoteAttrs(pos, { open })(this.view.state, this.view.dispatch);
  }

  /// The note's position in the document, or undefined while it is being drawn anew.
  position(): number | undefined {
    return this.getPos();
  }

  /// The note as last drawn.
  get note(): PMNode {
    return this.node;
  }

  /// Writes the note's attributes and label into the drawing.
  draw(): void {
    const a = this.node.attrs;
    const d = this.dom.dataset;
    d.kind = String(a.kind);
    if (a.id) d.noteId = String(a.id);
    else delete d.noteId;
    if (a.side) d.side = String(a.side);
    else delete d.side;
    this.dom.classList.toggle("open", !!a.open);
    this.dom.classList.toggle("empty", this.node.textContent.length === 0 && this.node.childCount <= 1);
    this.card.classList.toggle("over-page", a.side === "over");
  }

  /// Names the card after what the note refers to (the rail knows it).
  setLabel(label: string): void {
    if (this.label.textContent !== label) this.label.textContent = label;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type || node.attrs.kind === "greyed") return false;
    this.node = node;
    this.draw();
    askRailLayout(this.view);
    return true;
  }

  // The card's chrome is drawn by the view alone; only the body is the document's.
  ignoreMutation(m: ViewMutationRecord): boolean {
    if (m.type === "selection") return !this.contentDOM.contains(m.target);
    return !this.contentDOM.contains(m.target) || m.target === this.dom;
  }

  stopEvent(e: Event): boolean {
    const target = e.target as Node | null;
    return !!target && !this.contentDOM.contains(target) && this.dom.contains(target);
  }

  destroy(): void {
    askRailLayout(this.view);
  }
}
