/// The groups of the editor's context menu, decided from the element under
/// the pointer (or at the caret): its own tools first, then the link at the
/// caret, the delete item and the clipboard. Items call the editor
/// operations through the handlers, so the groups can be built and read
/// without a view.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, type Command, type EditorState } from "prosemirror-state";
import { addColumnAfter, addColumnBefore, addRowAfter, addRowBefore, deleteColumn, deleteRow, isInTable } from "prosemirror-tables";
import type { KeyPlatform } from "../commands/keyPlatform";
import { formatChord, type KeyChord } from "../commands/keyNotation";
import { goToLabel } from "../formulas/equationCommands";
import type { RefKind } from "../document/referenceCommands";
import { t, textKey } from "../language/uiLanguage";
import { linkAt } from "../navigation";
import type { MenuItem } from "../pageInput/contextMenu";
import { captionTable, tableAt } from "../tables/tableCommands";
import { deleteLabels, menuSubjectAt, type MenuSubject } from "./menuSubject";

/// The editor operations the items call.
export interface EditorMenuHandlers {
  readonly platform: KeyPlatform;
  /// Applies an editor command to the document.
  run(command: Command): void;
  /// Runs a named action of the interface (a palette id).
  act(id: string): void;
  cut(): void;
  copy(): void;
  /// Pastes the clipboard's text, saying so when nothing could be read.
  paste(): void;
  openLink(href: string): void;
}

/// What the menu is about and its groups, empty groups left out.
export interface EditorMenu {
  readonly about: string;
  readonly groups: readonly (readonly MenuItem[])[];
}

// In the order the menu lists them.
const refKindLabels: Readonly<Record<RefKind, string>> = {
  ref: textKey("The number"),
  eqref: textKey("The number in brackets"),
  autoref: textKey("The name and the number"),
  nameref: textKey("What it is called"),
  pageref: textKey("The page it is on"),
  vpageref: textKey("Where it is"),
  vref: textKey("The number and where it is"),
  labelonly: textKey("The label itself"),
};

const breakKinds: readonly (readonly [kind: string, label: string])[] = [
  ["newpage", textKey("Start a new page")],
  ["clearpage", textKey("Start a new page, placing any waiting figures first")],
  ["cleardoublepage", textKey("Start a new right-hand page, leaving a blank if needed")],
];

/// The longest link address shown whole in the menu, and how much of a longer one.
const linkShownWhole = 34;
const linkShownCut = 32;

/// Keys written "Ctrl+Shift+M" (sequences with blanks between chords) in
/// the platform's notation; Ctrl stands for Command on a Mac.
export function writtenKeys(written: string, platform: KeyPlatform): string {
  const mac = platform === "mac";
  return written
    .split(" ")
    .map((part) => {
      const names = part.split("+");
      const key = names[names.length - 1];
      const has = (n: string) => names.slice(0, -1).includes(n);
      const chord: KeyChord = { ctrl: has("Ctrl") && !mac, meta: has("Ctrl") && mac, alt: has("Alt"), shift: has("Shift"), key: key.length === 1 ? key.toLowerCase() : key };
      return formatChord(chord, platform);
    })
    .join(" ");
}

/// A command that sets attributes of the node at `pos`.
function setAttrs(pos: number, attrs: Record<string, unknown>): Command {
  return (state, dispatch) => {
    const node = state.doc.nodeAt(pos);
    if (!node) return false;
    if (dispatch) dispatch(state.tr.setNodeMarkup(pos, null, { ...node.attrs, ...attrs }));
    return true;
  };
}

/// Selects the node at `pos`.
function selectNode(pos: number): Command {
  return (state, dispatch) => {
    if (dispatch) dispatch(state.tr.setSelection(NodeSelection.create(state.doc, pos)));
    return true;
  };
}

/// Removes the node from `from` to `to`, when it is still the one there.
function deleteNode(from: number, node: PMNode): Command {
  return (state, dispatch) => {
    if (state.doc.nodeAt(from) !== node) return false;
    if (dispatch) dispatch(state.tr.delete(from, from + node.nodeSize).scrollIntoView());
    return true;
  };
}

function formulaGroups(s: MenuSubject, h: EditorMenuHandlers): MenuItem[][] {
  const tools: MenuItem[] = [
    { label: t("Calculate"), keys: writtenKeys("Alt+M Shift+C", h.platform), run: () => h.act("math.calculate") },
    { label: t("Explain this line"), run: () => h.act("math.explain") },
    { label: t("Lay out vertically"), run: () => h.act("math.vertical") },
    { label: t("Make a macro of this…"), run: () => h.act("math.makeMacro") },
  ];
  if (s.about === "math_display") tools.push({ label: t("Number this equation"), run: () => h.act("math.number") });
  return [tools, marks(h)];
}

function marks(h: EditorMenuHandlers): MenuItem[] {
  return [
    { label: t("Bold"), keys: writtenKeys("Ctrl+B", h.platform), run: () => h.act("mark.bold") },
    { label: t("Italic"), keys: writtenKeys("Ctrl+I", h.platform), run: () => h.act("mark.italic") },
    { label: t("Underline"), keys: writtenKeys("Ctrl+U", h.platform), run: () => h.act("mark.underline") },
  ];
}

function cellGroups(state: EditorState, h: EditorMenuHandlers): MenuItem[][] {
  const rows: MenuItem[] = [
    { label: t("Row above"), run: () => h.run(addRowBefore) },
    { label: t("Row below"), run: () => h.run(addRowAfter) },
    { label: t("Column before"), run: () => h.run(addColumnBefore) },
    { label: t("Column after"), run: () => h.run(addColumnAfter) },
  ];
  const removing: MenuItem[] = [
    { label: t("Delete row"), danger: true, run: () => h.run(deleteRow) },
    { label: t("Delete column"), danger: true, run: () => h.run(deleteColumn) },
  ];
  const at = tableAt(state);
  const caption: MenuItem[] = [];
  if (at && (!at.float || at.float.node.attrs.captioned === false)) caption.push({ label: t("Add a caption"), run: () => h.run(captionTable) });
  return [rows, removing, caption];
}

function breakGroup(s: MenuSubject, h: EditorMenuHandlers): MenuItem[] {
  return breakKinds.map(([kind, label]) => ({ label: t(label), on: s.node?.attrs.kind === kind, run: () => h.run(setAttrs(s.from, { kind })) }));
}

function refGroups(s: MenuSubject, state: EditorState, h: EditorMenuHandlers): MenuItem[][] {
  const target = String(s.node?.attrs.target ?? "");
  const go: MenuItem = {
    label: t("Go to what it points at"),
    disabled: target === "" || !goToLabel(target)(state),
    run: () => h.run(goToLabel(target)),
  };
  const kinds = (Object.keys(refKindLabels) as RefKind[]).map((kind): MenuItem => ({ label: t(refKindLabels[kind]), on: s.node?.attrs.kind === kind, run: () => h.run(setAttrs(s.from, { kind })) }));
  return [[go], kinds];
}

function citeGroup(s: MenuSubject, h: EditorMenuHandlers): MenuItem[] {
  const inSentence = s.node?.attrs.kind === "textual";
  return [
    { label: t("Beside the claim — (Halvek, 1907)"), on: !inSentence, run: () => h.run(setAttrs(s.from, { kind: "parenthetical" })) },
    { label: t("In the sentence — Halvek (1907)"), on: inSentence, run: () => h.run(setAttrs(s.from, { kind: "textual" })) },
    { label: t("Edit references…"), run: () => h.act("document.references") },
  ];
}

function indentGroup(state: EditorState, h: EditorMenuHandlers): MenuItem[] {
  let indented = false;
  const { from, to } = state.selection;
  state.doc.nodesBetween(from, to, (node) => {
    if (node.isTextblock && Number(node.attrs.indent ?? 0) > 0) indented = true;
    return !indented;
  });
  return [
    { label: t("Indent"), keys: writtenKeys("Tab", h.platform), run: () => h.act("indent.in") },
    {
      label: t("Outdent"),
      keys: writtenKeys("Shift+Tab", h.platform),
      disabled: !indented,
      why: indented ? undefined : t("Already at the margin."),
      run: () => h.act("indent.out"),
    },
  ];
}

function headingGroups(state: EditorState, h: EditorMenuHandlers): MenuItem[][] {
  return [
    [
      { label: t("Promote section"), keys: "Alt+P ←", run: () => h.act("outline.promote") },
      { label: t("Demote section"), keys: "Alt+P →", run: () => h.act("outline.demote") },
    ],
    indentGroup(state, h),
  ];
}

function proseGroups(state: EditorState, h: EditorMenuHandlers): MenuItem[][] {
  const some = !state.selection.empty;
  return [
    marks(h),
    indentGroup(state, h),
    [
      { label: t("Inline formula"), keys: writtenKeys("Ctrl+M", h.platform), run: () => h.act("insert.math") },
      { label: t("Display formula"), keys: writtenKeys("Ctrl+Shift+M", h.platform), run: () => h.act("insert.displayMath") },
      { label: t("Copy as LaTeX"), keys: writtenKeys("Ctrl+Shift+C", h.platform), disabled: !some, run: () => h.act("edit.copyLatex") },
      { label: t("Find and replace…"), keys: writtenKeys("Ctrl+F", h.platform), run: () => h.act("edit.find") },
    ],
  ];
}

/// The address shown for a link: cut to 32 characters and "…" when longer than 34.
export function shownAddress(href: string): string {
  const chars = [...href];
  return chars.length > linkShownWhole ? chars.slice(0, linkShownCut).join("") + "…" : href;
}

/// The editor's menu at `pos` (the node at `nodePos` when one was pressed).
export function editorMenuGroups(state: EditorState, pos: number, h: EditorMenuHandlers, nodePos = -1): EditorMenu {
  const s = menuSubjectAt(state, pos, nodePos);
  const groups: MenuItem[][] = [];
  switch (s.about) {
    case "math_inline":
    case "math_display":
      groups.push(...formulaGroups(s, h));
      break;
    case "table_cell":
    case "table_header":
      groups.push(...cellGroups(state, h));
      break;
    case "pagebreak":
      groups.push(breakGroup(s, h));
      break;
    case "ref":
      groups.push(...refGroups(s, state, h));
      break;
    case "cite":
      groups.push(citeGroup(s, h));
      break;
    case "bibliography":
      groups.push([{ label: t("Edit references…"), run: () => h.act("document.references") }]);
      break;
    case "heading":
      groups.push(...headingGroups(state, h));
      break;
    case "prose":
      groups.push(...proseGroups(state, h));
      break;
  }
  if (s.about !== "table_cell" && s.about !== "table_header" && isInTable(state)) {
    const caption = cellGroups(state, h).slice(2);
    groups.push(...caption);
  }
  const link = linkAt(state);
  if (link) groups.push([{ label: t("Open the link"), keys: shownAddress(link.href), run: () => h.openLink(link.href) }]);
  const deleting = deleteLabels[s.about];
  const atom = !!deleting && s.from >= 0 && !!s.node && (s.node.isAtom || s.node.isLeaf);
  if (deleting && s.from >= 0 && s.node) {
    const node = s.node;
    groups.push([{ label: t(deleting), danger: true, run: () => h.run(deleteNode(s.from, node)) }]);
  }
  const some = !state.selection.empty || atom;
  const first = (then: () => void) => () => {
    if (atom && !(state.selection instanceof NodeSelection && state.selection.from === s.from)) h.run(selectNode(s.from));
    then();
  };
  groups.push([
    { label: t("Cut"), keys: writtenKeys("Ctrl+X", h.platform), disabled: !some, run: first(() => h.cut()) },
    { label: t("Copy"), keys: writtenKeys("Ctrl+C", h.platform), disabled: !some, run: first(() => h.copy()) },
    { label: t("Paste"), keys: writtenKeys("Ctrl+V", h.platform), run: () => h.paste() },
  ]);
  return { about: s.about, groups: groups.filter((g) => g.length > 0) };
}
