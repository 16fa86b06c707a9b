/// Draws the page's context menu where it was asked for, kept 8 px inside
/// the window. The focus stays where it was (a field keeps its selection,
/// the editor its caret): the menu's keys are caught on the window while it
/// is open. Arrows move the highlight over the enabled items, round the
/// ends; Home and End go to the first and last; a letter to the next item
/// starting with it; Enter or Space run the highlighted one; Escape, a
/// press elsewhere, a wheel or touch movement outside it, a resize or the
/// window losing the focus close it. Scrolling what lies under it moves it
/// with the content. An item closes the menu before it runs, on the next frame.
import { Fragment, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import { t } from "../language/uiLanguage";
import { currentContextMenu, hideContextMenu, menuIgnoresClick, onContextMenu, type ContextMenu, type MenuItem } from "./contextMenu";

const subscribe = (listener: () => void) => onContextMenu(listener);

// The shown menu's groups hold only items: the store drops the missing ones.
const groupsOf = (menu: ContextMenu): MenuItem[][] => menu.groups.map((g) => g.filter((item): item is MenuItem => !!item));

const lone = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);

/// The index the highlight moves to for `key`, over the menu's items in
/// order (-1 for none); null for a key that does not move it.
export function nextHighlight(items: readonly MenuItem[], at: number, key: string): number | null {
  const enabled = items.map((item, i) => (item.disabled ? -1 : i)).filter((i) => i >= 0);
  if (enabled.length === 0) return null;
  switch (key) {
    case "ArrowDown":
      return enabled.find((i) => i > at) ?? enabled[0];
    case "ArrowUp":
      return at < 0 ? enabled[enabled.length - 1] : ([...enabled].reverse().find((i) => i < at) ?? enabled[enabled.length - 1]);
    case "Home":
      return enabled[0];
    case "End":
      return enabled[enabled.length - 1];
  }
  if ([...key].length !== 1 || key === " ") return null;
  const letter = key.toLocaleLowerCase();
  const starts = (i: number) => items[i].label.toLocaleLowerCase().startsWith(letter);
  return enabled.find((i) => i > at && starts(i)) ?? enabled.find(starts) ?? null;
}

/// Closes the menu, then runs the item on the next frame, so whatever it
/// opens finds the menu gone and the focus back where it was.
function choose(item: MenuItem): void {
  hideContextMenu();
  requestAnimationFrame(() => item.run());
}

export function ContextMenuView() {
  const menu = useSyncExternalStore(subscribe, currentContextMenu);
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const [moved, setMoved] = useState<{ menu: ContextMenu | null; x: number; y: number }>({ menu: null, x: 0, y: 0 });
  const [lit, setLit] = useState<{ menu: ContextMenu | null; at: number }>({ menu: null, at: -1 });
  const at = lit.menu === menu ? lit.at : -1;
  const groups = menu ? groupsOf(menu) : [];
  const items = groups.flat();

  useLayoutEffect(() => {
    const el = box.current;
    if (!menu || !el) {
      setPlace(null);
      return;
    }
    const margin = 8;
    const left = Math.max(margin, Math.min(menu.x, window.innerWidth - el.offsetWidth - margin));
    const top = Math.max(margin, Math.min(menu.y, window.innerHeight - el.offsetHeight - margin));
    setPlace({ left, top });
  }, [menu]);

  useEffect(() => {
    if (!menu) return;
    // What scrolls under the menu's point, with where each stood.
    const under = new Map<Element, { top: number; left: number }>();
    // What holds the focus (the menu leaves it where the menu was asked
    // from) and every layer at the point, with all that holds them.
    const anchors = [document.activeElement, ...(document.elementsFromPoint?.(menu.x, menu.y) ?? [])];
    for (const at of anchors) {
      if (!at || box.current?.contains(at)) continue;
      for (let el: Element | null = at; el && !under.has(el); el = el.parentElement) under.set(el, { top: el.scrollTop, left: el.scrollLeft });
    }
    const root = document.scrollingElement;
    if (root) under.set(root, { top: root.scrollTop, left: root.scrollLeft });
    const onScroll = (e: Event) => {
      const el = e.target === document ? document.scrollingElement : (e.target as Element);
      if (!el || !under.has(el)) return;
      let x = 0;
      let y = 0;
      for (const [each, was] of under) {
        x += was.left - each.scrollLeft;
        y += was.top - each.scrollTop;
      }
      setMoved({ menu, x, y });
    };
    window.addEventListener("scroll", onScroll, true);
    return () => window.removeEventListener("scroll", onScroll, true);
  }, [menu]);

  useEffect(() => {
    if (!menu) return;
    const all = groupsOf(menu).flat();
    const onPress = (e: Event) => {
      if (e instanceof MouseEvent && menuIgnoresClick(e)) return;
      if (!box.current?.contains(e.target as Node)) hideContextMenu();
    };
    const onKey = (e: KeyboardEvent) => {
      if (lone.has(e.key)) return;
      e.preventDefault();
      e.stopPropagation();
      if (e.key === "Escape") {
        hideContextMenu();
        return;
      }
      const now = lit.menu === menu ? lit.at : -1;
      if (e.key === "Enter" || e.key === " ") {
        if (now >= 0 && !all[now].disabled) choose(all[now]);
        return;
      }
      if (e.ctrlKey || e.metaKey || e.altKey) return;
      const next = nextHighlight(all, now, e.key);
      if (next !== null) setLit({ menu, at: next });
    };
    const close = () => hideContextMenu();
    window.addEventListener("pointerdown", onPress, true);
    window.addEventListener("wheel", onPress, true);
    window.addEventListener("touchmove", onPress, true);
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("resize", close);
    window.addEventListener("blur", close);
    return () => {
      window.removeEventListener("pointerdown", onPress, true);
      window.removeEventListener("wheel", onPress, true);
      window.removeEventListener("touchmove", onPress, true);
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("resize", close);
      window.removeEventListener("blur", close);
    };
  }, [menu, lit]);

  if (!menu) return null;
  const shift = moved.menu === menu ? moved : { x: 0, y: 0 };
  let index = -1;
  return (
    <div
      ref={box}
      className={`ui-menu context-menu context-${menu.about}`}
      role="menu"
      aria-label={t("What you can do here")}
      data-about={menu.about}
      style={{ left: (place?.left ?? menu.x) + shift.x, top: (place?.top ?? menu.y) + shift.y, visibility: place ? "visible" : "hidden" }}
      // The field or editor keeps the focus and its selection while the menu is used.
      onMouseDown={(e) => e.preventDefault()}
    >
      {groups.map((group, g) => (
        <Fragment key={g}>
          {g > 0 && <div className="context-menu-rule" role="separator" />}
          {group.map((item) => {
            index += 1;
            const mine = index;
            const classes = ["ui-menu-item", mine === at && "warm", item.on && "on", item.danger && "danger"].filter(Boolean).join(" ");
            return (
              <button
                key={`${g}:${item.label}`}
                type="button"
                role={item.on === undefined ? "menuitem" : "menuitemcheckbox"}
                aria-checked={item.on === undefined ? undefined : item.on}
                className={classes}
                disabled={item.disabled}
                title={item.disabled ? item.why : undefined}
                tabIndex={-1}
                onMouseEnter={() => !item.disabled && setLit({ menu, at: mine })}
                onClick={(e) => !menuIgnoresClick(e.nativeEvent) && choose(item)}
              >
                <span>{item.label}</span>
                {item.keys && <span className="ui-menu-keys">{item.keys}</span>}
              </button>
            );
          })}
        </Fragment>
      ))}
      <span className="sr-only" aria-live="polite">
        {at >= 0 ? items[at]?.label : ""}
      </span>
    </div>
  );
}
