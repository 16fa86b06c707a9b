/// The page-wide handlers that make the page behave as an application, not
/// a browser: its own menu for text fields and none of the browser's, no
/// reload, source, developer tools or history keys on the desktop, no
/// history from the mouse's side buttons, dropped files to the drop path,
/// and no drags or right presses outside the editor reaching other handlers.
import { t } from "../language/uiLanguage";
import { toast } from "../notices/notices";
import type { KeyPlatform } from "../commands/keyPlatform";
import { isBrowserKey, markBlocked } from "./browserKeys";
import { hideContextMenu, showContextMenu } from "./contextMenu";
import { dropPath } from "./dropPath";
import { fieldMenu } from "./fieldMenu";
import { isTextField, outsideEditor } from "./outsideEditor";

/// What the handlers need of the page.
export interface PageHandlerOptions {
  readonly desktop: boolean;
  readonly platform: KeyPlatform;
  /// The clipboard's text for the field menu's Paste; null when none.
  readClipboard?(): Promise<string | null>;
  /// The editor view dropped files may go into, when there is one.
  activeView?(): unknown;
}

function carriesFiles(e: DragEvent): boolean {
  const types = e.dataTransfer?.types;
  return !!types && Array.from(types).includes("Files");
}

/// Installs the handlers on `win`; answers the function that removes them.
export function installPageHandlers(win: Window, options: PageHandlerOptions): () => void {
  const mac = options.platform === "mac";
  const readClipboard =
    options.readClipboard ?? (async () => (win.navigator.clipboard?.readText ? win.navigator.clipboard.readText() : null));

  const onContextMenu = (e: MouseEvent) => {
    e.preventDefault();
    if (!outsideEditor(e.target)) return;
    if (isTextField(e.target)) showContextMenu(fieldMenu(e.target, e.clientX, e.clientY, { platform: options.platform, readClipboard }));
    else hideContextMenu();
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.isComposing || !isBrowserKey(e, mac)) return;
    markBlocked(e);
    // The editor passes over keys whose default is prevented, and some of
    // these are its own (Ctrl+U underlines): there the default is prevented
    // once the key has gone through the editor, still before the browser acts.
    if (outsideEditor(e.target)) e.preventDefault();
    else win.addEventListener("keydown", (late) => late === e && e.preventDefault(), { once: true });
  };
  const onSideButton = (e: MouseEvent) => {
    if (e.button === 3 || e.button === 4) e.preventDefault();
  };
  const onDragOver = (e: DragEvent) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = "copy";
  };
  const onDrop = (e: DragEvent) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    // The files are the drop path's alone: the editor must not read them
    // as content of its own.
    e.stopPropagation();
    // The window's own drop event carries the paths on the desktop.
    if (options.desktop) return;
    const files = Array.from(e.dataTransfer?.files ?? []);
    if (files.length === 0) return;
    const path = dropPath();
    if (!path) {
      toast(t("Opening a file by dropping it works in the app."));
      return;
    }
    void Promise.resolve(
      path({ sources: files.map((file) => ({ name: file.name, file })), position: { x: e.clientX, y: e.clientY }, view: options.activeView?.() }),
    ).catch((error) => console.error(error));
  };
  const onDragStart = (e: DragEvent) => {
    if (outsideEditor(e.target)) e.preventDefault();
  };
  const onMouseDown = (e: MouseEvent) => {
    const right = e.button === 2 || (mac && e.button === 0 && e.ctrlKey);
    if (!right || !outsideEditor(e.target) || isTextField(e.target)) return;
    e.preventDefault();
    e.stopPropagation();
  };
  const onPointerDown = (e: PointerEvent) => {
    const right = e.button === 2 || (mac && e.button === 0 && e.ctrlKey);
    if (right && outsideEditor(e.target) && !isTextField(e.target)) e.stopPropagation();
  };

  const listeners: Array<[string, EventListener, boolean]> = [
    ["contextmenu", onContextMenu as EventListener, true],
    ["mousedown", onSideButton as EventListener, true],
    ["mouseup", onSideButton as EventListener, true],
    ["auxclick", onSideButton as EventListener, true],
    ["dragover", onDragOver as EventListener, true],
    ["drop", onDrop as EventListener, true],
    ["dragstart", onDragStart as EventListener, true],
    ["mousedown", onMouseDown as EventListener, true],
    ["pointerdown", onPointerDown as EventListener, true],
  ];
  if (options.desktop) listeners.push(["keydown", onKey as EventListener, true]);
  for (const [type, fn, capture] of listeners) win.addEventListener(type, fn, capture);
  return () => {
    for (const [type, fn, capture] of listeners) win.removeEventListener(type, fn, capture);
    hideContextMenu();
  };
}
