/// The palette's items: one named action of the interface each, with the
/// words it is found by and the function that runs it.
import type { EditorOperations } from "../provider/EditorProvider";

/// The kinds of item, in the order the palette shows their groups.
export const paletteKinds = Object.freeze(["guess", "find", "command", "heading", "symbol", "layout", "ref", "file", "setting"] as const);
export type PaletteKind = (typeof paletteKinds)[number];

/// One item of the registry. `label`, `where`, `note`, `needs` and `body`
/// are keys of the interface language (English); `names` are further
/// words it is found by, already in every language they are written in.
export interface PaletteItem {
  readonly id: string;
  readonly kind: PaletteKind;
  readonly label: string;
  /// Values filled into the label's placeholders (a heading's text, a
  /// family's value): the label is shown as `t(label, labelValues)`.
  readonly labelValues?: Readonly<Record<string, string>>;
  readonly where?: string;
  /// The displayed keys, in the platform's notation.
  readonly keys?: string;
  readonly names?: readonly string[];
  readonly note?: string;
  readonly body?: string;
  readonly mono?: string;
  readonly tex?: string;
  readonly mark?: string;
  readonly menuItem?: string;
  /// It opens a form or panel of its own.
  readonly opens?: boolean;
  /// It ranks below others of the same score.
  readonly demote?: boolean;
  /// The sentence shown when running it finds nothing to act on.
  readonly needs?: string;
  /// What it waits for: the sentence saying why it cannot run yet. An item
  /// with this mark is not offered.
  readonly waits?: string;
  /// Runs it; false when there was nothing to act on.
  readonly run?: () => boolean;
}

/// The window's own actions that items run: full screen, copying the
/// selection as LaTeX, going to the notices.
export type WindowAction = { readonly do: "fullscreen" } | { readonly do: "copyLatex" } | { readonly do: "notices" };

/// What the registry reads of the window: the editor context of the active
/// document and the services that are not a document's.
export interface RegistryHost {
  /// The active document's operations, or null with no document.
  readonly editor: EditorOperations | null;
  newDoc(): void;
  /// Asks for a document with the open dialog and opens it.
  openPath(): void;
  readonly recent: readonly { readonly path: string; readonly name: string }[];
  openRecent(path: string): void;
  /// Carries out one of the window's own key actions; answers whether it acted.
  keyAction(action: WindowAction): boolean;
  /// Zooms the panes: one of the zoom commands' ids.
  zoom(how: string): void;
}

/// What a row of the tables runs against.
export interface RunContext {
  readonly host: RegistryHost;
  readonly ops: EditorOperations | null;
  /// A state taken for granted in place of a document's (for the list of
  /// every command that can have a shortcut): its bookmarks and whether it
  /// is read-only.
  readonly assume?: { readonly bookmarks: readonly number[]; readonly readOnly: boolean };
}

/// A row's run.
export type ItemRun = (c: RunContext) => boolean;
