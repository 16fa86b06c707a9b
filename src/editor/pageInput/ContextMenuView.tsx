/// Draws the page's context menu where it was asked for, kept inside the
/// window; an item runs and closes the menu; Escape, a press elsewhere,
/// scrolling, a resize or the window losing the focus close it.
import { Fragment, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import { currentContextMenu, hideContextMenu, onContextMenu, type MenuItem } from "./contextMenu";

const subscribe = (listener: () => void) => onContextMenu(listener);

export function ContextMenuView() {
  const menu = useSyncExternalStore(subscribe, currentContextMenu);
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);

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
    const onPress = (e: Event) => {
      if (!box.current?.contains(e.target as Node)) hideContextMenu();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") {
        e.preventDefault();
        hideContextMenu();
      }
    };
    const close = () => hideContextMenu();
    window.addEventListener("pointerdown", onPress, true);
    window.addEventListener("keydown", onKey, true);
    window.addEventListener("scroll", close, true);
    window.addEventListener("resize", close);
    window.addEventListener("blur", close);
    return () => {
      window.removeEventListener("pointerdown", onPress, true);
      window.removeEventListener("keydown", onKey, true);
      window.removeEventListener("scroll", close, true);
      window.removeEventListener("resize", close);
      window.removeEventListener("blur", close);
    };
  }, [menu]);

  if (!menu) return null;
  const choose = (item: MenuItem) => {
    hideContextMenu();
    item.run();
  };
  return (
    <div
      ref={box}
      className="ui-menu context-menu"
      role="menu"
      data-about={menu.about}
      style={{ left: place?.left ?? menu.x, top: place?.top ?? menu.y, visibility: place ? "visible" : "hidden" }}
      // The field keeps the focus and its selection while the menu is used.
      onMouseDown={(e) => e.preventDefault()}
    >
      {menu.groups.map((group, g) => (
        <Fragment key={g}>
          {g > 0 && <div className="context-menu-rule" role="separator" />}
          {group.map((item) =>
            item ? (
              <button key={item.label} type="button" role="menuitem" className="ui-menu-item" disabled={item.disabled} onClick={() => choose(item)}>
                <span>{item.label}</span>
                {item.keys && <span className="ui-menu-keys">{item.keys}</span>}
              </button>
            ) : null,
          )}
        </Fragment>
      ))}
    </div>
  );
}
