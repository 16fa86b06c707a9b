// The page's folders depend one way. From the bottom:
//
//   native   the bridge to the desktop side and the failure texts it gives
//   responsiveness the page's watch on its own pauses, the trail of actions, resting mode, work put off to a spare moment
//   language the interface's texts (`t`) and the letter classes that decide a text's direction
//   styles   the style sheets: the design tokens and the interface's rules
//   notices  the list of notices at the foot of the window
//   ui       the interface's primitives: modal cards, asking, motion
//   reports  problem reports, the report card and the error boundary
//   theme    the theme and the material: the colour tokens written on the body, light and dark
//   fonts    the font catalogue and the reader of font files
//   algebra  the computer algebra
//   mathcore the formula editor's core
//   document the schema, the settings, the `.tsrl` format and the caret's motion by sight
//   writer   the writer's name kept on this computer, its initials and colour
//   wrap     whether text runs beside a float: the decision, pictures' shapes, its decorations
//   macros   the document's and every document's macros: reading, drawing, merging
//   formulaAids the formula editor's tables and typing aids: palettes, styles, completion, the hint, Latin keys, the clipboard
//   formulas formulas in the document: their node views, plugins, entry, numbers, cuts, spacing and commands
//   import   readers of other formats
//   export   the LaTeX export
//   writingChecks proofing as the user writes: checks, issues, underlines
//   formatting character formatting, sizes, colours, case, quotes and brackets
//   navigation bookmarks, links, the link bar and revealing a position
//   insertion the block rule, the insert commands and leaving containers
//   editing  the editor's core and its plugins and keys
//   insets   insets that fold, branches, fields and the keys around notes in the text
//   notes    notes for the writer as cards beside the page: their rails, ids, commands
//   files    the page's way to files, the recent files, openings, one document's file life cycle
//   figures  figures on the page: their view, the picture editor, drawings compiled from TikZ
//   tables   tables on the page: their view, the share of the line, the table commands, the column drag
//   find     find and replace: the search plugin, its matching, its pattern worker and the find bar
//   provider one open document's editor state, shared with the window's components
//   commands the command table: command texts, their translation and the executor
//   settings the Settings dialog: its sections, rail, opening and closing, badge
//   pageInput the page's input as an application's: field menus and undo, browser keys, drops, web addresses
//   zoom     the page's zoom, its panes and its bar
//   palette  the palette registry: every named action with its id, label, keys and run
//   layout   the pages: paragraph breaking, hyphenation, measuring, page flow, pagination, page style
//   printedLists the printed lists: contents, index and symbols gathered, their pages read from the sheets, their views
//   caret    the drawn caret, where presses beside the text land, the rules of scrolling
//   blocks   the grips of blocks: carrying a block to another place, gliding, arrivals
//   window   the window's chrome: tabs, notices, dialogs, the session, the tour, window keys
//   comments comment threads, theorem titles, faces, toolbar queries, outside edits, the editor's direction
//   agentBridge answers to an outside agent's requests about open documents, through the agent mailbox
//   sidePanels the activity bar, the side-panel frame, the outline and recent-files panels
//   toolbar  the toolbar over the document: its menus from the palette registry, tool groups, shedding
//   view     the document's view, the editor's state with all its plugins, the printed page
//   speed    the speed measurement the user starts, on a document's view
//   boot     the page's start and its root
//
// A file may import files of its own folder and of the folders below it,
// never above; the files directly in `src/editor` (the entry) may import any
// folder. No files import one another in a circle, even inside one folder.
// Type-only imports count too: they tie the layers as much as any other.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import ts from "typescript";
import { describe, expect, it } from "vitest";

const ORDER = ["native", "responsiveness", "language", "styles", "notices", "ui", "paneFocus", "reports", "theme", "fonts", "algebra", "mathcore", "document", "writer", "wrap", "macros", "formulaAids", "formulas", "import", "export", "writingChecks", "formatting", "navigation", "insertion", "editing", "insets", "notes", "files", "figures", "tables", "find", "provider", "commands", "settings", "pageInput", "contextMenu", "zoom", "palette", "layout", "printedLists", "caret", "blocks", "window", "versions", "comments", "agentBridge", "sidePanels", "toolbar", "statusBar", "view", "speed", "boot"];

// Circles that are being taken apart. This list is only ever emptied: a
// circle gone from the code must leave it too.
const KNOWN_CIRCLES: readonly (readonly string[])[] = [
];

// Data the page shares with the native side, read from outside the page's
// folders: the one table of error codes and their sentences. Only the
// bridge's own folder may read it.
const SHARED_DATA: Readonly<Record<string, string>> = {
  "../../native/src/base/errors.json": "native",
};

const ROOT = resolve(__dirname);
const SOURCE = /\.(ts|tsx)$/;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return SOURCE.test(entry.name) ? [path] : [];
  });
}

const isFile = (path: string) => {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
};

/// The file a relative import names; null for a name that is no file
/// (which the build refuses anyway).
function target(from: string, specifier: string): string | null {
  const base = resolve(dirname(from), specifier.split("?")[0]);
  for (const candidate of [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts"), join(base, "index.tsx")]) {
    if (isFile(candidate)) return candidate;
  }
  return null;
}

const name = (path: string) => relative(ROOT, path).split(sep).join("/");

/// Every relative import of every source file (static, dynamic, re-export,
/// type-only), as page-relative names: file → the files it imports.
function importGraph(): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const file of sourceFiles(ROOT)) {
    const found = ts.preProcessFile(readFileSync(file, "utf8"), true, true).importedFiles;
    const imported = found
      .map((i) => i.fileName)
      .filter((s) => s.startsWith("."))
      .map((s) => target(file, s))
      .filter((t): t is string => t !== null)
      .map(name);
    graph.set(name(file), [...new Set(imported)]);
  }
  return graph;
}

/// The folder's place in the order, counted from the bottom; a file of the
/// entry is above all; undefined for a folder the order does not place.
function rank(file: string): number | undefined {
  const slash = file.indexOf("/");
  if (slash < 0) return ORDER.length;
  const at = ORDER.indexOf(file.slice(0, slash));
  return at < 0 ? undefined : at;
}

/// The imports that go against the order (or from or to a folder it does
/// not place), as "from → to" lines.
function againstOrder(graph: Map<string, string[]>): string[] {
  const wrong: string[] = [];
  for (const [from, imports] of graph) {
    for (const to of imports) {
      if (SHARED_DATA[to] !== undefined && from.split("/")[0] === SHARED_DATA[to]) continue;
      const a = rank(from);
      const b = rank(to);
      if (a === undefined || b === undefined || b > a) wrong.push(`${from} → ${to}`);
    }
  }
  return wrong;
}

/// The groups of files that import one another in a circle (strongly
/// connected parts of more than one file, or a file importing itself),
/// each sorted.
function circles(graph: Map<string, string[]>): string[][] {
  let next = 0;
  const index = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const onStack = new Set<string>();
  const found: string[][] = [];
  const visit = (v: string) => {
    index.set(v, next);
    low.set(v, next);
    next += 1;
    stack.push(v);
    onStack.add(v);
    for (const w of graph.get(v) ?? []) {
      if (!graph.has(w)) continue;
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v)!, low.get(w)!));
      } else if (onStack.has(w)) {
        low.set(v, Math.min(low.get(v)!, index.get(w)!));
      }
    }
    if (low.get(v) !== index.get(v)) return;
    const part: string[] = [];
    let w: string;
    do {
      w = stack.pop()!;
      onStack.delete(w);
      part.push(w);
    } while (w !== v);
    if (part.length > 1 || (graph.get(v) ?? []).includes(v)) found.push(part.sort());
  };
  for (const v of graph.keys()) if (!index.has(v)) visit(v);
  return found;
}

const key = (files: readonly string[]) => [...files].sort().join(" ↔ ");

describe("the page's folders", () => {
  it("tell a wrong import and a circle apart from the right ones", () => {
    const graph = new Map([
      ["view/A.tsx", ["files/b.ts", "view/c.ts"]],
      ["files/b.ts", ["provider/d.ts"]],
      ["view/c.ts", ["view/A.tsx"]],
      ["provider/d.ts", []],
      ["main.tsx", ["boot/e.ts"]],
      ["boot/e.ts", ["main.tsx"]],
      ["stray/f.ts", ["native/g.ts"]],
      ["native/g.ts", []],
    ]);
    expect(againstOrder(graph)).toEqual(["files/b.ts → provider/d.ts", "boot/e.ts → main.tsx", "stray/f.ts → native/g.ts"]);
    expect(circles(graph).map(key).sort()).toEqual(["boot/e.ts ↔ main.tsx", "view/A.tsx ↔ view/c.ts"]);
  });

  const graph = importGraph();

  it("import only their own folder and the folders below it", () => {
    expect(againstOrder(graph)).toEqual([]);
  });

  it("hold no import circle but the known ones, each still there", () => {
    const found = circles(graph).map(key);
    const known = KNOWN_CIRCLES.map(key);
    expect(found.filter((c) => !known.includes(c)), "new circles").toEqual([]);
    expect(known.filter((c) => !found.includes(c)), "gone: take them off KNOWN_CIRCLES").toEqual([]);
  });
});
