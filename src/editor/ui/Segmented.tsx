// A row of buttons of which one is chosen, with a pill that slides under the
// chosen one; and the same row with a label, for menus.
import { useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";

const MENU = ".tb-dropdown-menu";

/** The pill's place relative to the group, px. */
export interface PillBox {
  left: number;
  width: number;
}

const buttonsOf = (group: HTMLElement) =>
  [...group.children].filter((c): c is HTMLButtonElement => c instanceof HTMLButtonElement && c.classList.contains("seg-btn"));

const randomId = () => Math.random().toString(36).slice(2, 8).padEnd(6, "0");

/** Brings pressed state, tab order and the group's name up to date. */
function syncAccessibility(group: HTMLElement, label: string | undefined) {
  const buttons = buttonsOf(group);
  const chosen = buttons.find((b) => b.classList.contains("on"));
  for (const b of buttons) b.setAttribute("aria-pressed", b === chosen ? "true" : "false");
  if (chosen && !group.closest(MENU)) for (const b of buttons) b.tabIndex = b === chosen ? 0 : -1;
  const named = group.parentElement?.closest('[role="group"][aria-label]');
  if (named) return;
  if (!group.getAttribute("role")) group.setAttribute("role", "group");
  if (label) {
    group.setAttribute("aria-label", label);
    return;
  }
  if (group.hasAttribute("aria-label") || group.hasAttribute("aria-labelledby")) return;
  const name = group.closest(".settings-field")?.querySelector<HTMLElement>(".settings-field-name");
  if (!name) return;
  if (!name.id) name.id = `seg-name-${randomId()}`;
  group.setAttribute("aria-labelledby", name.id);
}

function pillOf(group: HTMLElement): PillBox | null {
  const chosen = buttonsOf(group).find((b) => b.classList.contains("on"));
  return chosen ? { left: chosen.offsetLeft, width: chosen.offsetWidth } : null;
}

/** Where an arrow, Home or End key moves among `count` buttons from `at`, or null. */
export function segmentedMove(key: string, at: number, count: number, rtl: boolean): number | null {
  const forward = rtl ? "ArrowLeft" : "ArrowRight";
  const back = rtl ? "ArrowRight" : "ArrowLeft";
  let to: number;
  if (key === forward || key === "ArrowDown") to = at + 1;
  else if (key === back || key === "ArrowUp") to = at - 1;
  else if (key === "Home") to = 0;
  else if (key === "End") to = count - 1;
  else return null;
  return to < 0 || to >= count || to === at ? null : to;
}

export interface SegmentedProps {
  className?: string;
  label?: string;
  children: ReactNode;
}

export function Segmented({ className, label, children }: SegmentedProps) {
  const ref = useRef<HTMLDivElement>(null);
  const [pill, setPill] = useState<PillBox | null>(null);

  useLayoutEffect(() => {
    if (ref.current) syncAccessibility(ref.current, label);
  });

  useLayoutEffect(() => {
    const group = ref.current;
    if (!group) return;
    const measure = () =>
      setPill((old) => {
        const now = pillOf(group);
        if (old === now || (old && now && old.left === now.left && old.width === now.width)) return old;
        return now;
      });
    measure();
    const classes = new MutationObserver(() => {
      syncAccessibility(group, label);
      measure();
    });
    classes.observe(group, { subtree: true, attributes: true, attributeFilter: ["class"] });
    const size = typeof ResizeObserver === "function" ? new ResizeObserver(measure) : null;
    size?.observe(group);
    return () => {
      classes.disconnect();
      size?.disconnect();
    };
  }, [label]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const group = ref.current;
    if (!group || group.closest(MENU)) return;
    const buttons = buttonsOf(group).filter((b) => !b.disabled);
    const at = buttons.findIndex((b) => b === document.activeElement);
    if (at < 0) return;
    const rtl = getComputedStyle(group).direction === "rtl";
    const to = segmentedMove(e.key, at, buttons.length, rtl);
    if (to === null) return;
    e.preventDefault();
    buttons[to].click();
    buttons[to].focus();
  };

  return (
    <div ref={ref} className={className ? `seg ${className}` : "seg"} onKeyDown={onKeyDown}>
      {children}
      <span
        className="seg-pill"
        aria-hidden="true"
        style={pill ? { left: `${pill.left}px`, width: `${pill.width}px` } : { display: "none" }}
      />
    </div>
  );
}

/** One choice of a `MenuChoice`. */
export interface MenuChoiceOption {
  id: string;
  title: string;
  short: string;
}

export interface MenuChoiceProps {
  label: string;
  value: string;
  options: readonly MenuChoiceOption[];
  onPick(id: string): void;
}

/** A labelled segmented row inside a menu; a keyboard choice in a dropdown closes it. */
export function MenuChoice({ label, value, options, onPick }: MenuChoiceProps) {
  return (
    <div className="menu-choice" role="group" aria-label={label}>
      <span className="menu-choice-label">{label}</span>
      <Segmented className="menu-choice-seg">
        {options.map((o) => (
          <button
            key={o.id}
            type="button"
            className={o.id === value ? "seg-btn on" : "seg-btn"}
            title={o.title}
            // The document keeps its caret while the mouse chooses.
            onMouseDown={(e) => e.preventDefault()}
            onClick={(e) => {
              // detail 0: a click made by a key (Enter, Space) or by a script.
              const fromKeys = e.detail === 0;
              onPick(o.id);
              if (fromKeys && e.currentTarget.closest(MENU))
                document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
            }}
          >
            <bdi>{o.short}</bdi>
          </button>
        ))}
      </Segmented>
    </div>
  );
}
