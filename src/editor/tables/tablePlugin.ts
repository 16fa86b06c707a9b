/// The tables plugin (`tessarel-tables`): draws every table through its node
/// view, arms and drags column borders, and places tables on their line.
import { Plugin, PluginKey } from "prosemirror-state";
import { tableEditing } from "prosemirror-tables";
import type { EditorView } from "prosemirror-view";
import { namedView } from "../document/nodeViewRegistry";
import { t, textKey } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import { armedBorder, drawnColumnWidths, startDrag, type ArmedBorder } from "./columnDrag";
import { leastColumnWidth } from "../document/tableShares";
import { setTablePlace, tableAt, type TablePlace, placeOf } from "./tableCommands";
import { TableButtons } from "./tableButtons";
import { arrowIntoTable, enterAfterTable } from "./tableKeys";
import { coverTable, pressNearTable } from "./tableClicks";
import { DocTableView } from "./tableView";

/// The notices of refused placings.
export const placeRefusals = {
  beside: textKey("A table the text runs beside stands at its side. Put it on its own line first, and then it can be placed."),
  full: textKey("This table's words fill the line. Drag its outer edge inward to make it narrower, and then it can be placed."),
};

/// The plugin's key.
export const tablesKey = new PluginKey("tessarel-tables");

/// The table element of the table at `pos`, when drawn.
function tableElement(view: EditorView, pos: number): HTMLTableElement | null {
  const dom = view.nodeDOM(pos);
  return dom instanceof HTMLElement ? (dom.querySelector("table.doc-table") as HTMLTableElement | null) : null;
}

/// The widths of the table's columns laid out at its natural width (each
/// rounded up, + 16, at least 48), in unzoomed pixels; the table is drawn
/// as it was afterwards.
function naturalWidths(view: EditorView, table: HTMLTableElement): number[] | null {
  const keep = { style: table.getAttribute("style"), cols: Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col")).map((c) => c.getAttribute("style")) };
  table.style.width = "auto";
  table.style.minWidth = "0";
  table.style.tableLayout = "auto";
  for (const c of Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col"))) c.style.width = "";
  const drawn = drawnColumnWidths(view, table);
  if (keep.style === null) table.removeAttribute("style");
  else table.setAttribute("style", keep.style);
  Array.from(table.querySelectorAll<HTMLElement>(":scope > colgroup > col")).forEach((c, i) => {
    const s = keep.cols[i];
    if (s === null || s === undefined) c.removeAttribute("style");
    else c.setAttribute("style", s);
  });
  return drawn ? drawn.map((w) => Math.max(leastColumnWidth, Math.ceil(w) + 16)) : null;
}

/// Places the table at the caret at the start, centre or end of its line.
/// A table in a float that text runs beside is refused; one that fills the
/// line is fitted to its contents first, and refused when its words alone
/// fill it. Answers whether it applies (without `view`, only that).
export function placeTable(place: TablePlace) {
  return (view: EditorView | null): boolean => {
    const state = view?.state;
    if (!view || !state) return false;
    const at = tableAt(state);
    if (!at) return false;
    if (placeOf(at.table) === place) return true;
    if (at.float && (at.float.node.attrs.wrap === "l" || at.float.node.attrs.wrap === "r")) {
      toast(t(placeRefusals.beside), "info");
      return true;
    }
    let widths: number[] | null = null;
    const el = tableElement(view, at.pos);
    if (el && place !== "start") {
      const zoom = el.offsetWidth > 0 ? el.getBoundingClientRect().width / el.offsetWidth : 1;
      const line = (el.parentElement?.clientWidth ?? 0);
      const drawnWidth = el.getBoundingClientRect().width / zoom;
      if (line > 0 && drawnWidth >= line - 2) {
        const natural = naturalWidths(view, el);
        if (natural) {
          if (natural.reduce((a, b) => a + b, 0) > line - 24) {
            toast(t(placeRefusals.full), "info");
            return true;
          }
          widths = natural;
        }
      }
    }
    const tr = view.state.tr;
    if (setTablePlace(tr, at.pos, place, widths)) view.dispatch(tr);
    return true;
  };
}

/// The page element that carries the drag's classes.
function pageOf(view: EditorView, table: HTMLElement): HTMLElement {
  return table.closest<HTMLElement>(".page") ?? view.dom;
}

/// The tables plugin, with the tables module's cell selection behind it.
export function tablesPlugin(): Plugin[] {
  let armed: ArmedBorder | null = null;
  let dragging = false;
  const disarm = (view: EditorView) => {
    if (!armed) return;
    const page = pageOf(view, armed.table);
    page.classList.remove("handle-at-start", "column-handle");
    armed = null;
  };
  const plugin = new Plugin({
    key: tablesKey,
    appendTransaction: (trs, _old, state) => (trs.some((tr) => tr.selectionSet) ? coverTable(state) : null),
    view: (view) => {
      const buttons = new TableButtons(view);
      return { update: (v, prev) => buttons.update(v, prev.doc), destroy: () => buttons.destroy() };
    },
    props: {
      nodeViews: {
        table: namedView("table", (node, view, getPos) => new DocTableView(node, view, getPos)),
      },
      handleKeyDown(view, event) {
        if (event.ctrlKey || event.metaKey || event.altKey || event.shiftKey) return false;
        if (event.key === "Enter") return enterAfterTable(view);
        return arrowIntoTable(view, event.key);
      },
      handleDOMEvents: {
        mousemove(view, event) {
          if (dragging || event.buttons) return false;
          const next = view.editable ? armedBorder(view, event.clientX, event.clientY) : null;
          if (armed && (!next || next.table !== armed.table || next.left !== armed.left || next.right !== armed.right || next.atStart !== armed.atStart)) disarm(view);
          if (next && !armed) {
            armed = next;
            const page = pageOf(view, next.table);
            page.classList.add("column-handle");
            if (next.atStart) page.classList.add("handle-at-start");
          }
          return false;
        },
        mouseleave(view) {
          if (!dragging) disarm(view);
          return false;
        },
        mousedown(view, event) {
          const plain = event.button === 0 && !event.shiftKey && !event.ctrlKey && !event.metaKey && !event.altKey && event.detail <= 1 && view.editable;
          if (!plain) return false;
          // A press that came without a move before it (the pointer set down
          // right on the border) arms the border it lands on.
          const border = armed ?? armedBorder(view, event.clientX, event.clientY);
          if (!border) {
            if (pressNearTable(view, event.clientX, event.clientY)) {
              event.preventDefault();
              return true;
            }
            return false;
          }
          armed = border;
          if (!startDrag(view, border, event, () => {
            dragging = false;
            disarm(view);
          })) return false;
          dragging = true;
          event.preventDefault();
          return true;
        },
      },
    },
  });
  return [plugin, tableEditing()];
}
