/// A drop-down of the toolbar (`ToolbarMenu`): a trigger and a menu drawn
/// onto the window, fixed against its trigger, with the menus' keyboard
/// model. The toolbar holds which menu is open, so that the arrows can
/// hand the focus from one menu to its neighbour.
import { createContext, useCallback, useContext, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { ChevronDownIcon, CheckIcon } from "../ui/icons";
import type { MenuRow } from "./menus";

/// Which menu of the toolbar is open, and where its focus goes on opening.
export interface MenuBar {
  readonly open: string | null;
  readonly focus: "chosen" | "none";
  setOpen(name: string | null, focus?: "chosen" | "none"): void;
}

export const MenuBarContext = createContext<MenuBar>({ open: null, focus: "none", setOpen: () => {} });

/// A press on a menu's control leaves the focus where it was (in the
/// document or the formula), but a field takes it.
const keepFocus = (e: { target: EventTarget; preventDefault(): void }) => {
  if (!(e.target instanceof HTMLInputElement)) e.preventDefault();
};

/// In a grid of chips, the chip in the row above (or below) nearest to
/// `chip` across; null when it is not in such a grid or the row is its
/// grid's first (or last), where the arrows go on through the menu.
function chipAbove(chip: HTMLElement, up: boolean): HTMLElement | null {
  const grid = chip.closest("[data-chips]");
  if (!grid) return null;
  const at = chip.getBoundingClientRect();
  const middle = (r: DOMRect) => r.left + r.width / 2;
  let best: HTMLElement | null = null;
  let bestRow = Infinity;
  let bestAcross = Infinity;
  for (const other of Array.from(grid.querySelectorAll<HTMLElement>("button"))) {
    const r = other.getBoundingClientRect();
    const rowGap = up ? at.top - r.bottom : r.top - at.bottom;
    if (rowGap < -1) continue;
    const across = Math.abs(middle(r) - middle(at));
    if (rowGap < bestRow - 1 || (Math.abs(rowGap - bestRow) <= 1 && across < bestAcross)) {
      best = other;
      bestRow = rowGap;
      bestAcross = across;
    }
  }
  return best;
}

/// The menu's controls that take the focus, in order.
const focusables = (menu: HTMLElement) =>
  Array.from(menu.querySelectorAll<HTMLElement>("button:not(:disabled), input:not(:disabled), [tabindex='0']"));

/// Where the menu stands: 6 px below its trigger and 8 px inside the window;
/// its list scrolls within the room above the status bar, at least 120 px.
function place(trigger: HTMLElement, menu: HTMLElement) {
  const at = trigger.getBoundingClientRect();
  const width = menu.offsetWidth;
  const rtl = getComputedStyle(trigger).direction === "rtl";
  const wanted = rtl ? at.right - width : at.left;
  const left = Math.max(8, Math.min(wanted, window.innerWidth - width - 8));
  const top = at.bottom + 6;
  const bar = document.querySelector(".status-bar")?.getBoundingClientRect().top ?? window.innerHeight;
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
  menu.style.maxHeight = `${Math.max(120, Math.min(bar, window.innerHeight) - top - 8)}px`;
}

/// The neighbouring drop-down's name in the trigger's row, in the row's
/// direction, cyclically; null when it stands alone.
function neighbour(trigger: HTMLElement, key: "ArrowLeft" | "ArrowRight"): string | null {
  const row = trigger.closest(".toolbar-row, .tb-more-menu") ?? trigger.parentElement;
  if (!row) return null;
  const triggers = Array.from(row.querySelectorAll<HTMLElement>("[data-menu]")).filter((t) => t.getClientRects().length > 0);
  const at = triggers.indexOf(trigger);
  if (at < 0 || triggers.length < 2) return null;
  const rtl = getComputedStyle(row).direction === "rtl";
  const step = (key === "ArrowRight") !== rtl ? 1 : -1;
  return triggers[(at + step + triggers.length) % triggers.length].dataset.menu ?? null;
}

export interface ToolbarMenuProps {
  /// The menu's name, as the `menu` call names it.
  name: string;
  /// The trigger's look: a menu button with words, or a value drop-down.
  look?: "menu" | "dropdown" | "tool";
  label: ReactNode;
  title?: string;
  icon?: ReactNode;
  className?: string;
  action?: string;
  /// The rows, asked for each time it opens.
  rows(): MenuRow[];
  /// Runs a row.
  onRun(row: Extract<MenuRow, { kind: "item" }>): void;
  /// Drawn before the rows; a press on it keeps the focus where it is.
  header?: ReactNode;
  /// The controls drawn in the rows' slots, by name.
  slots?: Readonly<Record<string, ReactNode>>;
  /// Drawn after the rows.
  footer?: ReactNode;
}

export function ToolbarMenu({ name, look = "menu", label, title, icon, className, action, rows, onRun, header, slots, footer }: ToolbarMenuProps) {
  const bar = useContext(MenuBarContext);
  const open = bar.open === name;
  const trigger = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const [drawn, setDrawn] = useState<MenuRow[]>([]);
  // The rows are read at opening, so each opening shows the registry as it is.
  useLayoutEffect(() => {
    if (open) setDrawn(rows());
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  useLayoutEffect(() => {
    if (!open || !menu.current || !trigger.current) return;
    place(trigger.current, menu.current);
    if (bar.focus === "chosen") {
      const all = focusables(menu.current);
      (menu.current.querySelector<HTMLElement>("[role=menuitemcheckbox][aria-checked=true]:not(:disabled)") ?? all[0])?.focus({ preventScroll: true });
    }
  }, [open, drawn, bar.focus]);
  // A press anywhere but on this menu, its trigger or a menu it holds closes it.
  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      const target = e.target as Node | null;
      if (!target || trigger.current?.contains(target) || menu.current?.contains(target)) return;
      if (target instanceof Element && target.closest(".tb-dropdown-menu") && !menu.current?.contains(target)) return;
      bar.setOpen(null);
    };
    document.addEventListener("pointerdown", onDown, true);
    return () => document.removeEventListener("pointerdown", onDown, true);
  }, [open, bar]);

  const closeToTrigger = useCallback(() => {
    bar.setOpen(null);
    trigger.current?.focus({ preventScroll: true });
  }, [bar]);

  const onTriggerKey = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key === "ArrowDown" || e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      bar.setOpen(name, "chosen");
    } else if (e.key === "Escape" && open) {
      e.preventDefault();
      bar.setOpen(null);
    }
  };

  const onMenuKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const el = menu.current;
    // A control inside the menu that took the key (a picker's arrows) keeps it.
    if (!el || e.defaultPrevented) return;
    const all = focusables(el);
    const active = document.activeElement as HTMLElement | null;
    const at = active ? all.indexOf(active) : -1;
    const go = (i: number) => all[(i + all.length) % all.length]?.focus({ preventScroll: true });
    const onItem = !!active?.matches("[role^=menuitem]");
    // A field in the menu keeps its keys, but for those that leave the menu.
    if (active instanceof HTMLInputElement && e.key !== "Escape" && e.key !== "Tab") return;
    switch (e.key) {
      case "Escape":
        e.preventDefault();
        e.stopPropagation();
        closeToTrigger();
        return;
      case "Home":
        e.preventDefault();
        go(0);
        return;
      case "End":
        e.preventDefault();
        go(all.length - 1);
        return;
      case "ArrowDown":
      case "ArrowUp": {
        e.preventDefault();
        const chip = active ? chipAbove(active, e.key === "ArrowUp") : null;
        if (chip) chip.focus({ preventScroll: true });
        else go(at + (e.key === "ArrowDown" ? 1 : -1));
        return;
      }
      case "Tab":
        e.preventDefault();
        if (e.shiftKey && at <= 0) closeToTrigger();
        else go(at + (e.shiftKey ? -1 : 1));
        return;
      case "ArrowLeft":
      case "ArrowRight": {
        if (!onItem || !trigger.current) return;
        e.preventDefault();
        const next = neighbour(trigger.current, e.key);
        if (next) bar.setOpen(next, "chosen");
        return;
      }
      default:
        if (e.key.length === 1 && e.key !== " " && !e.ctrlKey && !e.metaKey && !e.altKey) {
          // A letter jumps to the next row whose words start with it.
          const letter = e.key.toLocaleLowerCase();
          for (let step = 1; step <= all.length; step++) {
            const next = all[(at + step + all.length) % all.length];
            const words = (next.querySelector(".tb-item-label")?.textContent ?? next.textContent ?? "").trim().toLocaleLowerCase();
            if (words.startsWith(letter)) {
              e.preventDefault();
              next.focus({ preventScroll: true });
              return;
            }
          }
        }
    }
  };

  const run = (row: Extract<MenuRow, { kind: "item" }>) => {
    bar.setOpen(null);
    // The editor takes the keys back before the command runs, so it acts on the selection.
    onRun(row);
  };

  const triggerClass =
    look === "dropdown" ? "ui-dropdown tb-dropdown-trigger" : look === "tool" ? "tb-btn" : "ui-menu-button";
  return (
    <>
      <button
        ref={trigger}
        type="button"
        className={`${triggerClass}${className ? ` ${className}` : ""}`}
        data-menu={name}
        {...(action ? { "data-action": action } : {})}
        aria-haspopup="menu"
        aria-expanded={open}
        title={title}
        onMouseDown={(e) => e.preventDefault()}
        onClick={() => bar.setOpen(open ? null : name, "none")}
        onKeyDown={onTriggerKey}
      >
        {icon}
        {look !== "tool" && <span className={look === "menu" ? "ui-menu-button-label" : "tb-dropdown-label"}>{label}</span>}
        {look !== "tool" && <ChevronDownIcon className="ui-chevron" />}
      </button>
      {open &&
        createPortal(
          <div ref={menu} className="tb-dropdown-menu" role="menu" data-menu-of={name} onKeyDown={onMenuKey} style={{ overflowY: "auto" }}>
            {header && (
              <div className="tb-menu-header" onMouseDown={keepFocus}>
                {header}
              </div>
            )}
            {drawn.map((row, i) =>
              row.kind === "slot" ? (
                <div key={`slot${row.name}`} className="tb-menu-slot" data-slot={row.name} onMouseDown={keepFocus}>
                  {slots?.[row.name]}
                </div>
              ) : row.kind === "section" ? (
                <div key={`s${i}`} className="tb-dropdown-section" role="presentation">
                  {row.title}
                </div>
              ) : (
                <button
                  key={row.id + i}
                  type="button"
                  className={`tb-dropdown-item${row.on ? " on" : ""}`}
                  role={row.on === undefined ? "menuitem" : "menuitemcheckbox"}
                  {...(row.on !== undefined ? { "aria-checked": row.on } : {})}
                  data-id={row.id}
                  disabled={row.disabled}
                  onMouseDown={(e) => e.preventDefault()}
                  onClick={() => run(row)}
                >
                  <span className="tb-item-words">
                    <span className="tb-item-label">{row.label}</span>
                    {row.note && <span className="tb-item-note">{row.note}</span>}
                  </span>
                  {row.on && <CheckIcon />}
                  {row.keys && <span className="ui-menu-keys">{row.keys}</span>}
                </button>
              ),
            )}
            {footer}
          </div>,
          document.body,
        )}
    </>
  );
}
