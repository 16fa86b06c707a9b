/// The toolbar: the window's top strip of two rows drawn over the document.
/// The first holds the product mark, the file name, the File, Edit, View
/// and Document menus and "Search anything"; the second the layout and
/// direction drop-downs and the tool groups, whole groups moving into
/// "More tools" when the row is too narrow. Every button and menu row runs
/// a palette id (or a call of the command table) through the command
/// table's bind step; the toolbar itself changes nothing in a document.
import { useCallback, useContext, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { createPortal } from "react-dom";
import type { EditorState } from "prosemirror-state";
import { isInTable } from "prosemirror-tables";
import { figureAt } from "../figures/figureCommands";
import { requestBindStep, serveBindSteps } from "../commands/bindStep";
import { shortcutHint } from "../commands/pageKeys";
import { runCommand } from "../commands/executor";
import { DelimiterChoices } from "../formulas/DelimiterChoices";
import { MatrixPicker } from "../formulas/MatrixPicker";
import { activeFormula, type MathCore } from "../mathcore/surface/MathCore";
import { sizeLabels, sizeNames } from "../document/tables";
import { docFontSizeOf, shownPoints, sizeBoxText, sizeFromBox, sizeRangeText, textColors } from "../formatting";
import { textStyleColorCall } from "../commands/textStyle";
import { CheckIcon, ChevronDownIcon } from "../ui/icons";
import { SizeGrid } from "../ui/SizeGrid";
import { exportInColour, rememberPages, rememberedPages } from "../export/pdfChoices";
import { checkPageSelection } from "../export/pageSelection";
import { pageCountOf } from "../layout/pagination";
import { isDesktop } from "../native/bridge";
import { blockDirAtCaret, type BlockDir } from "../document/blockDir";
import { schema } from "../document/schema";
import { layoutGroups } from "../document/tables";
import { formatState } from "../formatting";
import { language, t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { buildRegistry, labelOfId, shownLabel, type PaletteItem, type RegistryHost } from "../palette";
import type { CoreEvent } from "../editing/editorCore";
import type { EditorOperations } from "../provider/EditorProvider";
import { currentTheme, onThemeChange, toggleFace } from "../theme";
import { AlignIcon, BulletsIcon, ExportIcon, GearIcon, MoonIcon, NumberedIcon, PictureIcon, PlusIcon, SearchIcon, SunIcon, TableIcon, DiagramIcon } from "../ui/icons";
import { fitToolbar, type ShedState } from "./fitToolbar";
import { firstRowMenus, menuTables, resolveMenu, type MenuRow, type MenuState, type RegistryEntry } from "./menus";
import { MenuBarContext, ToolbarMenu, type MenuBar } from "./ToolbarMenu";
import { arrowKeyFocus } from "../ui/arrowKeyFocus";
import { requestSettings } from "../settings/settingsRequest";
import { BADGE_SOURCES_NOW, settingsBadgeText } from "../settings/settingsBadge";
import "./toolbar.css";
import {
  anyShown, buttonLabel, groupMenus, onToolbarChange, ownButtonsShown, partProps, readOwnButtons, readToolbarGroup, shedLabels, shedOrder,
  type ChoiceGroup, type PartChoice, type ShedGroup,
} from "./toolbarGroups";

/// The window event of the layout that settled after a fold: the row is measured again.
export const FOLD_SETTLED_EVENT = "tessarel-fold-settled";

export const toolbarTexts = Object.freeze({
  notHere: textKey("That is not available here."),
  search: textKey("Search anything"),
  more: textKey("More tools"),
  direction: textKey("Paragraph direction (Auto follows the text)"),
  format: textKey("Character style: size, family, small caps, strikeout; and indent"),
  insertMath: textKey("Insert Math"),
  plus: textKey("Insert: notes, references, fields and more"),
  leftOut: textKey("Left out of the toolbar"),
  light: textKey("Light or dark"),
  exportPdf: textKey("Export PDF"),
  alignHow: textKey("Align {how}"),
  tableSize: textKey("{rows} × {columns} table"),
  dragToSize: textKey("Drag to size"),
  caption: textKey("Caption"),
  ownColour: textKey("A color of your own"),
  highlight: textKey("Mark selection (highlight a statement, term, or equation)"),
  rowsAndColumns: textKey("Rows and columns"),
  figure: textKey("Figure: caption, size and place"),
  programLanguage: textKey("Program language"),
});

/// What the toolbar reads of the window.
export interface ToolbarHost {
  /// The palette registry's view of the window, or null before it is set up.
  registryHost(): RegistryHost | null;
  /// The active document's operations.
  active(): EditorOperations | null;
  /// Calls `listener` when the active document, its state or the tabs
  /// change: with the active document's own event when it is one.
  subscribe(listener: (what?: CoreEvent) => void): () => void;
  /// The window's state that menus tick and grey by.
  menuState(): MenuState;
}

/// Runs a palette id, or a call of the command table, through the bind
/// step; when nothing served it, says so.
export function runToolbarStep(name: string, args: readonly string[] = []): void {
  if (!requestBindStep(name, { args })) toast(t(toolbarTexts.notHere), "info");
}

/// Runs a command-table text on the active document, in the formula being
/// edited when there is one: a formula the keys left for the menu takes
/// them back first. When nothing was done, says so.
export function runFormulaCommand(host: ToolbarHost, command: string, formula: MathCore | null = null): void {
  const active = host.active();
  if (formula && formula.element.isConnected) {
    if (activeFormula() !== formula) formula.focusBack();
  } else if (active?.view && !active.view.hasFocus()) active.view.focus();
  if (!active?.view || active.readOnly || !runCommand(command, active.view)) toast(t(toolbarTexts.notHere), "info");
}

/// The formula grid's rows: command-table calls on the matrix at the caret.
const gridRows: readonly (string | readonly [string, string] | readonly [string, string, string])[] = [
  textKey("Rows"), ["append-row", textKey("Row below")], ["add-row-before", textKey("Row above")], ["delete-row", textKey("Delete row")],
  textKey("Columns"), ["append-column", textKey("Column after")], ["add-column-before", textKey("Column before")], ["delete-column", textKey("Delete column")],
  textKey("Rules"), ["add-hline-above", textKey("Rule above")], ["add-hline-below", textKey("Rule below")], ["add-vline-left", textKey("Rule at the left")], ["add-vline-right", textKey("Rule at the right")],
  textKey("Alignment"), ["align-left", toolbarTexts.alignHow, "left"], ["align-center", toolbarTexts.alignHow, "center"], ["align-right", toolbarTexts.alignHow, "right"],
  textKey("Cells"), ["copy-row", textKey("Copy the row")], ["copy-column", textKey("Copy the column")],
];

/// The Grid menu's rows, each running `tabular-feature` with its feature.
export function gridMenuRows(): MenuRow[] {
  return gridRows.map((r): MenuRow => {
    if (typeof r === "string") return { kind: "section", title: t(r) };
    const label = r.length === 3 ? t(r[1], { how: t(alignmentNames[r[2] as keyof typeof alignmentNames]) }) : t(r[1]);
    const command = `tabular-feature ${r[0]}`;
    return { kind: "item", id: command, label, command };
  });
}

/// The registry as menus read it.
function registryEntries(host: RegistryHost | null): RegistryEntry[] {
  if (!host) return [];
  return buildRegistry(host, { withWaiting: true }).map((i: PaletteItem) => ({
    id: i.id,
    shown: shownLabel(i),
    ...(i.keys ? { keys: i.keys } : {}),
    ...(i.note ? { note: i.note } : {}),
    ...(i.menuItem ? { menuItem: i.menuItem } : {}),
  }));
}

/// Whether a mark applies at the selection.
function markOn(state: EditorState, name: "strong" | "em" | "underline" | "highlight"): boolean {
  const type = schema.marks[name];
  if (!type) return false;
  const { empty, from, to, $from } = state.selection;
  if (empty) return !!type.isInSet(state.storedMarks ?? $from.marks());
  return state.doc.rangeHasMark(from, to, type);
}

/// The block at the caret whose own buttons the insert group shows: a
/// table, a figure (selected, or its caption holding the caret) or a program.
function blockAtCaret(state: EditorState): "table" | "figure" | "program" | null {
  if (isInTable(state)) return "table";
  if (figureAt(state)) return "figure";
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type === schema.nodes.code_block) return "program";
  return null;
}

/// The layout of the block at the caret, as the layout menu names it.
function layoutAtCaret(state: EditorState): string {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === schema.nodes.bullet_list) return "Itemize";
    if (node.type === schema.nodes.ordered_list) return "Enumerate";
    if (node.type === schema.nodes.blockquote) return "Quote";
  }
  const here = $from.parent;
  const layout = typeof here.attrs.layout === "string" && here.attrs.layout ? here.attrs.layout : "Standard";
  return layout;
}

/// What the tool row shows of the document's state. A new state draws the
/// row again only when one of these differs, which a letter typed mostly
/// leaves as it was.
interface RowFacts {
  readonly bold: boolean;
  readonly italic: boolean;
  readonly underline: boolean;
  readonly highlight: boolean;
  readonly layout: string;
  readonly dir: BlockDir;
  readonly alignment: string;
  readonly docAlign: string;
  readonly docSize: number;
  readonly size: string;
  readonly color: string | null;
  readonly atCaret: ReturnType<typeof blockAtCaret>;
}

const noDocumentFacts: RowFacts = {
  bold: false, italic: false, underline: false, highlight: false, layout: "Standard", dir: "auto",
  alignment: "default", docAlign: "default", docSize: 12, size: "normal", color: null, atCaret: null,
};

// Kept by state: the frame's check and the drawing that follows it read the same.
const factsOfState = new WeakMap<EditorState, RowFacts>();

function rowFacts(state: EditorState | null): RowFacts {
  if (!state) return noDocumentFacts;
  let facts = factsOfState.get(state);
  if (!facts) {
    const format = formatState(state);
    facts = {
      bold: markOn(state, "strong"),
      italic: markOn(state, "em"),
      underline: markOn(state, "underline"),
      highlight: markOn(state, "highlight"),
      layout: layoutAtCaret(state),
      dir: blockDirAtCaret(state),
      alignment: format.alignment,
      docAlign: typeof state.doc.attrs.align === "string" ? state.doc.attrs.align : "default",
      docSize: docFontSizeOf(state),
      size: format.fontSize,
      color: format.textColor,
      atCaret: blockAtCaret(state),
    };
    factsOfState.set(state, facts);
  }
  return facts;
}

function sameFacts(a: RowFacts, b: RowFacts): boolean {
  for (const key of Object.keys(a) as (keyof RowFacts)[]) if (a[key] !== b[key]) return false;
  return true;
}

/// What the toolbar was drawn from last.
interface DrawnRow {
  readonly ops: EditorOperations | null;
  readonly facts: RowFacts;
  /// Whether a menu was open: its rows read the state as they please.
  readonly menuOpen: boolean;
}

const layoutGroupTitles: Readonly<Record<string, string>> = {
  text: textKey("Text"), headings: textKey("Headings"), lists: textKey("Lists"), title: textKey("Title page"),
  letter: textKey("Letter"), reasoning: textKey("Theorems and proofs"), own: textKey("Your own"),
};

/// Keeps a re-draw per frame at most while the document changes, and none
/// for new states that change nothing `drawn` shows. Its unsaved mark and
/// its counts the row does not show: their change of the operations, which
/// follows once the frame is drawn, brings whatever else changed with them.
function useHostVersion(host: ToolbarHost, drawn: { readonly current: DrawnRow | null }): number {
  const version = useRef(0);
  const subscribe = useCallback(
    (notify: () => void) => {
      let frame = 0;
      let onlyStates = true;
      const stop = host.subscribe((what) => {
        if (what !== "state" && what !== "dirty" && what !== "snapshot") onlyStates = false;
        if (frame) return;
        frame = requestAnimationFrame(() => {
          frame = 0;
          const last = drawn.current;
          const still = onlyStates && last !== null && !last.menuOpen && last.ops === host.active() && sameFacts(last.facts, rowFacts(last.ops?.core?.state ?? null));
          onlyStates = true;
          if (still) return;
          version.current++;
          notify();
        });
      });
      return () => {
        stop();
        if (frame) cancelAnimationFrame(frame);
      };
    },
    [host, drawn],
  );
  return useSyncExternalStore(subscribe, () => version.current);
}

/// The user's choices, read again on every write.
function useChoices() {
  const read = () => ({
    groups: Object.fromEntries((["insert", "marks", "lists", "align", "view"] as const).map((g) => [g, readToolbarGroup(g)])) as Record<ChoiceGroup, PartChoice[]>,
    own: readOwnButtons(),
  });
  const [choices, setChoices] = useState(read);
  useEffect(() => onToolbarChange(() => setChoices(read())), []);
  return choices;
}

/// A tool button: runs its id; carries it in `data-action`.
function Tool({ id, title, children, on, part, list, wide }: { id: string; title: string; children: ReactNode; on?: boolean; part?: string; list?: PartChoice[]; wide?: boolean }) {
  const bar = useContext(MenuBarContext);
  const placed = part && list ? partProps(list, part) : { hidden: false };
  return (
    <button
      type="button"
      className={`tb-btn${wide ? " wide" : ""}${on ? " on" : ""}`}
      data-action={id}
      {...(placed["data-part"] ? { "data-part": placed["data-part"] } : {})}
      style={placed.order !== undefined ? { order: placed.order } : undefined}
      hidden={placed.hidden}
      title={title}
      aria-pressed={on === undefined ? undefined : on}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => {
        bar.setOpen(null);
        runToolbarStep(id);
      }}
    >
      {children}
    </button>
  );
}

/// The settings button: it opens Settings grown out of itself and closes
/// it shrinking back in, and carries the badge of what waits inside.
function SettingsButton({ title, list }: { title: string; list: PartChoice[] }) {
  const bar = useContext(MenuBarContext);
  const placed = partProps(list, "settings");
  const badge = settingsBadgeText(BADGE_SOURCES_NOW);
  return (
    <button
      type="button"
      className="tb-btn"
      data-action="settings.open"
      {...(placed["data-part"] ? { "data-part": placed["data-part"] } : {})}
      style={placed.order !== undefined ? { order: placed.order } : undefined}
      hidden={placed.hidden}
      title={badge ? `${title} · ${t(badge)}` : title}
      onMouseDown={(e) => e.preventDefault()}
      onClick={(e) => {
        bar.setOpen(null);
        const r = e.currentTarget.getBoundingClientRect();
        requestSettings({ from: { left: r.left, top: r.top, width: r.width, height: r.height } });
      }}
    >
      <GearIcon />
      {badge && <span className="rail-news" aria-hidden="true" />}
    </button>
  );
}

const onToolbarArrows = arrowKeyFocus("row");

export function Toolbar({ host }: { host: ToolbarHost }) {
  const drawn = useRef<DrawnRow | null>(null);
  useHostVersion(host, drawn);
  const { groups, own } = useChoices();
  const face = useSyncExternalStore(onThemeChange, () => currentTheme().base);
  const ops = host.active();
  // The row reads the state through these only, so that a state that
  // leaves them as they were can leave the row as it is drawn.
  const facts = rowFacts(ops?.core?.state ?? null);

  // Which menu is open, and the shedding of the tool row.
  const [open, setOpenState] = useState<{ name: string | null; focus: "chosen" | "none" }>({ name: null, focus: "none" });
  drawn.current = { ops, facts, menuOpen: open.name !== null };
  // The formula being edited when a menu opened: the formula tools act on it.
  const formulaAtOpen = useRef<MathCore | null>(null);
  const menuBar = useMemo<MenuBar>(
    () => ({
      open: open.name,
      focus: open.focus,
      setOpen: (name, focus = "none") => {
        if (name !== null && open.name === null) formulaAtOpen.current = activeFormula();
        setOpenState({ name, focus });
      },
    }),
    [open],
  );
  const runIn = useCallback((command: string) => runFormulaCommand(host, command, formulaAtOpen.current), [host]);
  const [shed, setShed] = useState<ShedState>(new Map());
  const row = useRef<HTMLDivElement>(null);
  const asked = useRef("");
  useEffect(() => {
    if (!row.current) return;
    const fitter = fitToolbar(row.current, {
      apply: (next) => {
        asked.current = [...next.keys()].join(" ");
        setShed(next);
      },
      drawn: () => (row.current?.dataset.shed ?? "") === asked.current,
    });
    return fitter.stop;
  }, []);
  const shedKey = [...shed.keys()].join(" ");
  useLayoutEffect(() => {
    if (row.current) row.current.dataset.shed = shedKey;
  }, [shedKey]);

  // The `menu` call opens a toolbar menu by its name; the symbols toggle is not here.
  useEffect(
    () =>
      serveBindSteps((name, args) => {
        if (name !== "menu") return undefined;
        const wanted = (args[0] ?? "").toLowerCase();
        // The table's own menu is not part of the toolbar yet.
        const names: Record<string, string> = { file: "file", edit: "edit", view: "view", document: "document", insert: "more", format: "format", style: "layout" };
        if (!Object.hasOwn(names, wanted)) return toolbarTexts.notHere;
        const menu = names[wanted];
        setOpenState({ name: menu, focus: "chosen" });
        return true;
      }),
    [],
  );
  // Escape or a press outside closes every menu; the focus goes back to the document.
  useEffect(() => {
    if (open.name === null) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") setOpenState({ name: null, focus: "none" });
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open.name]);

  const run = useCallback(
    (r: Extract<MenuRow, { kind: "item" }>) => {
      const view = host.active()?.view;
      // The document takes the keys back first, so the command acts on its selection.
      if (r.command !== undefined) {
        runIn(r.command);
        return;
      }
      if (view && !view.hasFocus()) view.focus();
      runToolbarStep(r.id);
    },
    [host, runIn],
  );
  const rowsOf = useCallback(
    (name: keyof typeof menuTables) => () => resolveMenu(menuTables[name], registryEntries(host.registryHost()), host.menuState(), (s) => t(s)),
    [host],
  );
  const familyRows = useCallback(
    (prefix: string, chosen?: string) => (): MenuRow[] =>
      registryEntries(host.registryHost())
        .filter((r) => r.id.startsWith(prefix))
        .map((r) => ({ kind: "item", id: r.id, label: r.shown, ...(r.keys ? { keys: r.keys } : {}), ...(chosen !== undefined ? { on: r.id === chosen } : {}) })),
    [host],
  );
  const idRows = useCallback(
    (ids: readonly (string | { section: string } | { slot: string })[]) => (): MenuRow[] => {
      const entries = registryEntries(host.registryHost());
      const rows: MenuRow[] = [];
      for (const id of ids) {
        if (typeof id !== "string") {
          rows.push("slot" in id ? { kind: "slot", name: id.slot } : { kind: "section", title: t(id.section) });
          continue;
        }
        if (id.endsWith(".")) {
          for (const r of entries.filter((e) => e.id.startsWith(id))) rows.push({ kind: "item", id: r.id, label: r.shown, ...(r.keys ? { keys: r.keys } : {}) });
          continue;
        }
        const r = entries.find((e) => e.id === id);
        if (r) rows.push({ kind: "item", id: r.id, label: r.menuItem ? t(r.menuItem) : r.shown, ...(r.keys ? { keys: r.keys } : {}), ...(r.note ? { note: t(r.note) } : {}) });
      }
      return rows.filter((row, i) => row.kind !== "section" || (rows[i + 1] !== undefined && rows[i + 1].kind !== "section"));
    },
    [host],
  );
  const layoutRows = useCallback(
    (current: string) => (): MenuRow[] => {
      const entries = registryEntries(host.registryHost());
      const rows: MenuRow[] = [];
      const listed = new Set<string>();
      for (const g of layoutGroups) {
        rows.push({ kind: "section", title: t(layoutGroupTitles[g.id]) });
        for (const layout of g.layouts) {
          const r = entries.find((e) => e.id === `layout.${layout}`);
          if (!r) continue;
          listed.add(r.id);
          rows.push({ kind: "item", id: r.id, label: r.shown, on: layout === current });
        }
      }
      const ownLayouts = entries.filter((e) => e.id.startsWith("layout.") && !listed.has(e.id) && e.id !== "layout.declare");
      if (ownLayouts.length > 0) {
        rows.push({ kind: "section", title: t(layoutGroupTitles.own) });
        for (const r of ownLayouts) rows.push({ kind: "item", id: r.id, label: r.shown, on: r.id === `layout.${current}` });
      }
      const declare = entries.find((e) => e.id === "layout.declare");
      if (declare) rows.push({ kind: "section", title: "" }, { kind: "item", id: declare.id, label: declare.shown });
      return rows;
    },
    [host],
  );

  // Back to the document's alignment, through the command table.
  const unsetAlignment = () => {
    const active = host.active();
    if (active?.view && !active.readOnly) runCommand("paragraph-params \\align default", active.view);
  };
  const fileName = ops?.fileName ?? "";
  const { layout, dir, alignment, docAlign, docSize, size, color, atCaret } = facts;
  const shownAlign = alignment === "default" ? docAlign : alignment;
  const label = (id: string) => labelOfId(id) ?? id;
  const ownShown = ownButtonsShown(own, labelOfId);

  // The groups of the tool row, by their shedding name; a group with no
  // part shown is left out of the row and of "More tools".
  const drawnGroups: Partial<Record<ShedGroup, ReactNode>> = {};
  if (anyShown(groups.marks)) {
    drawnGroups.marks = (
      <div className="tb-group marks" data-group="marks" key="marks">
        <Tool id="mark.bold" title={`${label("mark.bold")} (${shortcutHint("Ctrl+B")})`} on={facts.bold} part="bold" list={groups.marks}>
          <b>B</b>
        </Tool>
        <Tool id="mark.italic" title={`${label("mark.italic")} (${shortcutHint("Ctrl+I")})`} on={facts.italic} part="italic" list={groups.marks}>
          <i>I</i>
        </Tool>
        <Tool id="mark.underline" title={`${label("mark.underline")} (${shortcutHint("Ctrl+U")})`} on={facts.underline} part="underline" list={groups.marks}>
          <u>U</u>
        </Tool>
      </div>
    );
  }
  const pickThen = (command: string) => () => {
    menuBar.setOpen(null);
    runIn(command);
  };
  drawnGroups.size = (
    <div className="tb-group size" data-group="size" key="size">
      <SizeBox
        text={sizeBoxText(size, docSize)}
        docFontSize={docSize}
        onCommand={(command, keepFocus) => {
          const active = host.active();
          if (!keepFocus) runFormulaCommand(host, command);
          else if (active?.view && !active.readOnly) runCommand(command, active.view);
        }}
        menu={
          <ToolbarMenu
            name="fontSize"
            look="tool"
            className="tb-size-open"
            label=""
            icon={<ChevronDownIcon className="ui-chevron" />}
            title={t(textKey("Size (pt)"))}
            rows={() =>
              sizeNames.map((n) => ({ kind: "item", id: `font-size ${n}`, command: `font-size ${n}`, label: t(sizeLabels[n]), keys: String(shownPoints(n, docSize)), on: n === size }))
            }
            onRun={run}
          />
        }
      />
      <ToolbarMenu
        name="format"
        look="tool"
        label="Aa"
        icon={<span className="tb-aa">Aa</span>}
        title={t(toolbarTexts.format)}
        rows={idRows([
          "indent.in", "indent.out", { section: textKey("Size (pt)") }, { slot: "sizes" }, { section: textKey("Family") }, "mark.family.", "font.selection",
          { section: textKey("Color") }, { slot: "colors" }, { section: "" }, "mark.noun", "mark.strike", "format.clear",
        ])}
        slots={{
          sizes: (
            <div className="tb-size-chips" data-chips role="group" aria-label={t(textKey("Size (pt)"))}>
              {sizeNames.map((n) => (
                <button key={n} type="button" className={`ui-chip tb-size-chip${n === size ? " on" : ""}`} aria-pressed={n === size} title={t(sizeLabels[n])} data-command={`font-size ${n}`} onClick={pickThen(`font-size ${n}`)}>
                  {shownPoints(n, docSize)}
                </button>
              ))}
            </div>
          ),
          colors: (
            <div className="tb-swatches" data-chips role="group" aria-label={t(textKey("Color"))}>
              {[null, ...textColors.map((c) => c.name)].map((name) => {
                const command = textStyleColorCall(name);
                if (!command) return null;
                const words = name === null ? t(textKey("No color — the document's own")) : t(textColors.find((c) => c.name === name)!.label);
                return (
                  <button
                    key={name ?? "none"}
                    type="button"
                    className={`tb-swatch${name === null ? " none" : ""}${name === color ? " on" : ""}`}
                    style={name === null ? undefined : { background: name }}
                    aria-pressed={name === color}
                    title={words}
                    aria-label={words}
                    data-command={command}
                    onClick={pickThen(command)}
                  />
                );
              })}
              <label className={`tb-swatch own${color?.startsWith("#") ? " on" : ""}`} title={t(toolbarTexts.ownColour)} style={color?.startsWith("#") ? { background: color } : undefined}>
                <OwnColour value={color?.startsWith("#") ? color : "#000000"} label={t(toolbarTexts.ownColour)} onPick={(hex) => pickThen(`textstyle-update color ${hex}`)()} />
              </label>
            </div>
          ),
        }}
        onRun={run}
      />
      <Tool id="mark.highlight" title={t(toolbarTexts.highlight)} on={facts.highlight}>
        <span className="tb-glyph tb-highlight">▍</span>
      </Tool>
    </div>
  );
  if (anyShown(groups.lists)) {
    drawnGroups.lists = (
      <div className="tb-group lists" data-group="lists" key="lists">
        <Tool id="layout.Itemize" title={label("layout.Itemize")} part="bullet" list={groups.lists} on={layout === "Itemize"}>
          <BulletsIcon />
        </Tool>
        <Tool id="layout.Enumerate" title={label("layout.Enumerate")} part="numbered" list={groups.lists} on={layout === "Enumerate"}>
          <NumberedIcon />
        </Tool>
        <span className="tb-part" data-part={partProps(groups.lists, "numbering")["data-part"]} hidden={partProps(groups.lists, "numbering").hidden} style={{ order: partProps(groups.lists, "numbering").order }}>
          <ToolbarMenu name="numbering" look="tool" label="1." icon={<span>1.</span>} title={t(textKey("Numbering"))} rows={familyRows("list.label.")} onRun={run} />
        </span>
      </div>
    );
  }
  if (anyShown(groups.align)) {
    drawnGroups.align = (
      <div className="tb-group align" data-group="align" key="align">
        {(["left", "center", "right", "justify"] as const).map((how) => (
          <AlignTool key={how} how={how} list={groups.align} on={shownAlign === how} isSet={alignment === how} unset={unsetAlignment} />
        ))}
      </div>
    );
  }
  const insertParts = groups.insert;
  const leftOut = ["math", "image"].filter((p) => partProps(insertParts, p).hidden);
  drawnGroups.insert = (
    <div className="tb-group insert" data-group="insert" key="insert">
      <span className="tb-part" data-part={partProps(insertParts, "math")["data-part"]} hidden={partProps(insertParts, "math").hidden} style={{ order: partProps(insertParts, "math").order }}>
        <ToolbarMenu
          name="math"
          label={t(toolbarTexts.insertMath)}
          icon={<span className="tb-glyph">∑</span>}
          action="insert.math insert.displayMath"
          rows={idRows(["insert.math", "insert.displayMath", "math.ask", "math.draw", "math.calculate", "math.explain", "math.vertical", { section: "" }, "math.matrix.", "math.env."])}
          onRun={run}
        />
      </span>
      <span className="tb-part" data-part={partProps(insertParts, "table")["data-part"]} hidden={partProps(insertParts, "table").hidden} style={{ order: partProps(insertParts, "table").order }}>
        <ToolbarMenu
          name="table"
          look="tool"
          label=""
          icon={<TableIcon />}
          title={label("insert.table")}
          action="insert.table"
          rows={() => []}
          header={
            <SizeGrid
              rtl={language() !== "en"}
              label={(m) => (m ? t(toolbarTexts.tableSize, { rows: m.rows, columns: m.columns }) : t(toolbarTexts.dragToSize))}
              onPick={(m) => {
                menuBar.setOpen(null);
                // The command table takes the columns first.
                runFormulaCommand(host, `tabular-insert ${m.columns} ${m.rows}`);
              }}
            />
          }
          onRun={run}
        />
      </span>
      <Tool id="insert.image" title={label("insert.image")} part="image" list={insertParts}>
        <PictureIcon />
      </Tool>
      <Tool id="insert.drawing" title={label("insert.drawing")} part="drawing" list={insertParts}>
        <DiagramIcon />
      </Tool>
      <span className="tb-part" data-part="more" style={{ order: partProps(insertParts, "more").order }}>
        <ToolbarMenu
          name="more"
          look="tool"
          label="+"
          icon={<PlusIcon />}
          title={t(toolbarTexts.plus)}
          rows={idRows([
            ...(leftOut.length > 0 ? [{ section: toolbarTexts.leftOut }, ...(leftOut.includes("math") ? ["insert.math", "insert.displayMath"] : []), ...(leftOut.includes("image") ? ["insert.image"] : [])] : []),
            { section: textKey("Notes and marks") }, "insert.footnote", "insert.marginal", "insert.note", "insert.comment", "insert.link", "insert.phantom.full", "insert.phantom.h", "insert.phantom.v",
            { section: textKey("Programs, pictures and tables") }, "insert.code", "insert.graph", "insert.graph3d", "insert.table", "insert.ert", "insert.hrule", "insert.pageBreak", "insert.page", "insert.lineBreak",
            { section: textKey("Labels and references") }, "insert.label", "math.ref", "insert.bibliography",
            { section: textKey("Fields") }, "insert.field.",
            { section: textKey("Macros and branches") }, "insert.macros", "insert.branch", "insert.box.",
          ])}
          onRun={run}
        />
      </span>
      {atCaret === "table" && (
        <>
          <Tool id="table.caption" title={label("table.caption")} wide>
            <span className="tb-btn-label">{t(toolbarTexts.caption)}</span>
          </Tool>
          <ToolbarMenu name="tableNew" look="tool" label="" icon={<span className="tb-glyph">⊞</span>} title={t(toolbarTexts.rowsAndColumns)} rows={() => idRows(["table."])().filter((r) => r.kind !== "item" || r.id !== "table.caption")} onRun={run} />
        </>
      )}
      {atCaret === "figure" && (
        <ToolbarMenu
          name="figure"
          look="tool"
          label=""
          icon={<span className="tb-glyph">⧉</span>}
          title={t(toolbarTexts.figure)}
          rows={idRows(["caption.number", "caption.rename", { section: "" }, "figure.width", "figure.height", "figure.proportions", { section: "" }, "figure.wrap.", "figure.here", "figure.edit"])}
          onRun={run}
        />
      )}
      {atCaret === "program" && (
        <ToolbarMenu name="program" look="tool" label="" icon={<span className="tb-glyph">{"{ }"}</span>} title={t(toolbarTexts.programLanguage)} rows={idRows(["code.lang."])} onRun={run} />
      )}
      {ownShown.map((b) => (
        <button
          key={b.id}
          type="button"
          className="tb-btn wide tb-own"
          data-action={b.id}
          title={b.label}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => runToolbarStep(b.id)}
        >
          <span className="tb-btn-label">{buttonLabel(b.label)}</span>
        </button>
      ))}
    </div>
  );
  drawnGroups.specialists = (
    <div className="tb-group specialists" data-group="specialists" key="specialists">
      <ToolbarMenu name="space" look="tool" label="␣" icon={<span className="tb-glyph">␣</span>} title={t(textKey("Space"))} rows={idRows(["insert.hspace.", "insert.vspace.", "insert.special."])} onRun={run} />
      <ToolbarMenu
        name="delims"
        look="tool"
        label="( )"
        icon={<span className="tb-glyph">( )</span>}
        title={t(textKey("Delimiters"))}
        rows={() => []}
        header={
          <DelimiterChoices
            onPick={(_tex, p) => {
              menuBar.setOpen(null);
              runIn(`math-delim ${p.left} ${p.right}${p.size === "auto" ? "" : ` ${p.size}`}`);
            }}
          />
        }
        onRun={run}
      />
      <ToolbarMenu
        name="mathGrid"
        look="tool"
        label="▦"
        icon={<span className="tb-glyph">▦</span>}
        title={t(textKey("Grid"))}
        rows={gridMenuRows}
        header={
          <>
            <div className="tb-dropdown-section">{t(textKey("New matrix"))}</div>
            <MatrixPicker
              rtl={dir === "rtl"}
              onPick={(m) => {
                menuBar.setOpen(null);
                runIn(`math-matrix ${m.columns} ${m.rows} ${m.environment}`);
              }}
            />
          </>
        }
        onRun={run}
      />
      <ToolbarMenu name="mathFont" look="tool" label="𝔸" icon={<span className="tb-glyph">𝔸</span>} title={t(textKey("Math font"))} rows={familyRows("math.font.")} onRun={run} />
    </div>
  );
  if (anyShown(groups.view)) {
    drawnGroups.view = (
      <div className="tb-group view" data-group="view" key="view">
        <Tool id="edit.find" title={`${label("edit.find")} (${shortcutHint("Ctrl+F")})`} part="find" list={groups.view}>
          <SearchIcon />
        </Tool>
        <SettingsButton title={label("settings.open")} list={groups.view} />
        <button
          type="button"
          className="tb-theme"
          data-part="theme"
          style={{ order: partProps(groups.view, "theme").order }}
          title={t(toolbarTexts.light)}
          aria-label={t(toolbarTexts.light)}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => toggleFace()}
        >
          {face === "dark" ? <SunIcon key="sun" /> : <MoonIcon key="moon" />}
        </button>
      </div>
    );
  }
  drawnGroups.export = (
    <div className="tb-group export" data-group="export" key="export">
      <button
        type="button"
        className="tb-primary"
        data-action="file.exportPdf"
        title={`${t(toolbarTexts.exportPdf)} (${shortcutHint("Ctrl+P")})`}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => runToolbarStep("file.exportPdf")}
      >
        <ExportIcon />
        <span className="tb-primary-label">{t(toolbarTexts.exportPdf)}</span>
      </button>
      <ToolbarMenu
        name="export"
        look="tool"
        className="tb-export-open"
        label=""
        icon={<ChevronDownIcon className="ui-chevron" />}
        title={t(textKey("How and which pages to export"))}
        rows={() => []}
        header={<ExportChoices host={host} close={() => menuBar.setOpen(null)} />}
        onRun={run}
      />
    </div>
  );

  const inRow = (g: ShedGroup) => (shed.has(g) ? null : (drawnGroups[g] ?? null));
  const shedShown = shedOrder.filter((g) => shed.has(g) && drawnGroups[g]);
  // "More tools" opens by itself while one of a shed group's menus is open.
  const shedMenuOpen = open.name !== null && shedShown.some((g) => (groupMenus[g] ?? []).includes(open.name!));
  const moreMenuOpen = open.name === "tools" || shedMenuOpen;

  return (
    <MenuBarContext.Provider value={menuBar}>
      <header className="toolbar" role="toolbar" aria-label={t(textKey("The toolbar"))} onKeyDown={onToolbarArrows}>
        <div className="toolbar-row menus">
          <div className="tb-before-field">
            <span className="tb-brand">
              <span className="tb-brand-name">Tessarel</span>
            </span>
            <span className="tb-file-name" title={ops?.filePath ?? fileName}>
              {fileName}
            </span>
            {firstRowMenus.map((m) => (
              <ToolbarMenu key={m.name} name={m.name} label={t(m.label)} rows={rowsOf(m.name)} onRun={run} />
            ))}
          </div>
          <button
            type="button"
            className="tb-palette-field"
            onMouseDown={(e) => e.preventDefault()}
            onClick={(e) => window.dispatchEvent(new CustomEvent("tessarel-palette", { detail: { from: e.currentTarget } }))}
          >
            <SearchIcon />
            <span className="tb-palette-words">{t(toolbarTexts.search)}</span>
            <span className="tb-palette-keys">{shortcutHint("Ctrl+K")}</span>
          </button>
          <div className="tb-after-field" />
        </div>
        <div className="toolbar-row tools" ref={row}>
          <ToolbarMenu name="layout" look="dropdown" label={label(`layout.${layout}`)} rows={layoutRows(layout)} onRun={run} />
          <ToolbarMenu
            name="direction"
            look="dropdown"
            className="tb-direction"
            title={t(toolbarTexts.direction)}
            label={
              <>
                <span>⇄</span> <span className="tb-direction-word">{label(`dir.${dir}`)}</span>
              </>
            }
            rows={familyRows("dir.", `dir.${dir}`)}
            onRun={run}
          />
          {inRow("marks")}
          {inRow("size")}
          {inRow("lists")}
          {inRow("align")}
          {inRow("insert")}
          {inRow("specialists")}
          <span className="toolbar-more" hidden={shedShown.length === 0}>
            <MoreTools open={moreMenuOpen} groups={shedShown.map((g) => ({ g, node: drawnGroups[g]! }))} />
          </span>
          <span className="tb-spacer" />
          {inRow("view")}
          {inRow("export")}
        </div>
      </header>
    </MenuBarContext.Provider>
  );
}

/// The alignments' names as the buttons' titles put them, in lower case.
export const alignmentNames = Object.freeze({
  left: textKey("left|alignment"),
  center: textKey("center|alignment"),
  right: textKey("right|alignment"),
  justify: textKey("justify|alignment"),
});

/// One alignment button: active when the paragraph's alignment (or the
/// document's, when the paragraph's is default) is this one; a click sets
/// it, or back to default when the paragraph already has it.
function AlignTool({ how, list, on, isSet, unset }: { how: "left" | "center" | "right" | "justify"; list: PartChoice[]; on: boolean; isSet: boolean; unset(): void }) {
  const placed = partProps(list, how);
  const title = t(toolbarTexts.alignHow, { how: t(alignmentNames[how]) });
  return (
    <button
      type="button"
      className={`tb-btn${on ? " on" : ""}`}
      data-action={`align.${how}`}
      {...(placed["data-part"] ? { "data-part": placed["data-part"] } : {})}
      style={placed.order !== undefined ? { order: placed.order } : undefined}
      hidden={placed.hidden}
      title={title}
      aria-pressed={on}
      onMouseDown={(e) => e.preventDefault()}
      onClick={() => (isSet ? unset() : runToolbarStep(`align.${how}`))}
    >
      <AlignIcon align={how} />
    </button>
  );
}

/// "More tools" (⋯): the shed groups as rows of a label and their buttons.
function MoreTools({ open, groups }: { open: boolean; groups: { g: ShedGroup; node: ReactNode }[] }) {
  return (
    <MoreToolsMenu open={open}>
      {groups.map(({ g, node }) => (
        <div className="tb-more-row" key={g} data-shed-group={g}>
          <span className="tb-more-label">{t(shedLabels[g])}</span>
          {node}
        </div>
      ))}
    </MoreToolsMenu>
  );
}

function MoreToolsMenu({ open, children }: { open: boolean; children: ReactNode }) {
  const bar = useContext(MenuBarContext);
  const trigger = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (!open || !trigger.current || !menu.current) return;
    const at = trigger.current.getBoundingClientRect();
    const width = menu.current.offsetWidth;
    menu.current.style.top = `${at.bottom + 6}px`;
    menu.current.style.left = `${Math.max(8, Math.min(at.left, window.innerWidth - width - 8))}px`;
  }, [open]);
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      const target = e.target as Element | null;
      if (!target || trigger.current?.contains(target) || target.closest?.(".tb-dropdown-menu")) return;
      bar.setOpen(null);
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open, bar]);
  return (
    <>
      <button
        ref={trigger}
        type="button"
        className="tb-btn"
        data-menu="tools"
        aria-haspopup="menu"
        aria-expanded={open}
        title={t(toolbarTexts.more)}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => bar.setOpen(open ? null : "tools")}
        onKeyDown={(e) => {
          if (e.key === "ArrowDown" || e.key === "Enter" || e.key === " ") {
            e.preventDefault();
            bar.setOpen("tools", "chosen");
            requestAnimationFrame(() => menu.current?.querySelector<HTMLElement>("button")?.focus());
          }
        }}
      >
        ⋯
      </button>
      {open &&
        createPortal(
          <div
            ref={menu}
            className="tb-dropdown-menu tb-more-menu toolbar-more toolbar"
            role="menu"
            data-menu-of="tools"
            onKeyDown={(e) => {
              if (e.key === "Escape") {
                e.preventDefault();
                bar.setOpen(null);
                trigger.current?.focus();
              }
            }}
          >
            {children}
          </div>,
          document.body,
        )}
    </>
  );
}

/// The size box: the size at the caret in points. Enter takes 4 to 96
/// points (a named size when one is shown so); the arrows step the size up
/// and down; a text that cannot be a size says so and shows the size again.
function SizeBox({ text, docFontSize, onCommand, menu }: { text: string; docFontSize: number; onCommand(command: string, keepFocus: boolean): void; menu: ReactNode }) {
  const [typed, setTyped] = useState(text);
  useEffect(() => setTyped(text), [text]);
  return (
    <span className="tb-size-box">
      <input
        className="tb-size-field"
        value={typed}
        inputMode="decimal"
        aria-label={t(textKey("The size of the text, in points"))}
        title={t(textKey("The size of the text, in points"))}
        onChange={(e) => setTyped(e.target.value)}
        onBlur={() => setTyped(text)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            if (typed.trim() === text) return;
            const read = sizeFromBox(typed, docFontSize);
            if ("error" in read) {
              toast(t(sizeRangeText), "info");
              setTyped(text);
              return;
            }
            onCommand(`font-size ${read.size}`, false);
          } else if (e.key === "ArrowUp" || e.key === "ArrowDown") {
            e.preventDefault();
            onCommand(`font-size ${e.key === "ArrowUp" ? "increase" : "decrease"}`, true);
          } else if (e.key === "Escape") {
            setTyped(text);
          }
        }}
      />
      {menu}
    </span>
  );
}

/// The Export PDF menu: printing in the screen's colours, the pages to keep
/// (checked against the pages laid out now; a problem blocks the export),
/// and the button that remembers them for the document and exports.
function ExportChoices({ host, close }: { host: ToolbarHost; close(): void }) {
  const view = host.active()?.view ?? null;
  const [colour, setColour] = useState(exportInColour);
  const [pages, setPages] = useState(() => (view ? rememberedPages(view) : ""));
  const checked = view && pages.trim() !== "" ? checkPageSelection(pages, pageCountOf(view)) : null;
  const problem = checked && !checked.ok ? checked.problem : null;
  const go = () => {
    if (problem || !view) return;
    rememberPages(view, pages);
    close();
    runToolbarStep("file.exportPdf");
  };
  return (
    <div className="tb-export">
      <button
        type="button"
        role="menuitemcheckbox"
        aria-checked={colour}
        className={`tb-dropdown-item tb-export-choice${colour ? " on" : ""}`}
        data-id="file.exportColour"
        onClick={() => {
          runToolbarStep("file.exportColour");
          setColour(exportInColour());
        }}
      >
        <span className="tb-export-words">
          <span className="tb-item-label">{labelOfId("file.exportColour") ?? ""}</span>
          <span className="tb-export-note">{t(textKey("As the page shows them, dark face and all"))}</span>
        </span>
        {colour && <CheckIcon />}
      </button>
      {isDesktop ? (
        <label className="tb-export-pages">
          <span className="tb-export-pages-word">{t(textKey("Pages"))}</span>
          <input
            className="tb-export-pages-field"
            value={pages}
            placeholder={t(textKey("All"))}
            title={t(textKey("Pages like 1-3, 5"))}
            aria-invalid={problem !== null}
            onChange={(e) => setPages(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                go();
              }
            }}
          />
          <span className="tb-export-note">{t(textKey("Pages like 1-3, 5"))}</span>
          {problem && (
            <span className="tb-export-problem" role="alert">
              {problem}
            </span>
          )}
        </label>
      ) : (
        <p className="tb-export-note">{t(textKey("Choose the pages in the print dialog that opens."))}</p>
      )}
      <button type="button" className="tb-primary tb-export-go" data-action="file.exportPdf" disabled={problem !== null} onClick={go}>
        {t(textKey("Export…"))}
      </button>
    </div>
  );
}

// The picker's choice once it is made (the native "change"), not each
// colour passed on the way (React's onChange hears every "input"), which
// would each be a step to undo.
function OwnColour({ value, label, onPick }: { value: string; label: string; onPick: (hex: string) => void }) {
  const ref = useRef<HTMLInputElement>(null);
  const pick = useRef(onPick);
  pick.current = onPick;
  useEffect(() => {
    const input = ref.current;
    if (!input) return;
    const changed = () => {
      if (/^#[0-9a-f]{6}$/i.test(input.value)) pick.current(input.value);
    };
    input.addEventListener("change", changed);
    return () => input.removeEventListener("change", changed);
  }, []);
  return <input ref={ref} type="color" className="tb-own-colour" aria-label={label} defaultValue={value} />;
}
