/// Keyboard focus between the window's panes: F6 and Shift+F6 move it from
/// pane to pane (the shown editors first, then the bars and panels), Escape
/// from a bar or panel brings it back to the editor, and a focused control
/// that disappears does not leave the focus on the page's body. Each pane
/// and editor remembers the element inside it that last had the focus.

/// The panes after the editors, in focus order.
export const paneSelectors: readonly string[] = [
  ".start-panel", ".toolbar", ".tab-bar", ".activity-bar", ".side-panel:not(.collapsed)", ".statusbar, .status-bar", ".settings-panel.open",
];

const editorSelector = ".document:not([hidden]) .ProseMirror";

const focusableSelector = [
  "button:not([disabled])", "[tabindex='0']", "input:not([disabled])", "textarea:not([disabled])", "select:not([disabled])", "a[href]",
  "[contenteditable='true']",
].join(", ");

/// Shown: connected, with a layout box, not hidden by style.
export function isShown(el: Element): boolean {
  if (!el.isConnected || el.getClientRects().length === 0) return false;
  const style = getComputedStyle(el);
  return style.visibility !== "hidden" && style.display !== "none";
}

const remembered = new WeakMap<Element, HTMLElement>();
let activeEditor: HTMLElement | null = null;

function shownEditors(root: ParentNode): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(editorSelector)).filter(isShown);
}

/// The shown editors (in the page's order), then the shown panes.
export function focusPanes(root: ParentNode = document): HTMLElement[] {
  const panes = paneSelectors.flatMap((s) => Array.from(root.querySelectorAll<HTMLElement>(s)).filter(isShown).slice(0, 1));
  return [...shownEditors(root), ...panes.filter((p, i) => panes.indexOf(p) === i)];
}

/// Whether a modal dialog is shown: a visible element with role dialog not marked aria-modal false.
export function modalShown(root: ParentNode = document): boolean {
  return Array.from(root.querySelectorAll("[role='dialog'], [role='alertdialog']")).some(
    (el) => el.getAttribute("aria-modal") !== "false" && isShown(el),
  );
}

function isEditor(el: Element): boolean {
  return el.matches(editorSelector);
}

function enterEditor(editor: HTMLElement): void {
  const last = remembered.get(editor);
  if (last && last !== editor && editor.contains(last)) {
    if (isShown(last)) return last.focus({ preventScroll: true });
    // A formula's field no longer drawn: its formula takes the focus.
    const formula = last.closest<HTMLElement>(".math-inline, .math-block");
    if (formula && editor.contains(formula)) return formula.focus({ preventScroll: true });
  }
  editor.focus({ preventScroll: true });
}

/// Focuses a pane: the element last focused in it when still there and
/// shown, else its selected tab, else its first shown focusable element.
export function focusPane(pane: HTMLElement): boolean {
  if (isEditor(pane)) {
    enterEditor(pane);
    return true;
  }
  const last = remembered.get(pane);
  const target =
    (last && pane.contains(last) && isShown(last) ? last : null) ??
    Array.from(pane.querySelectorAll<HTMLElement>("[role='tab'][aria-selected='true']")).find(isShown) ??
    Array.from(pane.querySelectorAll<HTMLElement>(focusableSelector)).find((el) => isShown(el) && el.getAttribute("role") !== "separator");
  if (!target) return false;
  target.focus({ preventScroll: true });
  return true;
}

/// Focuses the active editor when shown, else the first shown one.
export function focusEditor(root: ParentNode = document): boolean {
  const editors = shownEditors(root);
  const editor = activeEditor && editors.includes(activeEditor) ? activeEditor : editors[0];
  if (!editor) return false;
  enterEditor(editor);
  return true;
}

/// Moves the focus to the next (1) or previous (−1) pane, round the ends;
/// nothing while a modal dialog is shown.
export function cyclePanes(by: 1 | -1, root: Document = document): boolean {
  if (modalShown(root)) return false;
  const panes = focusPanes(root);
  if (panes.length === 0) return false;
  const focused = root.activeElement;
  const at = panes.findIndex((p) => p.contains(focused));
  for (let step = 1; step <= panes.length; step++) {
    const next = at < 0 ? (by > 0 ? step - 1 : panes.length - step) : (at + by * step + panes.length * step) % panes.length;
    if (focusPane(panes[next])) return true;
  }
  return false;
}

const returnsFrom = ".toolbar, .tab-bar, .activity-bar, .statusbar, .status-bar, .side-panel";

/// Whether Escape at `target` should bring the focus back to the editor.
export function escapeReturns(target: Element | null): boolean {
  if (!target || !target.closest(returnsFrom)) return false;
  if (target.closest("[role='menu'], [role='listbox'], .ui-menu, .tb-dropdown, textarea")) return false;
  if (target instanceof HTMLInputElement && !["range", "checkbox", "radio", "button"].includes(target.type) && target.value !== "") return false;
  return true;
}

/// Installs the remembering, Escape back to the editor and the focus
/// rescue on `win`; answers the function that removes them.
export function installPaneFocus(win: Window): () => void {
  const doc = win.document;
  let lastFocused: HTMLElement | null = null;
  let lastRegion: HTMLElement | null = null;
  const onFocusIn = (e: FocusEvent) => {
    const el = e.target instanceof HTMLElement ? e.target : null;
    if (!el) return;
    lastFocused = el;
    lastRegion = el.closest<HTMLElement>("[role='search'], [role='dialog'], [role='alertdialog']");
    for (const pane of focusPanes(doc)) {
      if (!pane.contains(el)) continue;
      remembered.set(pane, el);
      if (isEditor(pane)) activeEditor = pane;
    }
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key !== "F6" && e.target instanceof Element) {
      const editor = e.target.closest<HTMLElement>(editorSelector);
      if (editor) activeEditor = editor;
    }
    if (e.key !== "Escape" || e.defaultPrevented || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
    if (!escapeReturns(e.target as Element | null)) return;
    if (focusEditor(doc)) e.preventDefault();
  };
  // Two frames after the focused element went away or was disabled, when
  // nothing else took the focus and the window has it.
  let pending = 0;
  const rescue = () => {
    const lost = lastFocused;
    const region = lastRegion;
    if (pending || !lost) return;
    pending = win.requestAnimationFrame(() => {
      pending = win.requestAnimationFrame(() => {
        pending = 0;
        const now = doc.activeElement;
        if ((now && now !== doc.body) || !doc.hasFocus()) return;
        if (lost.isConnected && !(lost as HTMLButtonElement).disabled) return;
        const regions: HTMLElement[] = [];
        for (let r = region; r && r.isConnected; r = r.parentElement?.closest<HTMLElement>("[role='search'], [role='dialog'], [role='alertdialog']") ?? null) regions.push(r);
        for (const r of regions) {
          const field = Array.from(r.querySelectorAll<HTMLElement>("input:not([disabled]):not([type='checkbox']):not([type='radio']), textarea:not([disabled])")).find(isShown);
          if (field) return field.focus({ preventScroll: true });
        }
        if (regions[0] && focusPane(regions[0])) return;
        if (focusEditor(doc)) return;
        doc.querySelector<HTMLElement>(".start-panel")?.focus({ preventScroll: true });
      });
    });
  };
  const onFocusOut = (e: FocusEvent) => {
    if (e.relatedTarget === null) rescue();
  };
  const watcher = new MutationObserver(() => {
    if (lastFocused && (!lastFocused.isConnected || (lastFocused as HTMLButtonElement).disabled) && (doc.activeElement === doc.body || doc.activeElement === null)) rescue();
  });
  watcher.observe(doc.body, { childList: true, subtree: true, attributes: true, attributeFilter: ["disabled"] });
  doc.addEventListener("focusin", onFocusIn, true);
  doc.addEventListener("focusout", onFocusOut, true);
  win.addEventListener("keydown", onKey);
  return () => {
    watcher.disconnect();
    if (pending) win.cancelAnimationFrame(pending);
    doc.removeEventListener("focusin", onFocusIn, true);
    doc.removeEventListener("focusout", onFocusOut, true);
    win.removeEventListener("keydown", onKey);
  };
}

/// Whether the page can go fullscreen.
export function fullscreenSupported(doc: Document = document): boolean {
  return typeof doc.documentElement.requestFullscreen === "function";
}

/// Whether the page is fullscreen.
export function isFullscreen(doc: Document = document): boolean {
  return !!doc.fullscreenElement;
}

/// Enters or leaves fullscreen for the whole page; answers the new state,
/// or undefined when fullscreen is not available or failed.
export async function toggleFullscreen(doc: Document = document): Promise<boolean | undefined> {
  if (!fullscreenSupported(doc)) return undefined;
  try {
    if (doc.fullscreenElement) await doc.exitFullscreen();
    else await doc.documentElement.requestFullscreen();
    return !!doc.fullscreenElement;
  } catch {
    return undefined;
  }
}
