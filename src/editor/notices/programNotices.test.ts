// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { CodedError } from "../native/errors";
import { dismissToast, onToasts, type Toast } from "./notices";
import { applyFix, fixButton, fixLabel, fixOffered, programMissing, takeWantedRow, tellIfProgramMissing, tellMissing, tellRefusal, type Fix } from "./programNotices";

const listed = (): readonly Toast[] => {
  let list: readonly Toast[] = [];
  onToasts((l) => (list = l))();
  return list;
};
afterEach(() => listed().forEach((n) => dismissToast(n.id)));

const missing = (program: string, message: string) => new CodedError("program_missing", message, undefined, program);

describe("missing programs", () => {
  it.each([
    ["Chromium for a PDF", missing("chromium", "No browser here."), "Exporting a PDF needs Chromium or Google Chrome, and neither is installed.", "pdf"],
    ["dvisvgm for a picture", missing("dvisvgm", "No dvisvgm here."), "Drawing a picture needs TeX Live, which is not installed on this computer.", "latex"],
    [
      "XeLaTeX for a PDF through LaTeX",
      missing("xelatex", "XeLaTeX is needed for a PDF through LaTeX, and it is not installed."),
      "A PDF through LaTeX needs TeX Live, which is not installed on this computer.",
      "latex",
    ],
    // The program is read from its field, never from the sentence's words.
    ["whatever its sentence says", missing("xelatex", "Chromium or Google Chrome is required."), "A PDF through LaTeX needs TeX Live, which is not installed on this computer.", "latex"],
  ])("%s", (_name, error, text, capability) => {
    expect(programMissing(error)).toEqual({ text, fix: { kind: "install", capability } });
  });

  it.each([
    ["a missing program of another code is no missing program", new CodedError("failed", "XeLaTeX is not installed")],
    ["nor a bare text", "XeLaTeX is needed for a PDF through LaTeX, and it is not installed."],
    ["a program the table does not know", missing("bwrap", "Could not run bwrap: Permission denied")],
    ["a name the table holds only by inheritance", missing("toString", "Could not run toString.")],
    ["a missing program that names none", new CodedError("program_missing", "XeLaTeX is needed for a PDF through LaTeX, and it is not installed.")],
    ["nothing", undefined],
  ])("%s", (_name, error) => {
    expect(programMissing(error)).toBeUndefined();
    expect(tellIfProgramMissing(error)).toBe(false);
    expect(listed()).toEqual([]);
  });

  it("a missing program is told as an info notice that keeps its text; its install button waits for the settings panes", () => {
    expect(tellIfProgramMissing(missing("chromium", "Chromium or Google Chrome is required for PDF export. Please install one."))).toBe(true);
    expect(listed().map((n) => [n.kind, n.text, n.action?.label ?? null])).toEqual([
      ["info", "Exporting a PDF needs Chromium or Google Chrome, and neither is installed.", null],
    ]);
  });
});

describe("refusals of the account service", () => {
  it.each([
    ["401 offers signing in (its button waits for the account pane)", { status: 401, message: "Your sign-in has ended." }, "info", "Your sign-in has ended."],
    ["another status is an error with its message", { status: 500, message: "The service is down." }, "error", "The service is down."],
    ["a refusal without words takes the fallback", { status: 403 }, "error", "That could not be shared."],
    ["nothing at all takes the fallback", undefined, "error", "That could not be shared."],
  ])("%s", (_name, error, kind, text) => {
    tellRefusal(error, "That could not be shared.");
    expect(listed().map((n) => [n.kind, n.text])).toEqual([[kind, text]]);
  });
});

describe("fixes", () => {
  it.each<[Fix, string]>([
    [{ kind: "install", capability: "pdf" }, "Install it"],
    [{ kind: "model" }, "Set up a model"],
    [{ kind: "signIn" }, "Sign in"],
    [{ kind: "desktop" }, "Get the desktop app"],
    [{ kind: "link", url: "https://example.org/model", label: "Get the model" }, "Get the model"],
    [{ kind: "formulaReader" }, "Download the formula reader"],
  ])("%j is labelled %s", (fix, label) => {
    expect(fixLabel(fix)).toBe(label);
  });

  it.each<[Fix, boolean]>([
    [{ kind: "install", capability: "pdf" }, false],
    [{ kind: "model" }, false],
    // Its pane is drawn, but not the row it would single out.
    [{ kind: "formulaReader" }, false],
  ])("%j is offered: %s", (fix, offered) => {
    expect(fixOffered(fix)).toBe(offered);
  });

  it("a settings fix opens its pane and leaves its row to be taken once", () => {
    const panes: unknown[] = [];
    const hear = (e: Event) => panes.push((e as CustomEvent).detail);
    window.addEventListener("tessarel-settings", hear);
    applyFix({ kind: "install", capability: "pdf" });
    expect([takeWantedRow(), takeWantedRow()]).toEqual(["pdf", undefined]);
    fixButton({ kind: "formulaReader" }).click();
    expect(takeWantedRow()).toBe("formula-reader");
    applyFix({ kind: "signIn" });
    expect(takeWantedRow()).toBeUndefined();
    window.removeEventListener("tessarel-settings", hear);
    expect(panes).toEqual([{ pane: "uses" }, { pane: "editor" }, { pane: "account" }]);
  });

  it("an address fix opens a new tab without telling it where it came from, and is offered in the browser", () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    tellMissing("Reading pictures needs a model.", { kind: "link", url: "https://example.org/model", label: "Get the model" });
    const [notice] = listed();
    expect(notice.action?.label).toBe("Get the model");
    notice.action!.onChoose();
    expect(open).toHaveBeenCalledWith("https://example.org/model", "_blank", "noopener,noreferrer");
    open.mockRestore();
  });
});
