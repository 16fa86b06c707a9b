// The page's boot, in its fixed order. Steps whose services are not in the
// page yet are present by name and do nothing.
import { createElement, StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { type Native } from "../native/bridge";
import { launchFileWatcher } from "./launch-files";
import { AppRoot } from "./root";
import { type BootStep } from "./steps";
import { layoutIndependentShortcuts } from "../commands/layoutIndependentShortcuts";
import { applyLanguage, t } from "../language/uiLanguage";
import { loadIgnored, loadUserWords } from "../writingChecks";
import { startReveal } from "../ui/reveal";
import { startNiceties } from "../pageInput/niceties";
import { startResponsivenessWatch } from "../responsiveness/watch";
import { startRestingMode } from "../responsiveness/resting";
import { watchForReports } from "../reports/reports";
import { applyMaterial, loadTheme, material, useSolidChromeIfNeeded } from "../theme";
import { startFaceRegistry } from "../fonts/registry";
import { keepDrawableStacks } from "../fonts/drawableStacks";
import { loadFirstFaces } from "../styles/textFaces";

// How long the first drawing waits for the computer's families and the
// first faces: the answer and the decoding take a few milliseconds; a
// shell too busy to give them then gets the stacks as written, and the
// trimmed ones and the faces when they come.
const STACKS_WAIT_MS = 200;

/** Where "About Tessarel" leads from the notice shown on phones and tablets. */
export const PRODUCT_PAGE = "https://tessarel.app/";

export interface BootPage {
  readonly document: Document;
  /** Whether the only pointer is a coarse one (a phone or a tablet). */
  coarsePointerOnly(): boolean;
}

export function browserPage(): BootPage {
  return {
    document,
    coarsePointerOnly: () =>
      typeof matchMedia === "function" &&
      matchMedia("(pointer: coarse)").matches &&
      !matchMedia("(any-pointer: fine)").matches,
  };
}

const later = () => {};

/** The notice drawn instead of the interface on a device without a fine pointer. */
export function renderNoComputerNotice(root: HTMLElement): void {
  const doc = root.ownerDocument;
  const page = doc.createElement("main");
  page.className = "no-computer";
  const title = doc.createElement("h1");
  title.textContent = t("Tessarel needs a computer, for now");
  const text = doc.createElement("p");
  text.textContent = t("Open this link on a computer to write in it. An app for phones and tablets is on the way.");
  const link = doc.createElement("a");
  link.href = PRODUCT_PAGE;
  link.textContent = t("About Tessarel");
  page.append(title, text, link);
  root.replaceChildren(page);
}

export function bootSteps(native: Native, page: BootPage): BootStep[] {
  const watchLaunchFiles = launchFileWatcher(native);
  return [
    { name: "user functions", run: later },
    {
      // Before anything is drawn, so the first frame is in the user's colours.
      // The classic look and the application's icon are not in the page yet.
      name: "window material, theme and icon",
      run: () => {
        applyMaterial(material());
        loadTheme();
        performance.mark("tessarel:theme");
      },
    },
    { name: "page-wide behaviours", run: () => void startNiceties(page.document) },
    { name: "pointer light", run: () => void startReveal() },
    {
      name: "responsiveness watch",
      run: () => void startResponsivenessWatch({ native, win: page.document.defaultView ?? window }),
    },
    { name: "resting mode", run: () => void startRestingMode({ native, win: page.document.defaultView ?? window }) },
    {
      // The face registry's page-wide part: the key filter and the computer's
      // faces for the catalogue's lookup. The added faces' declarations are not
      // in the page yet. The type stacks are trimmed to the computer's
      // families, and the faces every page draws first are loaded, before
      // the first drawing lays any text out.
      name: "added fonts",
      run: () => {
        const trimmed = keepDrawableStacks(page.document, native);
        const faces = loadFirstFaces(page.document);
        startFaceRegistry(page.document.defaultView ?? window);
        return Promise.race([Promise.all([trimmed, faces]).then(() => undefined), new Promise<void>((done) => setTimeout(done, STACKS_WAIT_MS))]);
      },
    },
    { name: "problem reports", run: () => void watchForReports(page.document.defaultView ?? window) },
    { name: "maker's messages and queued suggestions", run: later },
    { name: "window blur", run: () => useSolidChromeIfNeeded(native, page.document.body) },
    { name: "interface language", run: () => applyLanguage() },
    { name: "layout-independent shortcuts", run: () => void layoutIndependentShortcuts(page.document.defaultView ?? window) },
    {
      // The assistant's settings are not in the page yet.
      name: "assistant settings, ignored issues and own words",
      run: () => {
        loadIgnored();
        loadUserWords();
      },
    },
    {
      name: "render",
      run: () => {
        const root = page.document.getElementById("root");
        if (!root) throw new Error("The page has no root element.");
        performance.mark("tessarel:render");
        if (!native.isDesktop && page.coarsePointerOnly()) {
          renderNoComputerNotice(root);
          return;
        }
        createRoot(root).render(
          createElement(StrictMode, null, createElement(AppRoot, { native, watchLaunchFiles })),
        );
      },
    },
  ];
}
