/// The page's conventions for failures the user can fix: a native failure
/// that means an outside program is missing becomes an info notice with a
/// button that leads to where it can be installed, and a refusal of the
/// account service becomes a notice that offers to sign in.
///
/// Whether a failure is a missing program, and which program, is the native
/// side's to say: the code `program_missing` and the error's `program`. The
/// table below turns the program into the notice's words and the capability
/// to install.
import { textKey, t } from "../language/uiLanguage";
import { failedWith, type CodedError } from "../native/errors";
import { isDesktop } from "../native/bridge";
import { toast } from "./notices";

/** What a notice's button does. */
export type Fix =
  | { kind: "install"; capability: string }
  | { kind: "model" }
  | { kind: "signIn" }
  | { kind: "desktop" }
  | { kind: "link"; url: string; label: string }
  | { kind: "formulaReader" };

/** One way a fix is shown and applied. */
interface FixEntry {
  label: string;
  /// The settings pane it opens, and the row it singles out there.
  pane?: string;
  row?: (fix: Fix) => string | undefined;
}

const FIXES: Readonly<Record<Fix["kind"], FixEntry>> = {
  install: { label: textKey("Install it"), pane: "uses", row: (f) => (f.kind === "install" ? f.capability : undefined) },
  model: { label: textKey("Set up a model"), pane: "assistant" },
  signIn: { label: textKey("Sign in"), pane: "account" },
  desktop: { label: textKey("Get the desktop app") },
  link: { label: "" },
  formulaReader: { label: textKey("Download the formula reader"), pane: "editor", row: () => "formula-reader" },
};

/// The settings panes that exist in the page. A fix that would open any
/// other is not offered: its notice keeps its text and shows no button.
export const SETTINGS_PANES: ReadonlySet<string> = new Set<string>(["appearance", "editor"]);

/// Rows of those panes that are not drawn yet: a fix that singles one out
/// is not offered either, as its pane would not show it.
export const UNDRAWN_SETTINGS_ROWS: ReadonlySet<string> = new Set<string>(["formula-reader"]);

/// Where "Get the desktop app" leads.
export const DESKTOP_DOWNLOAD_PAGE = "https://tessarel.app/download";

/// The notice for each missing program the page can offer to install, by
/// the program's file name as the native side names it.
const MISSING_PROGRAMS: Readonly<Record<string, { text: string; capability: string }>> = {
  chromium: {
    text: textKey("Exporting a PDF needs Chromium or Google Chrome, and neither is installed."),
    capability: "pdf",
  },
  // The PDF through LaTeX is the one work of the page that can find
  // XeLaTeX missing: pictures are not drawn from the page yet.
  xelatex: {
    text: textKey("A PDF through LaTeX needs TeX Live, which is not installed on this computer."),
    capability: "latex",
  },
  dvisvgm: {
    text: textKey("Drawing a picture needs TeX Live, which is not installed on this computer."),
    capability: "latex",
  },
};

let wantedRow: string | undefined;

/// The button label of a fix, translated.
export function fixLabel(fix: Fix): string {
  return fix.kind === "link" ? fix.label : t(FIXES[fix.kind].label);
}

/// Whether the page can do what the fix says: its settings pane exists, or
/// (for a web address) a browser tab can be opened, which only the browser
/// build does until the desktop opens web addresses.
export function fixOffered(fix: Fix): boolean {
  const pane = FIXES[fix.kind].pane;
  if (pane !== undefined) {
    const row = FIXES[fix.kind].row?.(fix);
    return SETTINGS_PANES.has(pane) && (row === undefined || !UNDRAWN_SETTINGS_ROWS.has(row));
  }
  return !isDesktop;
}

/// Does what the fix says: opens its settings pane (remembering the row it
/// singles out for `takeWantedRow`) with the window event
/// "tessarel-settings", or opens its address in a new browser tab.
export function applyFix(fix: Fix): void {
  const entry = FIXES[fix.kind];
  if (entry.pane !== undefined) {
    wantedRow = entry.row?.(fix);
    window.dispatchEvent(new CustomEvent("tessarel-settings", { detail: { pane: entry.pane } }));
    return;
  }
  const url = fix.kind === "link" ? fix.url : DESKTOP_DOWNLOAD_PAGE;
  window.open(url, "_blank", "noopener,noreferrer");
}

/// A button showing the fix's label that applies it when clicked.
export function fixButton(fix: Fix, className = "ui-btn"): HTMLButtonElement {
  const button = document.createElement("button");
  button.type = "button";
  button.className = className;
  button.textContent = fixLabel(fix);
  button.addEventListener("click", () => applyFix(fix));
  return button;
}

/// An info notice with `text` (translated) and the fix as its button, when
/// the page can do the fix; otherwise the notice alone. Answers its id.
export function tellMissing(text: string, fix: Fix): number {
  if (!fixOffered(fix)) return toast(text, "info");
  return toast(text, "info", { label: fixLabel(fix), onChoose: () => applyFix(fix) });
}

/// The notice a missing-program failure gives: its translated text and the
/// fix that installs the program; nothing for any other failure (one whose
/// code is not `program_missing`, or a missing program the table does not
/// know, which its caller tells in its own words).
export function programMissing(error: unknown): { text: string; fix: { kind: "install"; capability: string } } | undefined {
  if (!failedWith(error, "program_missing")) return undefined;
  const program = (error as CodedError).program;
  const row = program !== undefined && Object.hasOwn(MISSING_PROGRAMS, program) ? MISSING_PROGRAMS[program] : undefined;
  return row ? { text: t(row.text), fix: { kind: "install", capability: row.capability } } : undefined;
}

/// Tells a missing program with `tellMissing` and answers true; answers
/// false, showing nothing, for any other failure (the caller shows its own).
export function tellIfProgramMissing(error: unknown): boolean {
  const missing = programMissing(error);
  if (!missing) return false;
  tellMissing(missing.text, missing.fix);
  return true;
}

/// Shows a refused request to the account service: a refusal with status
/// 401 offers to sign in; any other is an error notice with its message, or
/// with `fallback` (translated) when it has none.
export function tellRefusal(error: unknown, fallback: string): number {
  const message = messageOf(error);
  const status = typeof error === "object" && error !== null ? (error as { status?: unknown }).status : undefined;
  if (status === 401) return tellMissing(message || fallback, { kind: "signIn" });
  return toast(message || fallback, "error");
}

function messageOf(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null && typeof (error as { message?: unknown }).message === "string")
    return (error as { message: string }).message;
  return "";
}

/// The settings row the last fix asked for, once; taking it forgets it.
export function takeWantedRow(): string | undefined {
  const row = wantedRow;
  wantedRow = undefined;
  return row;
}

/// Opens the model setup (the assistant's settings pane).
export function openModelSetup(): void {
  applyFix({ kind: "model" });
}

/// The label of the model setup's button, translated.
export function modelSetupLabel(): string {
  return fixLabel({ kind: "model" });
}

/// An info notice with `text` (translated) whose button opens the model setup.
export function tellModelMissing(text: string): number {
  return tellMissing(text, { kind: "model" });
}
