/// The drop target: what the drop path may do to the open documents for one
/// drop. It finds the document a drop went to, opens dropped documents in
/// tabs and waits for them, reads dropped pictures and bytes, puts a
/// picture into the target document and takes it out again, shows the
/// caret there, and closes a document it opened that was not touched since.
import type { EditorView } from "prosemirror-view";
import type { Node as PMNode } from "prosemirror-model";
import { readFileBytes, readImageDataUrl, samePath } from "../files/fileOps";
import { t } from "../language/uiLanguage";
import type { Native } from "../native/bridge";
import { droppedKind, extensionOf, type DroppedSource } from "../pageInput/dropPath";
import type { EditorOperations } from "../provider/EditorProvider";
import type { OpenDocuments } from "../window/openDocuments";

/// A picture this drop put in: the document and the figure.
export interface PutPicture {
  readonly docId: string;
  readonly node: PMNode;
}

/// An answer of the target's openings.
/// `reported`: the document's own opening has told the user already.
export type Opened = { readonly id: string } | { readonly error: string; readonly reported?: boolean };

/// What the target needs of the root.
export interface DropTargetServices {
  readonly list: OpenDocuments;
  readonly apis: ReadonlyMap<string, EditorOperations>;
  readonly native: Pick<Native, "isDesktop">;
  /// Closes a tab, asking about unsaved changes first.
  closeTab(id: string): unknown;
  /// How often the waits look (ms); the page's timers when absent.
  readonly every?: number;
}

/// Reads and puts in, for one drop.
export interface DropTarget {
  readonly targetId: string;
  openDocument(source: DroppedSource, options?: { intoTarget?: boolean }): Promise<Opened>;
  readPicture(source: DroppedSource): Promise<string>;
  readBytes(source: DroppedSource): Promise<Uint8Array>;
  insertPicture(picture: { src: string; name: string }): PutPicture;
  removePicture(picture: PutPicture): boolean;
  showCaret(): Promise<void>;
  closeDocument(id: string): Promise<void>;
  activeId(): string;
  activate(id: string): void;
}


function readFileAs(file: File, as: "url"): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error(t("The file could not be read.")));
    if (as === "url") reader.readAsDataURL(file);
  });
}

const frame = () => new Promise<void>((r) => requestAnimationFrame(() => r()));

/// The target for a drop at `position` (CSS pixels) or into `view`.
export function dropTarget(s: DropTargetServices, drop: { position?: { x: number; y: number }; view?: unknown } = {}): DropTarget {
  const every = s.every ?? 1000;
  const idOfView = (view: unknown) => {
    for (const [id, ops] of s.apis) if (ops.view && ops.view === view) return id;
    return null;
  };
  const underDrop = () => {
    if (!drop.position || typeof document === "undefined") return null;
    const el = document.elementFromPoint(drop.position.x, drop.position.y)?.closest(".ProseMirror");
    if (!el) return null;
    for (const [id, ops] of s.apis) if (ops.view?.dom === el) return id;
    return null;
  };
  const targetId = underDrop() ?? (drop.view ? idOfView(drop.view) : null) ?? s.list.current.activeId;
  // The state each document this drop opened had when it had opened.
  const openedAs = new Map<string, PMNode>();
  const put: PutPicture[] = [];

  const exists = (id: string) => s.list.current.documents.some((d) => d.id === id);
  const untouched = (id: string) => {
    const d = s.list.current.documents.find((doc) => doc.id === id);
    const ops = s.apis.get(id);
    return !!d && !d.dirty && !d.path && !(ops?.core.dirty ?? false) && !ops?.filePath;
  };
  const failed = (id: string, fresh: boolean, error: string): Opened => {
    if (fresh && untouched(id)) s.list.remove(id);
    return { error, reported: true };
  };

  /// Resolves once `done` says so, or with the failure when the tab is gone.
  const waitFor = (id: string, done: () => "yes" | "no" | "failed") =>
    new Promise<"yes" | "failed" | "closed">((resolve) => {
      let stop = () => {};
      const look = () => {
        if (!exists(id)) return finish("closed");
        const answer = done();
        if (answer !== "no") finish(answer);
      };
      const finish = (answer: "yes" | "failed" | "closed") => {
        stop();
        resolve(answer);
      };
      const unsubscribe = s.list.subscribe(() => queueMicrotask(look));
      const timer = setInterval(look, every);
      stop = () => {
        unsubscribe();
        clearInterval(timer);
      };
      look();
    });

  const remember = (id: string) => {
    const ops = s.apis.get(id);
    if (ops) openedAs.set(id, ops.core.state.doc);
  };

  const openPath = async (path: string, intoTarget: boolean): Promise<Opened> => {
    const before = s.list.current.documents.find((d) => d.path && samePath(d.path, path));
    if (before) {
      s.list.show(before.id);
      return { id: before.id };
    }
    let made = false;
    if (!intoTarget && s.list.current.activeId === targetId) {
      s.list.openNew();
      made = true;
    }
    const count = s.list.current.documents.length;
    const id = s.list.open(path);
    const fresh = made || s.list.current.documents.length > count;
    const how = await waitFor(id, () => {
      const ops = s.apis.get(id);
      if (ops?.filePath && samePath(ops.filePath, path)) return "yes";
      // A path that did not open is no longer the one its document opens.
      const opening = s.list.paths().some((p) => p.id === id && samePath(p.path, path));
      return opening ? "no" : "failed";
    });
    if (how === "closed") return { error: t("Its tab was closed before it opened.") };
    if (how === "failed") return failed(id, fresh, t("{name} could not be opened.", { name: path }));
    remember(id);
    return { id };
  };

  const openFile = async (file: File, name: string): Promise<Opened> => {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const id = s.list.openNew();
    const ready = await waitFor(id, () => (s.apis.has(id) ? "yes" : "no"));
    if (ready === "closed") return { error: t("Its tab was closed before it opened.") };
    const ops = s.apis.get(id)!;
    let ok = false;
    try {
      ok = await ops.openFile(null, false, { name, bytes });
    } catch {
      ok = false;
    }
    if (!exists(id)) return { error: t("Its tab was closed before it opened.") };
    if (!ok) return failed(id, true, t("{name} could not be opened.", { name }));
    // A document's extension is no part of its tab's name; any other stays.
    const ext = extensionOf(name);
    ops.nameAs(droppedKind(name) === "document" ? name.slice(0, name.length - ext.length - 1) : name);
    remember(id);
    return { id };
  };

  const viewOf = (id: string): EditorView | null => (s.apis.get(id)?.view as EditorView | null | undefined) ?? null;

  return {
    targetId,
    async openDocument(source, { intoTarget = true } = {}) {
      try {
        if (source.path) return await openPath(source.path, intoTarget);
        if (source.file) return await openFile(source.file, source.name);
      } catch (e) {
        return { error: e instanceof Error ? e.message : String(e) };
      }
      return { error: t("Not a kind of file Tessarel opens") };
    },
    async readPicture(source) {
      if (source.path) return readImageDataUrl(source.path);
      if (source.file) return readFileAs(source.file, "url");
      throw new Error(t("Not a kind of file Tessarel opens"));
    },
    async readBytes(source) {
      if (source.path) return readFileBytes(source.path);
      if (source.file) return new Uint8Array(await source.file.arrayBuffer());
      throw new Error(t("Not a kind of file Tessarel opens"));
    },
    insertPicture(picture) {
      const view = exists(targetId) ? viewOf(targetId) : null;
      if (!view) throw new Error(t("There is no document open to put it in."));
      const { state } = view;
      const figureType = state.schema.nodes.figure;
      const caption = state.schema.nodes.caption.create();
      const node = figureType.create({ src: picture.src, name: picture.name, alt: picture.name }, caption);
      const at = drop.position ? view.posAtCoords({ left: drop.position.x, top: drop.position.y })?.pos : undefined;
      const $at = state.doc.resolve(at ?? state.selection.head);
      // After the top-level block the place lies in: a figure stands between blocks.
      const after = $at.depth === 0 ? $at.pos : $at.after(1);
      view.dispatch(state.tr.insert(after, node).scrollIntoView());
      const entry = { docId: targetId, node };
      put.push(entry);
      return entry;
    },
    removePicture(picture) {
      const view = viewOf(picture.docId);
      if (!view || !put.includes(picture)) return false;
      let found = -1;
      view.state.doc.descendants((n, pos) => {
        if (found >= 0) return false;
        if (n === picture.node) found = pos;
        return found < 0;
      });
      if (found < 0) return false;
      view.dispatch(view.state.tr.delete(found, found + picture.node.nodeSize));
      return true;
    },
    async showCaret() {
      let view: EditorView | null = null;
      for (let i = 0; i < 120; i++) {
        view = viewOf(targetId);
        if (view && view.dom.isConnected && view.dom.getBoundingClientRect().height > 0) break;
        await frame();
      }
      if (!view) return;
      const focused = document.activeElement;
      if (!focused || focused === document.body) view.focus();
      const keep = () => {
        if (!view!.isDestroyed) view!.dispatch(view!.state.tr.scrollIntoView());
      };
      keep();
      const started = Date.now();
      const timer = setInterval(() => {
        if (Date.now() - started >= 4000 || view!.isDestroyed) clearInterval(timer);
        else keep();
      }, 250);
    },
    async closeDocument(id) {
      const ops = s.apis.get(id);
      const at = openedAs.get(id);
      if (at && ops && ops.core.state.doc === at) {
        s.list.remove(id);
        return;
      }
      await s.closeTab(id);
    },
    activeId: () => s.list.current.activeId,
    activate: (id) => s.list.show(id),
  };
}
