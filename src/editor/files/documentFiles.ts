/// The file side of one open document: where it lives, its display name,
/// its kept versions and bin, and the operations that open it from a file,
/// save it, rename it and pack it. The editor state itself stays in the
/// core; this keeps only what the file adds to it.
import type { Node as PMNode } from "prosemirror-model";
import { readStoredDocument } from "../document/storedDocument";
import { latinFaceKey, readSettings } from "../document/settings";
import { packFile, packParts, unpackFile, type VersionEntry } from "../document/tsrlFile";
import { isLyx, readLyx } from "../import/lyx";
import { CodedError } from "../native/errors";
import { shownError } from "../language/shownError";
import {
  extensionOf,
  importableExtensions,
  importNotice,
  isImportable,
  officeExtensions,
  readForeign,
  sourceCandidates,
  withPicture,
  type ForeignServices,
} from "../import/foreign";
import { macroDefinitions } from "../import/macroText";
import { parseMacroDefinitions } from "../macros/definitions";
import { applyMerge, defaultChoices, macroLibrary, needsQuestion, planMerge, withFrom, type MacroLibraryStore, type MergeChoices, type MergePlan } from "../macros/library";
import { macroBlockOf, macrosEvent } from "../macros/macroCommands";
import { ask } from "../ui/askStore";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";
import { documentToLatex } from "../export/latex";
import * as files from "./fileOps";
import { chaptersNotice, hasChildren, loadChildren } from "./chapters";
import { gatherIncludes, splitDefinitions, withIncludedMacros } from "./includes";
import { pageOpenings, type OpeningBoard } from "./progress";
import { pageRecentFiles, type RecentFile, type RecentFiles } from "./recent";
import type { EditorCore } from "../editing/editorCore";
import { t, textKey } from "../language/uiLanguage";

/** A message for the user, with at most one button. */
export interface FileNotice {
  kind: "error" | "info" | "success";
  text: string;
  action?: { label: string; onChoose(): void };
}

/** A document's content given directly: a file's text, or a named file's bytes. */
export type GivenFile = string | { name: string; bytes: Uint8Array };

/// The readers of other formats; the folder reader, the pictures beside a
/// document and the office step default to the native file commands.
export type ForeignReaders = Pick<ForeignServices, "formatOf" | "importNow"> & Partial<ForeignServices>;

/** What the file side needs from the page around it. */
export interface DocumentFilesEnv {
  docId: string;
  notify(notice: FileNotice): void;
  recent?: RecentFiles;
  openings?: OpeningBoard;
  readers?: ForeignReaders;
  /// Lets the page draw one frame; a resolved promise where there is no page.
  nextFrame?(): Promise<void>;
  /// Resolves when the pages are laid out (at most 8 s are waited).
  pagesSettled?(): Promise<void>;
  /// Gives the editor the focus unless something else has it.
  focusEditor?(): void;
  /// In a browser: lets the user choose a file to open.
  chooseFile?(accept: string): Promise<File | null>;
  /// In a browser: hands the user a file to keep.
  download?(name: string, text: string): void;
  /// Asks the user to choose between two buttons; null when the question is
  /// dismissed. Where nothing can ask, a PDF opens as it is.
  ask?(question: Question): Promise<0 | 1 | null>;
  /// Asks how a file's macros that meet the document's come in; null when
  /// cancelled. The ask card with the defaults when absent.
  askMerge?(plan: MergePlan, file: string, target: "document" | "every"): Promise<MergeChoices | null>;
  /// The macros kept for every document; the page's when absent.
  macroLibrary?: MacroLibraryStore;
}

/** A question with two answers. */
export interface Question {
  title: string;
  message: string;
  choices: [string, string];
}

let houseDefinitions: Set<string> | null = null;

// The definitions the LaTeX export writes into the preamble of every
// document (read off a blank document's export), by their source.
function exportHouseDefinitions(): Set<string> {
  if (!houseDefinitions) {
    const tex = documentToLatex(newBlankDocument());
    houseDefinitions = new Set(parseMacroDefinitions(macroDefinitions(tex.slice(0, tex.indexOf("\\begin{document}")))).definitions.map((d) => d.source));
  }
  return houseDefinitions;
}

// The merge question on the ask card: bringing them in takes the defaults
// (clashes keep the document's, twins come in).
async function askMergeOnCard(plan: MergePlan, file: string, target: "document" | "every"): Promise<MergeChoices | null> {
  const answer = await ask({
    title: t("Macros that meet yours"),
    message: target === "every"
      ? t("{file} has macros the list for every document already has, or has under another name. Choose for each; nothing changes until you bring them in.", { file })
      : t("{file} has macros this document already has, or has under another name. Choose for each; nothing changes until you bring them in.", { file }),
    confirm: t("Bring them in"),
    tone: "offer",
  });
  return answer === null ? null : defaultChoices(plan);
}

const UNTITLED = textKey("Untitled");

const outsideChapters = {
  title: textKey("Read chapters from other folders?"),
  message: textKey("This document shows chapters from other folders: {names}. Read them only if you know where this document comes from."),
  read: textKey("Read them"),
  leave: textKey("Leave them out"),
};

const lyxLook = {
  title: textKey("Open it as the classic editor set it?"),
  message: textKey("The LaTeX look keeps LaTeX's spacing, so the pages come closer to the PDF the classic editor made. Tessarel's look is roomier. Either can be changed later in Document › Look."),
  latex: textKey("The LaTeX look"),
  own: textKey("Tessarel's look"),
};

/// A document read from LyX in the LaTeX look: LaTeX's spacing, and Latin
/// Modern in place of the default face (a face the document names stays).
export function inLatexLook(doc: PMNode): PMNode {
  const face = readSettings(doc.attrs).docFace;
  const faces = face === "georgia" || face.trim() === "" ? { docFace: latinFaceKey("Latin Modern Roman"), lookFace: true } : {};
  return doc.type.create({ ...doc.attrs, textLook: "latex", ...faces }, doc.content, doc.marks);
}
const PAGES_WAIT_MS = 8000;
/// What the browser's file chooser offers for opening.
const BROWSER_ACCEPT = ["tsrl", "quvex", "lyx", ...importableExtensions, ...officeExtensions]
  .map((ext) => `.${ext}`)
  .concat("application/json", "text/plain")
  .join(",");

function frame(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(() => resolve());
    else setTimeout(resolve, 0);
  });
}

function withTsrl(name: string): string {
  return /\.tsrl$/i.test(name) ? name : `${name}.tsrl`;
}

/// Decodes a file's bytes as UTF-8 text without a byte-order mark; fails
/// with the words the user sees for a file that is not UTF-8.
function utf8Text(name: string, bytes: Uint8Array): string {
  try {
    const text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  } catch {
    throw CodedError.of("not_utf8", { name });
  }
}

/// How many macro definitions a document holds when it holds nothing else
/// (empty paragraphs aside); 0 otherwise.
function onlyMacros(doc: PMNode): number {
  const first = doc.firstChild;
  if (!first || first.type.name !== "macros" || !first.textContent.trim()) return 0;
  let other = false;
  doc.forEach((b, _o, i) => {
    if (i > 0 && !(b.type.name === "paragraph" && b.content.size === 0)) other = true;
  });
  return other ? 0 : splitDefinitions(first.textContent).length;
}

/** An imported document and what did not come across. */
interface Imported {
  doc: PMNode;
  skipped: string[];
}

/// The file side of one document. Operations answer whether they did what
/// was asked; every failure is told to the user through `notify`.
export class DocumentFiles {
  private path: string | null = null;
  private display: string | null = null;
  private kept: VersionEntry[] = [];
  private binned: VersionEntry[] = [];
  private readonly listeners = new Set<() => void>();
  readonly recentFiles: RecentFiles;
  private readonly openings: OpeningBoard;

  constructor(private readonly core: EditorCore, private readonly env: DocumentFilesEnv) {
    this.recentFiles = env.recent ?? pageRecentFiles();
    this.openings = env.openings ?? pageOpenings();
  }

  /// The path the document was opened from or saved to, or null.
  get filePath(): string | null {
    return this.path;
  }

  /// The file name of the path, else the display name, else "Untitled".
  get fileName(): string {
    return this.path ? files.baseName(this.path) : this.display ?? t(UNTITLED);
  }

  /// The name shown while there is no path, or null.
  get displayName(): string | null {
    return this.display;
  }

  get versions(): readonly VersionEntry[] {
    return this.kept;
  }

  get deletedVersions(): readonly VersionEntry[] {
    return this.binned;
  }

  /// Replaces the kept versions and the bin; for the versions' own operations.
  setVersions(kept: VersionEntry[], binned: VersionEntry[]): void {
    this.kept = kept;
    this.binned = binned;
    this.changed();
  }

  get recent(): readonly RecentFile[] {
    return this.recentFiles.files;
  }

  /// Listens to changes of the path, the name, the versions or the recent list.
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    const stop = this.recentFiles.subscribe(listener);
    return () => {
      this.listeners.delete(listener);
      stop();
    };
  }

  /// Sets the path and display name directly (a document brought back, a new one).
  place(path: string | null, name: string | null): void {
    this.path = path;
    this.display = path ? null : name;
    this.changed();
  }

  /// Forgets the path, the display name, the versions and the bin (a new document).
  forgetAll(): void {
    this.path = null;
    this.display = null;
    this.kept = [];
    this.binned = [];
    this.changed();
  }

  /// Sets the display name; an empty name clears it.
  nameAs(name: string): void {
    this.display = name.trim() ? name : null;
    this.changed();
  }

  /// The document packed as a whole file text with its versions and bin.
  fileText(): string {
    return packFile(this.core.state.doc, this.kept, this.binned);
  }

  /// Records the current document (or `doc`) as saved, with its path when given.
  markSaved(doc?: PMNode, path?: string | null): void {
    if (path !== undefined) this.place(path, path ? null : this.display);
    this.core.markSaved(doc);
  }

  forgetRecent(path?: string): void {
    this.recentFiles.forget(path);
  }

  /// Opens the saved file again; only while there is a path.
  async revertToSaved(): Promise<boolean> {
    return this.path ? this.openFile(this.path) : false;
  }

  // ------------------------------------------------------------------ opening

  /// Opens a document: from `given` (a text, or a named file's bytes; then
  /// there is no path), from `path`, or from a file the user picks. A
  /// document of another format or a LyX file comes in as a new, unsaved
  /// document named after the file. `fresh` starts a new document from it
  /// (a template); `markClean` marks a given text saved.
  async openFile(path?: string | null, fresh = false, given?: GivenFile, markClean = false): Promise<boolean> {
    let source: { path: string | null; name: string; text?: string; bytes?: Uint8Array };
    if (given !== undefined) {
      source = typeof given === "string"
        ? { path: null, name: this.display ?? t(UNTITLED), text: given }
        : { path: null, name: given.name, bytes: given.bytes };
    } else if (!files.canReachFiles()) {
      if (path) return false;
      const file = await (this.env.chooseFile ?? files.chooseBrowserFile)(BROWSER_ACCEPT);
      if (!file) return false;
      source = { path: null, name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    } else {
      let chosen = path ?? null;
      if (!chosen) {
        try {
          chosen = await files.pickOpenPath();
        } catch (e) {
          this.env.notify({ kind: "error", text: t("Could not open that document — {error}", { error: files.openingError(e) }) });
          return false;
        }
      }
      if (!chosen) return false;
      source = { path: chosen, name: files.baseName(chosen) };
    }

    const opening = this.openings.start(this.env.docId, source.name);
    if (source.path && /\.pdf$/i.test(source.path)) {
      const instead = await this.offerSource(source.path);
      if (instead === null) {
        opening.finish("cancelled");
        return false;
      }
      source = { path: instead, name: files.baseName(instead) };
    }
    try {
      const foreign = isImportable(source.name);
      if (source.path) {
        if (foreign) source.bytes = await files.readFileBytes(source.path);
        else source.text = await files.readTextFile(source.path);
      } else if (source.bytes && !foreign) {
        source.text = utf8Text(source.name, source.bytes);
      }
      opening.stage("build");
      await (this.env.nextFrame ?? frame)();

      if (foreign) {
        const imported = await this.readForeignFile(source.name, source.bytes!, source.path);
        if (!imported) {
          opening.finish("refused");
          return false;
        }
        await this.takeImported(imported, source.name, source.path, opening);
        return true;
      }
      const text = source.text!;
      if (isLyx(text)) {
        await this.takeImported(await this.readLyxText(text, source.path), source.name, source.path, opening);
        return true;
      }

      const file = unpackFile(text);
      if (!file.ok) throw new Error(file.error);
      let stored = file.doc;
      if (source.path && hasChildren(stored)) {
        const master = source.path;
        const loaded = await loadChildren(stored, master, {
          read: (path) => files.readChapterFile(master, path),
          allowOutside: (paths) => this.allowOutsideChapters(paths),
        });
        stored = loaded.doc;
        const notice = chaptersNotice(loaded.chapters);
        if (notice) this.env.notify({ kind: "info", text: notice });
      }
      const read = readStoredDocument(stored);
      if (!read.ok) throw new Error(read.error);

      const clean = source.path !== null || (typeof given === "string" && markClean && !fresh);
      this.core.replaceDocument(read.doc, !clean);
      this.kept = file.versions;
      this.binned = file.deleted;
      if (fresh || !source.path) {
        this.path = null;
        if (fresh) this.display = null;
        else if (typeof given !== "string") this.display = files.withoutExtension(source.name);
      } else {
        this.path = source.path;
        this.display = null;
        this.recentFiles.note(source.path);
      }
      this.changed();
      await this.laterStages(opening);
      return true;
    } catch (e) {
      const error = files.openingError(e);
      const text = source.path !== null || typeof given !== "string"
        ? t("Could not open {name} — {error}", { name: source.name, error })
        : t("Could not open that document — {error}", { error });
      this.env.notify({ kind: "error", text });
      opening.finish(error);
      return false;
    }
  }

  /// Asks whether chapters kept outside the master's folder may be read
  /// (a received document could name any file); without a way to ask they
  /// are not.
  private async allowOutsideChapters(paths: readonly string[]): Promise<boolean> {
    if (!this.env.ask) return false;
    const names = paths.slice(0, 3).join(", ") + (paths.length > 3 ? " …" : "");
    const answer = await this.env.ask({
      title: t(outsideChapters.title),
      message: t(outsideChapters.message, { names }),
      choices: [t(outsideChapters.read), t(outsideChapters.leave)],
    });
    return answer === 0;
  }

  /// For a PDF with its LyX or LaTeX source beside it, asks which to open;
  /// answers the path to open, or null when the question was dismissed.
  private async offerSource(pdf: string): Promise<string | null> {
    if (!this.env.ask) return pdf;
    for (const candidate of sourceCandidates(pdf)) {
      const exists = await files.readFileBytes(candidate).then(() => true, () => false);
      if (!exists) continue;
      const file = files.baseName(candidate);
      const answer = await this.env.ask({
        title: t("Open {file} instead?", { file }),
        message: t("It is beside this PDF, and keeps its formulas exactly. A PDF keeps only how they look, and they are rebuilt from it piece by piece."),
        choices: [t("Open {file}", { file }), t("Open the PDF")],
      });
      return answer === null ? null : answer === 0 ? candidate : pdf;
    }
    return pdf;
  }

  private async laterStages(opening: ReturnType<OpeningBoard["start"]>): Promise<void> {
    opening.stage("formulas");
    await (this.env.nextFrame ?? frame)();
    opening.stage("pages");
    if (this.env.pagesSettled) {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const limit = new Promise<void>((r) => (timer = setTimeout(r, PAGES_WAIT_MS)));
      await Promise.race([this.env.pagesSettled().catch(() => {}), limit]);
      clearTimeout(timer);
    }
    this.env.focusEditor?.();
    opening.finish();
  }

  /// Reads a document of another format; null (after telling the user) when
  /// it cannot be read.
  private async readForeignFile(name: string, bytes: Uint8Array, path: string | null): Promise<Imported | null> {
    const readers = this.env.readers;
    if (!readers) {
      throw new Error(t("Opening .{extension} files is not available yet in this version of Tessarel.", { extension: extensionOf(name) }));
    }
    const services: ForeignServices = {
      readImageBeside: files.readImageBeside,
      readFolderFiles: async (dir, exts) =>
        [...(await files.readFolderFiles(dir, exts))].map(([file, content]) => ({ name: file, bytes: content })),
      ...readers,
    };
    const result = await readForeign({ name, bytes }, path, services);
    if (!result) throw new Error(t("It could not be read."));
    if (!result.ok) {
      this.env.notify({ kind: "error", text: result.message });
      return null;
    }
    return { doc: result.doc, skipped: result.skipped };
  }

  /// Reads a LyX text: the document, the macros of the files it includes
  /// (only their macros come in), then the pictures beside it.
  private async readLyxText(text: string, path: string | null): Promise<Imported> {
    const read = readLyx(text);
    const reach = files.canReachFiles() ? files.readTextFile : null;
    const included = await gatherIncludes(read.includes, path, reach);
    let doc = withIncludedMacros(read.doc, included.definitions, included.sources);
    const skipped = [...read.skipped, ...included.skipped];
    for (const name of read.pictures) {
      try {
        if (!path) throw new Error("no path");
        doc = withPicture(doc, name, await files.readImageBeside(path, name));
      } catch {
        skipped.push(t("A picture ({name}) — the file is not beside the document.", { name }));
      }
    }
    for (const text of included.moved) this.env.notify({ kind: "info", text });
    for (const name of included.asked) this.askForMacros(name);
    if (this.env.ask) {
      const answer = await this.env.ask({ title: t(lyxLook.title), message: t(lyxLook.message), choices: [t(lyxLook.latex), t(lyxLook.own)] });
      if (answer === 0) doc = inLatexLook(doc);
    }
    return { doc, skipped };
  }

  /// Puts an imported document in: dirty, no path, no versions, named after
  /// the file; the source path enters the recent list.
  private async takeImported(imported: Imported, name: string, path: string | null, opening: ReturnType<OpeningBoard["start"]>): Promise<void> {
    this.core.replaceDocument(imported.doc, true);
    this.kept = [];
    this.binned = [];
    this.path = null;
    this.display = files.withoutExtension(name);
    if (path) this.recentFiles.note(path);
    this.changed();
    this.env.notify(importNotice(name, imported.skipped));
    const definitions = onlyMacros(imported.doc);
    if (definitions > 0) {
      this.env.notify({
        kind: "info",
        text: t("Macro definitions in this file: {n}. They are in the Macros card.", { n: definitions }),
        action: {
          label: t("Open Macros"),
          onChoose: () => window.dispatchEvent(new CustomEvent(macrosEvent, { detail: {} })),
        },
      });
    }
    await this.laterStages(opening);
  }

  /// Tells the user that a file the document takes its macros from was not
  /// found, offering to choose it.
  private askForMacros(name: string): void {
    const desktop = files.canReachFiles();
    this.env.notify({
      kind: "info",
      text: desktop
        ? t("This document takes its macros from {name}, which could not be found. Choose it to bring them in.", { name })
        : t("This document takes its macros from {name}. A browser can open only the files you choose.", { name }),
      action: { label: t("Choose {name}…", { name }), onChoose: () => void this.chooseMacros(name) },
    });
  }

  // Asks for a file of macros and reads it: its name and text, or null when none was chosen.
  private async pickMacroFile(name: string): Promise<{ file: string; text: string } | null> {
    if (files.canReachFiles()) {
      const path = await files.pickMacrosPath();
      if (!path) return null;
      return { text: await files.readTextFile(path), file: files.baseName(path) };
    }
    const chosen = await (this.env.chooseFile ?? files.chooseBrowserFile)(".tex,.sty,.def,.txt,.lyx,text/plain");
    if (!chosen) return null;
    return { text: utf8Text(chosen.name, new Uint8Array(await chosen.arrayBuffer())), file: chosen.name || name };
  }

  /// "Import macros from a file…": asks for a file and brings its
  /// definitions into the document's `macros` block, asking when some meet
  /// the document's own (same name, or the same body under another name).
  /// Answers whether something came in.
  /// With `target` "every", they go into the macros kept for every document.
  async importMacros(target: "document" | "every" = "document"): Promise<boolean> {
    try {
      const picked = await this.pickMacroFile("");
      if (!picked) return false;
      const lyxMacros = isLyx(picked.text) ? readLyx(picked.text).doc.firstChild : null;
      const source = lyxMacros ? (lyxMacros.type.name === "macros" ? lyxMacros.textContent : "") : macroDefinitions(picked.text);
      return await this.importMacroText(picked.file, source, target);
    } catch (e) {
      this.env.notify({ kind: "error", text: t("Could not read that file — {error}", { error: shownError(e) }) });
      return false;
    }
  }

  /// Brings the definitions of `source` (read from `file`) into the
  /// document's `macros` block; see `importMacros`.
  async importMacroText(file: string, source: string, target: "document" | "every" = "document"): Promise<boolean> {
    const read = parseMacroDefinitions(source);
    // What the export writes for itself into every preamble is no macro of the user's.
    const house = exportHouseDefinitions();
    const theirs = { ...read, definitions: read.definitions.filter((d) => !house.has(d.source)) };
    if (theirs.unclosed) {
      this.env.notify({ kind: "error", text: t("Left out of {file}: {names} — a brace that never closes", { file, names: theirs.unclosed.join(", ") }) });
    }
    if (!theirs.definitions.length) {
      this.env.notify({ kind: "error", text: t("No {command} definitions in {file}", { command: "\\newcommand", file }) });
      return false;
    }
    const library = this.env.macroLibrary ?? macroLibrary;
    const block = target === "every" ? { text: library.read().source, from: library.read().from } : macroBlockOf(this.core.state.doc);
    const plan = planMerge(parseMacroDefinitions(block.text).definitions, theirs.definitions);
    const choices = needsQuestion(plan) ? await (this.env.askMerge ?? askMergeOnCard)(plan, file, target) : defaultChoices(plan);
    if (!choices) return false;
    const merged = applyMerge(block.text, plan, choices);
    if (target === "every") {
      if (merged.added === 0) {
        this.env.notify({ kind: "info", text: t("Those macros are already in the list for every document") });
        return false;
      }
      library.write({ source: merged.source, from: withFrom(library.read().from, file) });
      this.env.notify({ kind: "success", text: t("{n} macros from {file} can be used in every document", { n: merged.added, file }) });
      return true;
    }
    if (merged.added === 0) {
      this.env.notify({ kind: "info", text: t("Those macros are already defined here") });
      return false;
    }
    const now = macroBlockOf(this.core.state.doc);
    const tr = this.core.state.tr;
    const node = schema.nodes.macros.create({ open: false, from: withFrom(now.from, file) }, schema.text(merged.source));
    const first = this.core.state.doc.firstChild;
    if (first?.type.name === "macros") tr.replaceWith(0, first.nodeSize, node);
    else tr.insert(0, node);
    this.core.apply(tr);
    this.env.notify({
      kind: "success",
      text: merged.added === 1 ? t("Imported one macro from {file}", { file }) : t("Imported {n} macros from {file}", { n: merged.added, file }),
    });
    return true;
  }

  private async chooseMacros(name: string): Promise<void> {
    try {
      const picked = await this.pickMacroFile(name);
      if (!picked) return;
      const { text, file } = picked;
      const lyxMacros = isLyx(text) ? readLyx(text).doc.firstChild : null;
      const definitions = lyxMacros
        ? splitDefinitions(lyxMacros.type.name === "macros" ? lyxMacros.textContent : "")
        : splitDefinitions(macroDefinitions(text));
      const doc = this.core.state.doc;
      const merged = withIncludedMacros(doc, definitions, [file]);
      if (merged === doc) return;
      const first = merged.firstChild!;
      const tr = this.core.state.tr;
      if (doc.firstChild?.type.name === "macros") tr.replaceWith(0, doc.firstChild.nodeSize, first);
      else tr.insert(0, first);
      this.core.apply(tr);
    } catch (e) {
      this.env.notify({ kind: "error", text: t("Could not read that file — {error}", { error: shownError(e) }) });
    }
  }

  // ------------------------------------------------------------------ saving

  /// Saves to the document's path, or asks for one (`saveAs`). A quiet save
  /// (autosave) shows no notice when it works.
  async save(quiet = false): Promise<boolean> {
    if (!files.canReachFiles() || !this.path) return this.saveAs();
    return this.saveTo(this.path, quiet);
  }

  /// Asks for a place and saves there; in a browser, hands the whole file
  /// over as a download.
  async saveAs(): Promise<boolean> {
    if (!files.canReachFiles()) {
      const name = withTsrl(this.path ? files.baseName(this.path) : this.display ?? t(UNTITLED));
      const doc = this.core.state.doc;
      (this.env.download ?? browserDownload)(name, packFile(doc, this.kept, this.binned));
      this.core.markSaved(doc);
      this.env.notify({ kind: "success", text: t("Downloaded {name}", { name }) });
      return true;
    }
    const suggested = this.path ?? (this.display ? `${this.display}.tsrl` : "untitled.tsrl");
    let chosen: string | null;
    try {
      chosen = await files.pickSavePath(suggested, "tsrl", t("Tessarel document"));
    } catch (e) {
      this.env.notify({ kind: "error", text: t("Could not save — {error}", { error: shownError(e) }) });
      return false;
    }
    return chosen ? this.saveTo(chosen) : false;
  }

  /// Packs the document with its versions and bin and writes it to `path`
  /// through the document writer. The document as packed becomes the saved
  /// one, so a change typed while the file was written stays unsaved.
  async saveTo(path: string, quiet = false): Promise<boolean> {
    const doc = this.core.state.doc;
    try {
      await files.writeDocumentFile(path, packParts(doc, this.kept, this.binned));
    } catch (e) {
      this.env.notify({ kind: "error", text: t("Could not save — {error}", { error: shownError(e) }) });
      return false;
    }
    this.path = path;
    this.display = null;
    this.core.markSaved(doc);
    this.recentFiles.note(path);
    this.changed();
    if (!quiet) {
      this.env.notify({
        kind: "success",
        text: t("Saved {file}", { file: files.baseName(path) }),
        action: {
          label: t("Show"),
          onChoose: () => void files.revealInFolder(path).catch((e) => this.env.notify({ kind: "error", text: shownError(e) })),
        },
      });
    }
    return true;
  }

  // ------------------------------------------------------------------ renaming

  /// Renames the document's file (".tsrl" added unless the name ends so).
  /// A document without a file is given a place through the save dialog
  /// under that name on the desktop, and keeps the name in a browser.
  async renameDocument(name: string): Promise<boolean> {
    const trimmed = name.trim();
    if (!trimmed) {
      this.env.notify({ kind: "error", text: t("That is not a name.") });
      return false;
    }
    const fileName = withTsrl(trimmed);
    if (!this.path) {
      if (!files.canReachFiles()) {
        this.nameAs(files.withoutExtension(fileName));
        return true;
      }
      this.display = files.withoutExtension(fileName);
      this.changed();
      return this.saveAs();
    }
    try {
      const renamed = await files.renameFile(this.path, fileName);
      this.path = renamed;
      this.recentFiles.note(renamed);
      this.changed();
      return true;
    } catch (e) {
      this.env.notify({ kind: "error", text: shownError(e) });
      return false;
    }
  }

  private changed(): void {
    for (const l of this.listeners) l();
  }
}

/// Hands a text to the browser's downloads under a name.
export function browserDownload(name: string, text: string, type = "application/json"): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
