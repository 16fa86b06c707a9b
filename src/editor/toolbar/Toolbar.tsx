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
import { requestBindStep, serveBindSteps } from "../commands/bindStep";
import { shortcutHint } from "../commands/pageKeys";
import { runCommand } from "../commands/executor";
import { blockDirAtCaret } from "../document/blockDir";
import { schema } from "../document/schema";
import { layoutGroups } from "../document/tables";
import { formatState } from "../formatting";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { buildRegistry, labelOfId, shownLabel, type PaletteItem, type RegistryHost } from "../palette";
import type { EditorOperations } from "../provider/EditorProvider";
import { currentTheme, onThemeChange, toggleFace } from "../theme";
import { AlignIcon, BulletsIcon, ExportIcon, GearIcon, MoonIcon, NumberedIcon, PictureIcon, PlusIcon, SearchIcon, SunIcon, TableIcon, DiagramIcon } from "../ui/icons";
import { fitToolbar, type ShedState } from "./fitToolbar";
import { firstRowMenus, menuTables, resolveMenu, type MenuRow, type MenuState, type RegistryEntry } from "./menus";
import { MenuBarContext, ToolbarMenu, type MenuBar } from "./ToolbarMenu";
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
});

/// What the toolbar reads of the window.
export interface ToolbarHost {
  /// The palette registry's view of the window, or null before it is set up.
  registryHost(): RegistryHost | null;
  /// The active document's operations.
  active(): EditorOperations | null;
  /// Calls `listener` when the active document, its state or the tabs change.
  subscribe(listener: () => void): () => void;
  /// The window's state that menus tick and grey by.
  menuState(): MenuState;
}

/// Runs a palette id, or a call of the command table, through the bind
/// step; when nothing served it, says so.
export function runToolbarStep(name: string, args: readonly string[] = []): void {
  if (!requestBindStep(name, { args })) toast(t(toolbarTexts.notHere), "info");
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
function markOn(state: EditorState, name: "strong" | "em" | "underline"): boolean {
  const type = schema.marks[name];
  if (!type) return false;
  const { empty, from, to, $from } = state.selection;
  if (empty) return !!type.isInSet(state.storedMarks ?? $from.marks());
  return state.doc.rangeHasMark(from, to, type);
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

const layoutGroupTitles: Readonly<Record<string, string>> = {
  text: textKey("Text"), headings: textKey("Headings"), lists: textKey("Lists"), title: textKey("Title page"),
  letter: textKey("Letter"), reasoning: textKey("Theorems and proofs"), own: textKey("Your own"),
};

/// Keeps a re-draw per frame at most while the document changes.
function useHostVersion(host: ToolbarHost): number {
  const version = useRef(0);
  const subscribe = useCallback(
    (notify: () => void) => {
      let frame = 0;
      const stop = host.subscribe(() => {
        if (frame) return;
        frame = requestAnimationFrame(() => {
          frame = 0;
          version.current++;
          notify();
        });
      });
      return () => {
        stop();
        if (frame) cancelAnimationFrame(frame);
      };
    },
    [host],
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

export function Toolbar({ host }: { host: ToolbarHost }) {
  useHostVersion(host);
  const { groups, own } = useChoices();
  const face = useSyncExternalStore(onThemeChange, () => currentTheme().base);
  const ops = host.active();
  const state = ops?.core?.state ?? null;
  const format = state ? formatState(state) : null;

  // Which menu is open, and the shedding of the tool row.
  const [open, setOpenState] = useState<{ name: string | null; focus: "chosen" | "none" }>({ name: null, focus: "none" });
  const menuBar = useMemo<MenuBar>(() => ({ open: open.name, focus: open.focus, setOpen: (name, focus = "none") => setOpenState({ name, focus }) }), [open]);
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
      if (view && !view.hasFocus()) view.focus();
      runToolbarStep(r.id);
    },
    [host],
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
    (ids: readonly (string | { section: string })[]) => (): MenuRow[] => {
      const entries = registryEntries(host.registryHost());
      const rows: MenuRow[] = [];
      for (const id of ids) {
        if (typeof id !== "string") {
          rows.push({ kind: "section", title: t(id.section) });
          continue;
        }
        if (id.endsWith(".")) {
          for (const r of entries.filter((e) => e.id.startsWith(id))) rows.push({ kind: "item", id: r.id, label: r.shown, ...(r.keys ? { keys: r.keys } : {}) });
          continue;
        }
        const r = entries.find((e) => e.id === id);
        if (r) rows.push({ kind: "item", id: r.id, label: r.menuItem ? t(r.menuItem) : r.shown, ...(r.keys ? { keys: r.keys } : {}), ...(r.note ? { note: t(r.note) } : {}) });
      }
      return rows.filter((row, i) => row.kind === "item" || rows[i + 1]?.kind === "item");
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
  const layout = state ? layoutAtCaret(state) : "Standard";
  const dir = state ? blockDirAtCaret(state) : "auto";
  const alignment = format?.alignment ?? "default";
  const docAlign = state && typeof state.doc.attrs.align === "string" ? state.doc.attrs.align : "default";
  const shownAlign = alignment === "default" ? docAlign : alignment;
  const label = (id: string) => labelOfId(id) ?? id;
  const ownShown = ownButtonsShown(own, labelOfId);

  // The groups of the tool row, by their shedding name; a group with no
  // part shown is left out of the row and of "More tools".
  const drawnGroups: Partial<Record<ShedGroup, ReactNode>> = {};
  if (anyShown(groups.marks)) {
    drawnGroups.marks = (
      <div className="tb-group marks" data-group="marks" key="marks">
        <Tool id="mark.bold" title={`${label("mark.bold")} (${shortcutHint("Ctrl+B")})`} on={state ? markOn(state, "strong") : false} part="bold" list={groups.marks}>
          <b>B</b>
        </Tool>
        <Tool id="mark.italic" title={`${label("mark.italic")} (${shortcutHint("Ctrl+I")})`} on={state ? markOn(state, "em") : false} part="italic" list={groups.marks}>
          <i>I</i>
        </Tool>
        <Tool id="mark.underline" title={`${label("mark.underline")} (${shortcutHint("Ctrl+U")})`} on={state ? markOn(state, "underline") : false} part="underline" list={groups.marks}>
          <u>U</u>
        </Tool>
      </div>
    );
  }
  drawnGroups.size = (
    <div className="tb-group size" data-group="size" key="size">
      <ToolbarMenu
        name="format"
        look="tool"
        label="Aa"
        icon={<span className="tb-aa">Aa</span>}
        title={t(toolbarTexts.format)}
        rows={idRows(["indent.in", "indent.out", { section: textKey("Family") }, "mark.family.", "font.selection", { section: "" }, "mark.noun", "mark.strike", "format.clear"])}
        onRun={run}
      />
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
      <Tool id="insert.table" title={label("insert.table")} part="table" list={insertParts}>
        <TableIcon />
      </Tool>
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
            { section: textKey("Labels and references") }, "math.ref", "insert.bibliography",
            { section: textKey("Fields") }, "insert.field.",
            { section: textKey("Macros and branches") }, "insert.macros", "insert.branch", "insert.box.",
          ])}
          onRun={run}
        />
      </span>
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
      <ToolbarMenu name="mathFont" look="tool" label="𝔸" icon={<span className="tb-glyph">𝔸</span>} title={t(textKey("Math font"))} rows={familyRows("math.font.")} onRun={run} />
    </div>
  );
  if (anyShown(groups.view)) {
    drawnGroups.view = (
      <div className="tb-group view" data-group="view" key="view">
        <Tool id="edit.find" title={`${label("edit.find")} (${shortcutHint("Ctrl+F")})`} part="find" list={groups.view}>
          <SearchIcon />
        </Tool>
        <Tool id="settings.open" title={label("settings.open")} part="settings" list={groups.view}>
          <GearIcon />
        </Tool>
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
    </div>
  );

  const inRow = (g: ShedGroup) => (shed.has(g) ? null : (drawnGroups[g] ?? null));
  const shedShown = shedOrder.filter((g) => shed.has(g) && drawnGroups[g]);
  // "More tools" opens by itself while one of a shed group's menus is open.
  const shedMenuOpen = open.name !== null && shedShown.some((g) => (groupMenus[g] ?? []).includes(open.name!));
  const moreMenuOpen = open.name === "tools" || shedMenuOpen;

  return (
    <MenuBarContext.Provider value={menuBar}>
      <header className="toolbar" role="toolbar" aria-label={t(textKey("The toolbar"))}>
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
