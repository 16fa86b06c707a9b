/// The zoom control: zoom out and in, a slider over the level's logarithm,
/// the level button with its menu of set sizes and fits, and, with two
/// panes, the button linking their zoom. It stands in a small bar of its own
/// at the foot of the window.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore, type KeyboardEvent } from "react";
import { sliderLevel, sliderPosition, stepIn, stepOut, type ZoomState } from "./zoomLevels";
import type { ZoomPanes } from "./zoomPanes";
import { t } from "../language/uiLanguage";
import { zoomTexts } from "./zoomCommands";

export interface ZoomBarProps {
  panes: ZoomPanes;
  /// Whether two panes are shown (the link button is offered then).
  twoPanes?: boolean;
  /// Whether the page around is right to left (the arrows then follow what they look like).
  rtl?: boolean;
}

interface MenuItem {
  /// What the item shows: a level as it stands, or a text of the interface language.
  label: string | (() => string);
  keys?: string;
  on(s: ZoomState): boolean;
  run(p: ZoomPanes): void;
}

const near = (a: number, b: number) => Math.abs(a - b) < 0.001;
const sized = (level: number): MenuItem => ({
  label: `${Math.round(level * 100)}%`,
  keys: level === 1 ? "Ctrl+0" : undefined,
  on: (s) => s.fit === "none" && near(s.level, level),
  run: (p) => p.setLevel(level),
});
const menuItems: readonly MenuItem[] = [
  ...[0.5, 0.75, 1, 1.25, 1.5, 2].map(sized),
  { label: () => t(zoomTexts.fitWidth), on: (s) => s.fit === "width", run: (p) => p.fitWidth() },
  { label: () => t(zoomTexts.fitWholePage), on: (s) => s.fit === "page", run: (p) => p.fitPage() },
];

function useZoomState(panes: ZoomPanes): ZoomState {
  const subscribe = useCallback((notify: () => void) => panes.subscribe(notify), [panes]);
  const read = useRef<ZoomState>(panes.current);
  const snapshot = () => {
    const now = panes.current;
    if (now.level !== read.current.level || now.fit !== read.current.fit) read.current = now;
    return read.current;
  };
  return useSyncExternalStore(subscribe, snapshot);
}

export function ZoomBar({ panes, twoPanes = false, rtl = false }: ZoomBarProps) {
  const state = useZoomState(panes);
  const [menuOpen, setMenuOpen] = useState(false);
  const [menuFocus, setMenuFocus] = useState(0);
  const itemRefs = useRef<(HTMLButtonElement | null)[]>([]);
  const levelButton = useRef<HTMLButtonElement>(null);
  const linked = panes.linked;
  const [, relink] = useState(0);
  const percent = Math.round(state.level * 100);

  useEffect(() => {
    if (menuOpen) itemRefs.current[menuFocus]?.focus();
  }, [menuOpen, menuFocus]);

  const openMenu = (at: number) => {
    setMenuFocus(at);
    setMenuOpen(true);
  };
  const closeMenu = () => {
    setMenuOpen(false);
    levelButton.current?.focus();
  };

  const onSliderKey = (e: KeyboardEvent<HTMLInputElement>) => {
    const forward = rtl ? "ArrowLeft" : "ArrowRight";
    const back = rtl ? "ArrowRight" : "ArrowLeft";
    let next: number | null = null;
    if (e.key === forward || e.key === "ArrowUp") next = stepIn(state.level);
    else if (e.key === back || e.key === "ArrowDown") next = stepOut(state.level);
    if (next === null) return;
    e.preventDefault();
    panes.setLevel(next);
  };

  const onLevelKey = (e: KeyboardEvent<HTMLButtonElement>) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      e.preventDefault();
      openMenu(Math.max(0, menuItems.findIndex((m) => m.on(state))));
    }
  };

  const onMenuKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const last = menuItems.length - 1;
    const moves: Record<string, number> = {
      ArrowDown: Math.min(last, menuFocus + 1), ArrowUp: Math.max(0, menuFocus - 1), Home: 0, End: last,
    };
    if (e.key in moves) {
      e.preventDefault();
      setMenuFocus(moves[e.key]);
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      closeMenu();
    }
  };

  return (
    <div className="zoom-bar" dir={rtl ? "rtl" : "ltr"}>
      {twoPanes ? (
        <button
          type="button"
          className="zoom-link"
          aria-pressed={linked}
          title={linked ? t(zoomTexts.linked) : t(zoomTexts.unlinked)}
          onClick={() => {
            panes.link(!linked);
            relink((n) => n + 1);
          }}
        >
          {linked ? "⛓" : "⫶"}
        </button>
      ) : null}
      <button type="button" className="zoom-step zoom-out" title={`${t(zoomTexts.zoomOut)} (Ctrl+−)`} aria-label={t(zoomTexts.zoomOut)} onClick={() => panes.stepOut()}>
        −
      </button>
      <input
        type="range"
        className="zoom-slider"
        min={0}
        max={1}
        step={0.002}
        value={sliderPosition(state.level)}
        title={t(zoomTexts.slider)}
        aria-label={t(zoomTexts.sliderLabel, { percent })}
        onChange={(e) => panes.setLevel(sliderLevel(Number(e.currentTarget.value)), "none", { gesture: true })}
        onKeyDown={onSliderKey}
        onDoubleClick={() => panes.reset()}
      />
      <button type="button" className="zoom-step zoom-in" title={`${t(zoomTexts.zoomIn)} (Ctrl+=)`} aria-label={t(zoomTexts.zoomIn)} onClick={() => panes.stepIn()}>
        +
      </button>
      <span className="zoom-level-wrap">
        <button
          type="button"
          ref={levelButton}
          className="zoom-level"
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          title={state.fit === "none" ? t(zoomTexts.setLevel) : t(zoomTexts.fitting)}
          onClick={() => (menuOpen ? closeMenu() : openMenu(Math.max(0, menuItems.findIndex((m) => m.on(state)))))}
          onDoubleClick={() => panes.reset()}
          onKeyDown={onLevelKey}
        >
          {percent}%
        </button>
        {menuOpen ? (
          <div className="status-menu zoom-menu" role="menu" onKeyDown={onMenuKey}>
            {menuItems.map((m, i) => (
              <button
                key={i}
                type="button"
                className={m.on(state) ? "zoom-menu-row status-menu-row on" : "zoom-menu-row status-menu-row"}
                role="menuitemradio"
                aria-checked={m.on(state)}
                ref={(el) => {
                  itemRefs.current[i] = el;
                }}
                tabIndex={i === menuFocus ? 0 : -1}
                onClick={() => {
                  m.run(panes);
                  closeMenu();
                }}
              >
                <span className="zoom-menu-label">{typeof m.label === "function" ? m.label() : m.label}</span>
                {m.keys ? <kbd className="zoom-menu-keys">{m.keys}</kbd> : null}
              </button>
            ))}
          </div>
        ) : null}
      </span>
    </div>
  );
}
