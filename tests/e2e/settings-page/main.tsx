// The page's root as the window shows it, with its styles, against the
// real native commands; Settings is the application's own dialog with a
// few pane contents of the test's (an option chooser, a formula editor's
// stand-in, a control that keeps Escape, a rename in place, deferred
// work), and beside the root the fixtures for the arrow keys and a lone
// option chooser; or, with "?panes", the application's own panes. Built
// only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/styles/window.css";
import "../../../src/editor/styles/panels.css";
import "../../../src/editor/styles/bars.css";
import { createElement, StrictMode, useEffect, useRef, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { AppRoot, type SettingsRegionProps } from "../../../src/editor/boot/root";
import { launchFileWatcher } from "../../../src/editor/boot/launch-files";
import { applyLanguage } from "../../../src/editor/language/uiLanguage";
import { loadTheme } from "../../../src/editor/theme";
import { startReveal } from "../../../src/editor/ui/reveal";
import { native } from "../../../src/editor/native/bridge";
import { SettingsDialog, type SettingsContent } from "../../../src/editor/settings/SettingsDialog";
import { usePeek, useSettingsEscape, useSettingsWork } from "../../../src/editor/settings/paneContext";
import { OptionChooser, type ChooserOption } from "../../../src/editor/ui/OptionChooser";
import { arrowKeyFocus, type ArrowBar } from "../../../src/editor/ui/arrowKeyFocus";

interface SettingsTest {
  chosen: string[];
  work: { drawnAt: number; allowedAt: number | null }[];
  mountBar(html: string, kind: ArrowBar, dir: "ltr" | "rtl"): void;
  mountChooser(top: number, value: string): void;
}
declare global {
  interface Window {
    settingsTest: SettingsTest;
  }
}

const options: ChooserOption[] = [
  { value: "a", label: "Alpha" },
  { value: "b", label: "Beta", mark: "recommended" },
  { value: "c", label: "Gamma" },
  { value: "d", label: "Delta", mark: "untimed" },
  { value: "e", label: "Epsilon" },
];

function Chooser({ initial }: { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <OptionChooser
      value={value}
      options={options}
      label="Letter"
      onChange={(v) => {
        window.settingsTest.chosen.push(v);
        setValue(v);
      }}
    />
  );
}

function EditorPane() {
  const [renaming, setRenaming] = useState(false);
  const peek = usePeek();
  const renameButton = useRef<HTMLButtonElement>(null);
  useSettingsEscape(() => {
    if (!renaming) return false;
    setRenaming(false);
    // As a pane does: the focus goes back to what began the rename.
    renameButton.current?.focus();
    return true;
  });
  return (
    <div>
      <Chooser initial="c" />
      <div className="math-core" tabIndex={0} id="formula">x^2</div>
      <input id="own-escape" data-own-escape="" defaultValue="keeps Escape" />
      <button type="button" id="rename" ref={renameButton} onClick={() => setRenaming(true)}>Rename</button>
      <button type="button" id="peek" onClick={peek}>Peek</button>
      {renaming && <input id="renaming" autoFocus defaultValue="My theme" />}
    </div>
  );
}

function UsesPane() {
  const allowed = useSettingsWork();
  const [entry] = useState(() => {
    const e = { drawnAt: performance.now(), allowedAt: null as number | null };
    window.settingsTest.work.push(e);
    return e;
  });
  useEffect(() => {
    if (allowed && entry.allowedAt === null) entry.allowedAt = performance.now();
  }, [allowed, entry]);
  return <p id="uses-work">{allowed ? "working" : "waiting"}</p>;
}

const content: SettingsContent = { editor: () => <EditorPane />, uses: () => <UsesPane /> };
const settings = (p: SettingsRegionProps) => <SettingsDialog {...p} updateReady={false} jobs={[]} content={content} />;

const fixtures = document.getElementById("fixtures")!;
let chooserRoot: Root | null = null;

window.settingsTest = {
  chosen: [],
  work: [],
  mountBar(html, kind, dir) {
    fixtures.innerHTML = "";
    const bar = document.createElement("div");
    bar.id = "bar";
    bar.dir = dir;
    bar.innerHTML = html;
    bar.addEventListener("keydown", arrowKeyFocus(kind));
    fixtures.append(bar);
  },
  mountChooser(top, value) {
    chooserRoot?.unmount();
    fixtures.innerHTML = "";
    const box = document.createElement("div");
    box.style.cssText = `position: fixed; top: ${top}px; left: 40px; z-index: 200;`;
    fixtures.append(box);
    chooserRoot = createRoot(box);
    chooserRoot.render(
      createElement("div", null, createElement(Chooser, { initial: value }), createElement("button", { id: "after", type: "button" }, "After")),
    );
  },
};

// With "?panes" the dialog is the application's own, with its own panes,
// and files sent from outside open as in the window.
const ownPanes = new URLSearchParams(location.search).has("panes");
if (ownPanes) {
  // The start steps the panes' settings act through, as the window's start takes them.
  loadTheme();
  startReveal();
  applyLanguage();
}
const rootProps = ownPanes ? { native, watchLaunchFiles: launchFileWatcher(native) } : { native, watchLaunchFiles: () => () => {}, regions: { settings } };
createRoot(document.getElementById("root")!).render(createElement(StrictMode, null, createElement(AppRoot, rootProps)));
