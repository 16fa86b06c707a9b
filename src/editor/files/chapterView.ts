/// A chapter kept in a file of its own, as its master shows it: a head that
/// names the chapter and opens its file, and a body that shows the file's
/// content without taking edits. A chapter is stored without its content,
/// so text typed into its body would be lost on saving; the plugin turns
/// such edits away and says where the chapter is edited.
import type { Node as PMNode } from "prosemirror-model";
import { Plugin, PluginKey, type Transaction } from "prosemirror-state";
import type { EditorView, NodeView } from "prosemirror-view";
import { namedView } from "../document/nodeViewRegistry";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { baseName } from "./fileOps";

/// The window event a chapter's head sends to open its file in a tab; its
/// detail is {path (as the master names it), from (the head)}.
export const OPEN_CHAPTER_EVENT = "tessarel-open-chapter";

export const chapterTexts = Object.freeze({
  chapter: textKey("Chapter"),
  missing: textKey("{name} — this file could not be read"),
  empty: textKey("{name} — this file is empty"),
  missingTip: textKey("Open the file this chapter comes from — {path}"),
  keptTip: textKey("This chapter is kept in {path}. Open it to edit it."),
  ownFile: textKey("This chapter is edited in its own file. Click its head to open it there."),
});

/// What a chapter's head says and its tooltip, from its attributes. @internal
export function chapterHead(attrs: { path: string; title: string; state: string }): { text: string; tip: string } {
  const file = attrs.path ? baseName(attrs.path.replace(/\\/g, "/")) : "";
  const name = attrs.title || file || t(chapterTexts.chapter);
  const text = attrs.state === "missing" ? t(chapterTexts.missing, { name })
    : attrs.state === "empty" ? t(chapterTexts.empty, { name })
    : name;
  const tip = attrs.state === "missing" ? t(chapterTexts.missingTip, { path: attrs.path }) : t(chapterTexts.keptTip, { path: attrs.path });
  return { text, tip };
}

class ChapterView implements NodeView {
  readonly dom: HTMLElement;
  readonly contentDOM: HTMLElement;
  private readonly head: HTMLButtonElement;
  private node: PMNode;

  constructor(node: PMNode, view: EditorView) {
    const doc = view.dom.ownerDocument;
    this.node = node;
    this.dom = doc.createElement("div");
    this.dom.className = "doc-child";
    this.head = doc.createElement("button");
    this.head.type = "button";
    this.head.className = "doc-child-head";
    this.head.contentEditable = "false";
    this.head.addEventListener("mousedown", (e) => e.preventDefault());
    this.head.addEventListener("click", (e) => {
      e.preventDefault();
      const path = String(this.node.attrs.path ?? "");
      if (path) window.dispatchEvent(new CustomEvent(OPEN_CHAPTER_EVENT, { detail: { path, from: this.head } }));
    });
    this.contentDOM = doc.createElement("div");
    this.contentDOM.className = "doc-child-body";
    this.dom.append(this.head, this.contentDOM);
    this.draw();
  }

  private draw(): void {
    const attrs = this.node.attrs as { path: string; title: string; state: string };
    this.dom.dataset.state = attrs.state;
    this.dom.dataset.path = attrs.path;
    const { text, tip } = chapterHead(attrs);
    this.head.textContent = text;
    this.head.title = tip;
  }

  update(node: PMNode): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.draw();
    return true;
  }

  // Presses and keys on the head are the head's own.
  stopEvent(e: Event): boolean {
    return e.target instanceof Node && this.head.contains(e.target);
  }

  ignoreMutation(m: MutationRecord | { type: "selection"; target: Node }): boolean {
    return m.target instanceof Node && this.head.contains(m.target);
  }
}

/// Whether a transaction changes the inside of a chapter: a step whose
/// range reaches into a chapter's content without taking the whole chapter
/// (putting a chapter in, taking it out or setting its attributes is fine). @internal
export function editsInsideChapter(tr: Transaction): boolean {
  if (!tr.docChanged) return false;
  for (let i = 0; i < tr.steps.length; i++) {
    const doc = tr.docs[i];
    let inside = false;
    tr.steps[i].getMap().forEach((from, to) => {
      if (inside) return;
      doc.nodesBetween(Math.max(0, from - 1), Math.min(doc.content.size, to + 1), (node, pos) => {
        if (inside) return false;
        if (node.type.name !== "child") return true;
        const start = pos + 1;
        const end = pos + node.nodeSize - 1;
        const whole = from <= pos && to >= pos + node.nodeSize;
        // A range across the content, or an insertion into it; the chapter's
        // own opening and closing (new attributes) touch neither.
        const reaches = from === to ? from >= start && from <= end : from < end && to > start;
        if (!whole && reaches) inside = true;
        return false;
      });
    });
    if (inside) return true;
  }
  return false;
}

export const chapterKey = new PluginKey("tessarel-chapters");

/// The chapters' node view, and the guard that keeps their content as the
/// files gave it. `tell` says why an edit was turned away (at most once in
/// two seconds).
export function chapterPlugin(tell: (text: string) => void = (text) => void toast(text, "info")): Plugin {
  let toldAt = -Infinity;
  return new Plugin({
    key: chapterKey,
    filterTransaction(tr) {
      if (!editsInsideChapter(tr)) return true;
      const now = Date.now();
      if (now - toldAt > 2000) {
        toldAt = now;
        tell(t(chapterTexts.ownFile));
      }
      return false;
    },
    props: {
      nodeViews: { child: namedView("chapter", (node, view) => new ChapterView(node, view)) },
    },
  });
}
