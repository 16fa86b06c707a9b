/// Putting a chapter kept in another file into its master: the chapter
/// picker, the path kept relative to the master, and the chapter's content
/// read from its file.
import type { Command } from "prosemirror-state";
import { schema } from "../document/schema";
import { insertBlock } from "../insertion/insertCommands";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { chapterTitle, loadChildren, relativeChapterPath } from "./chapters";
import { pickChildPath, readChapterFile } from "./fileOps";
import type { Json } from "../document/tsrlFile";

export const chapterInsertTexts = Object.freeze({
  unreadable: textKey("That chapter could not be read — {path}"),
});

/// What `insertChild` needs of its document.
export interface ChapterHost {
  /// The master's own path, or none while it has never been saved.
  readonly filePath: string | null;
  /// Runs a command that inserts a node at the caret.
  runInsert(command: Command): boolean;
}

/// What `insertChild` reaches outside the document; the desktop's own when absent.
export interface ChapterServices {
  pick(): Promise<string | null>;
  read(document: string, path: string): Promise<string>;
  tell(text: string): void;
}

const desktop: ChapterServices = {
  pick: pickChildPath,
  read: readChapterFile,
  tell: (text) => void toast(text, "info"),
};

/// The chapter operations of a document's context: `insertChild` asks for a
/// document file, keeps its path relative to the master where it can, reads
/// its content and puts the chapter in at the caret. A chapter that cannot
/// be read goes in as missing, and the user is told. Answers whether a
/// chapter went in.
export function chapterOperations(host: ChapterHost, services: ChapterServices = desktop) {
  return {
    insertChild: async (): Promise<boolean> => {
      const picked = await services.pick();
      if (!picked) return false;
      const master = host.filePath ?? "";
      const path = relativeChapterPath(master, picked);
      const stored: Json = { type: "doc", content: [{ type: "child", attrs: { path, title: chapterTitle(picked) } }] };
      // The user chose this file: no question about where it lies.
      const loaded = await loadChildren(stored, master, {
        read: (p) => services.read(master, p === path && !master ? picked : p),
        allowOutside: async () => true,
      });
      if (loaded.chapters.some((c) => !c.ok)) services.tell(t(chapterInsertTexts.unreadable, { path }));
      const chapterJson = (loaded.doc as { content: Json[] }).content[0];
      const chapter = schema.nodeFromJSON(chapterJson);
      return host.runInsert(insertBlock(() => chapter, "following"));
    },
  };
}
