/// The versions of one document: keeping, describing, deleting into the bin
/// and back, comparing with the document and putting a version, a block or
/// one change back. The lists live in the document's file side, so they are
/// written into the file with the document.
import type { Node as PMNode } from "prosemirror-model";
import { closeHistory } from "prosemirror-history";
import type { Transaction } from "prosemirror-state";
import { readStoredDocument } from "../document/storedDocument";
import { DELETED_KEPT, unpackFile, type Json, type VersionEntry } from "../document/tsrlFile";
import type { EditorCore } from "../editing/editorCore";
import type { FileNotice } from "../files/documentFiles";
import { t } from "../language/uiLanguage";
import { alignDocuments, changesOf, type AlignedRow, type BlockChange } from "./compare";
import { uniqueVersionName } from "./applyDocument";
import { restoreBlockTr, restoreChangeTr } from "./putBack";
import { versionTexts as V } from "./versionTexts";
import { readWriter } from "../writer/writer";

/// What keeping a version answered.
export type KeepResult = { kept: true; id: string } | { kept: false; why: "empty" | "name" | "content" | "binned"; clash?: string };

/// The aligned comparison of a version with the document.
export interface Comparison {
  rows: AlignedRow[];
  name: string;
  at: number;
}

/// The file side the versions live in.
export interface VersionLists {
  readonly versions: readonly VersionEntry[];
  readonly deletedVersions: readonly VersionEntry[];
  readonly filePath: string | null;
  setVersions(kept: VersionEntry[], binned: VersionEntry[]): void;
  /// Saves to the document's path without a notice; answers whether it was written.
  save(quiet: boolean): Promise<boolean>;
}

/// What the operations need around them.
export interface VersionHost {
  core: Pick<EditorCore, "state" | "apply" | "markUnsaved">;
  files: VersionLists;
  notify(notice: FileNotice): void;
  /// The writer's name, trimmed, or null when none is set.
  writer(): string | null;
  now?(): number;
  random?(): number;
  /// Brings a position into view and gives the editor the focus.
  reveal?(pos: number): void;
}

/// The operations of the editor context on versions.
export interface VersionOperations {
  keepVersion(name: string, description?: string): Promise<KeepResult>;
  describeVersion(id: string, change: { name?: string; message?: string }): "ok" | "empty" | "duplicate";
  forgetVersion(id: string): boolean;
  whyNotRestore(id: string, options?: { name?: string }): string | null;
  restoreDeleted(id: string, options?: { name?: string; message?: string }): Promise<boolean>;
  purgeDeleted(id?: string): void;
  compareVersion(id: string): BlockChange[];
  compareAligned(id: string): Comparison | null;
  versionIsCurrent(id: string): boolean;
  documentIsKept(): boolean;
  restoreVersion(id: string): boolean;
  restoreBlock(id: string, row: number): boolean;
  restoreChange(id: string, row: number, change: number): boolean;
  takeReply(who: string, fileText: string): Promise<string | null>;
}

export { WRITER_KEY } from "../writer/writer";

/// The writer's name kept on this computer, trimmed; null when none.
export const storedWriter = (storage: Pick<Storage, "getItem"> | undefined): string | null => readWriter(storage);

const same = (a: string, b: string) => a.toLocaleLowerCase() === b.toLocaleLowerCase();

// The JSON text of a document, kept per node so a list of versions is
// compared with one document by one stringification of it.
const docTexts = new WeakMap<object, string>();
function jsonText(doc: Json | PMNode): string {
  if (doc === null || typeof doc !== "object") return JSON.stringify(doc);
  let text = docTexts.get(doc);
  if (text === undefined) {
    text = JSON.stringify("toJSON" in doc && typeof doc.toJSON === "function" ? doc.toJSON() : doc);
    docTexts.set(doc, text);
  }
  return text;
}

const readDocs = new WeakMap<object, PMNode | string>();
/// A kept version's document, read once per stored form; the reason when it cannot be read.
export function versionDoc(v: VersionEntry): PMNode | string {
  const key = v.doc as object;
  if (key === null || typeof key !== "object") {
    const read = readStoredDocument(v.doc);
    return read.ok ? read.doc : read.error;
  }
  let doc = readDocs.get(key);
  if (doc === undefined) {
    const read = readStoredDocument(v.doc);
    doc = read.ok ? read.doc : read.error;
    readDocs.set(key, doc);
  }
  return doc;
}

function withoutBinTime(v: VersionEntry): VersionEntry {
  const { deletedAt: _gone, ...rest } = v;
  return rest as VersionEntry;
}

/// The operations over `host`.
export function versionOperations(host: VersionHost): VersionOperations {
  const now = () => (host.now ?? Date.now)();
  const random = () => (host.random ?? Math.random)();
  const kept = () => host.files.versions;
  const binned = () => host.files.deletedVersions;
  const current = () => host.core.state.doc;
  const find = (id: string) => kept().find((v) => v.id === id);
  const error = (text: string) => host.notify({ kind: "error", text });

  const newId = () => {
    let tail = "";
    for (let i = 0; i < 4; i++) tail += Math.floor(random() * 36).toString(36);
    return `${now().toString(36)}-${tail}`;
  };

  const apply = (tr: Transaction | null): boolean => {
    if (!tr || !tr.docChanged) return false;
    const at = tr.mapping.map(tr.selection.from);
    host.core.apply(closeHistory(tr.scrollIntoView()));
    host.reveal?.(Math.min(at, host.core.state.doc.content.size));
    return true;
  };

  // Saving where there is a path; answers whether the file now holds the lists.
  const saveIfPlaced = async (): Promise<boolean> => (host.files.filePath ? host.files.save(true) : false);

  const nameClash = (name: string, except?: string): string | null => {
    if (kept().some((v) => v.id !== except && same(v.name, name))) return t(V.nameTaken, { name });
    if (binned().some((v) => v.id !== except && same(v.name, name))) return t(V.nameBinned, { name });
    return null;
  };

  const ops: VersionOperations = {
    async keepVersion(name, description) {
      const trimmed = name.trim();
      if (!trimmed) return { kept: false, why: "empty" };
      const namedKept = kept().find((v) => same(v.name, trimmed));
      if (namedKept) {
        error(t(V.nameTaken, { name: trimmed }));
        return { kept: false, why: "name", clash: namedKept.id };
      }
      if (binned().some((v) => same(v.name, trimmed))) {
        error(t(V.nameBinned, { name: trimmed }));
        return { kept: false, why: "name" };
      }
      const text = jsonText(current());
      const holding = kept().find((v) => jsonText(v.doc) === text);
      if (holding) {
        host.notify({ kind: "info", text: t(V.unchanged, { name: holding.name }) });
        return { kept: false, why: "content", clash: holding.id };
      }
      const inBin = binned().find((v) => jsonText(v.doc) === text);
      if (inBin) return { kept: false, why: "binned", clash: inBin.id };
      const id = newId();
      const doc = current().toJSON() as Json;
      docTexts.set(doc as object, text);
      const version: VersionEntry = { id, name: trimmed, at: now(), doc };
      const message = description?.trim();
      if (message) version.message = message;
      const by = host.writer();
      if (by) version.by = by;
      host.files.setVersions([version, ...kept()], [...binned()]);
      host.core.markUnsaved();
      const saved = await saveIfPlaced();
      host.notify(saved ? { kind: "success", text: t(V.keptSaved, { name: trimmed }) } : { kind: "info", text: t(V.keptUnsaved, { name: trimmed }) });
      return { kept: true, id };
    },

    describeVersion(id, change) {
      const v = find(id);
      if (!v) return "empty";
      const next: VersionEntry = { ...v };
      if (change.name !== undefined) {
        const name = change.name.trim();
        if (!name) return "empty";
        const clash = nameClash(name, id);
        if (clash) {
          error(clash);
          return "duplicate";
        }
        next.name = name;
      }
      if (change.message !== undefined) {
        const message = change.message.trim();
        if (message) next.message = message;
        else delete next.message;
      }
      if (next.name === v.name && next.message === v.message) return "ok";
      host.files.setVersions(kept().map((k) => (k.id === id ? next : k)), [...binned()]);
      host.core.markUnsaved();
      return "ok";
    },

    forgetVersion(id) {
      const list = kept();
      const index = list.findIndex((v) => v.id === id);
      if (index < 0) return false;
      const v = list[index];
      const before = { kept: list, binned: binned() };
      const text = jsonText(v.doc);
      const dropped = binned().filter((b) => same(b.name, v.name) || jsonText(b.doc) === text);
      const entry: VersionEntry = { ...v, deletedAt: now() };
      const bin = [entry, ...binned().filter((b) => !dropped.includes(b))].slice(0, DELETED_KEPT);
      const nextKept = list.filter((k) => k.id !== id);
      host.files.setVersions(nextKept, bin);
      host.core.markUnsaved();
      const sameDoc = dropped.find((b) => jsonText(b.doc) === text);
      const sameName = dropped.find((b) => same(b.name, v.name));
      let notice = t(V.deleted, { name: v.name });
      if (sameDoc) notice += t(V.droppedSame, { name: sameDoc.name });
      else if (sameName) notice += t(V.droppedName, { name: sameName.name });
      host.notify({
        kind: "info",
        text: notice,
        action: {
          label: t(V.undo),
          onChoose: () => {
            // Untouched since: the lists as they were. Otherwise only this
            // version comes back to its place, and the bin lets it go.
            if (kept() === nextKept && binned() === bin) host.files.setVersions([...before.kept], [...before.binned]);
            else if (!find(id)) {
              const now = [...kept()];
              now.splice(Math.min(index, now.length), 0, v);
              host.files.setVersions(now, binned().filter((b) => b.id !== id));
            } else return;
            host.core.markUnsaved();
          },
        },
      });
      return true;
    },

    whyNotRestore(id, options) {
      const v = binned().find((b) => b.id === id);
      if (!v) return t(V.goneFromBin);
      const name = options?.name?.trim() || v.name;
      if (kept().some((k) => same(k.name, name))) return t(V.nameTaken, { name });
      if (binned().some((b) => b.id !== id && same(b.name, name))) return t(V.nameBinned, { name });
      const text = jsonText(v.doc);
      const holder = kept().find((k) => jsonText(k.doc) === text);
      if (holder) return t(V.holdsIt, { name: holder.name });
      return null;
    },

    async restoreDeleted(id, options) {
      const why = ops.whyNotRestore(id, options);
      if (why) {
        error(why);
        return false;
      }
      const v = binned().find((b) => b.id === id)!;
      const back = withoutBinTime(v);
      const renamed = options !== undefined && (options.name !== undefined || options.message !== undefined);
      const name = options?.name?.trim();
      if (name) back.name = name;
      if (options?.message !== undefined) {
        const message = options.message.trim();
        if (message) back.message = message;
        else delete back.message;
      }
      const list = [...kept(), back].sort((a, b) => b.at - a.at);
      host.files.setVersions(list, binned().filter((b) => b.id !== id));
      host.core.markUnsaved();
      if (!renamed) {
        host.notify({ kind: "success", text: t(V.back, { name: back.name }) });
        return true;
      }
      const saved = await saveIfPlaced();
      host.notify(saved ? { kind: "success", text: t(V.backSaved, { name: back.name }) } : { kind: "info", text: t(V.backUnsaved, { name: back.name }) });
      return true;
    },

    purgeDeleted(id) {
      const bin = id === undefined ? [] : binned().filter((b) => b.id !== id);
      if (bin.length === binned().length) return;
      host.files.setVersions([...kept()], bin);
      host.core.markUnsaved();
    },

    compareVersion(id) {
      const c = ops.compareAligned(id);
      return c ? changesOf(c.rows) : [];
    },

    compareAligned(id) {
      const v = find(id);
      if (!v) return null;
      const doc = versionDoc(v);
      if (typeof doc === "string") return null;
      return { rows: alignDocuments(doc, current()), name: v.name, at: v.at };
    },

    versionIsCurrent(id) {
      const v = find(id);
      return !!v && jsonText(v.doc) === jsonText(current());
    },

    documentIsKept() {
      const text = jsonText(current());
      return kept().some((v) => jsonText(v.doc) === text);
    },

    restoreVersion(id) {
      const v = find(id);
      if (!v) return false;
      if (ops.versionIsCurrent(id)) {
        host.notify({ kind: "info", text: t(V.onScreen, { name: v.name }) });
        return false;
      }
      const doc = versionDoc(v);
      if (typeof doc === "string") {
        error(t(V.unreadable, { name: v.name, error: doc }));
        return false;
      }
      const state = host.core.state;
      const tr = state.tr.replaceWith(0, state.doc.content.size, doc.content);
      for (const [key, value] of Object.entries(doc.attrs)) {
        if (JSON.stringify(state.doc.attrs[key]) !== JSON.stringify(value)) tr.setDocAttribute(key, value);
      }
      if (!tr.docChanged) return false;
      host.core.apply(closeHistory(tr.scrollIntoView()));
      host.reveal?.(0);
      host.notify({ kind: "success", text: t(V.restored, { name: v.name }) });
      return true;
    },

    restoreBlock(id, row) {
      const v = find(id);
      const doc = v && versionDoc(v);
      if (!doc || typeof doc === "string") return false;
      return apply(restoreBlockTr(host.core.state, doc, row));
    },

    restoreChange(id, row, change) {
      const v = find(id);
      const doc = v && versionDoc(v);
      if (!doc || typeof doc === "string") return false;
      return apply(restoreChangeTr(host.core.state, doc, row, change));
    },

    async takeReply(who, fileText) {
      const file = unpackFile(fileText);
      if (!file.ok) return null;
      const read = readStoredDocument(file.doc);
      if (!read.ok) return null;
      const base = t(V.replyName, { who });
      const name = uniqueVersionName(base, [...kept(), ...binned()].map((v) => v.name));
      const id = newId();
      host.files.setVersions([{ id, name, at: now(), doc: read.doc.toJSON() as Json, by: who }, ...kept()], [...binned()]);
      host.core.markUnsaved();
      await saveIfPlaced();
      return id;
    },
  };
  return ops;
}
