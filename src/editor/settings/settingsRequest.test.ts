import { describe, expect, it } from "vitest";
import { SETTINGS_CLOSED, closedSettings, nextSettings, readSettingsRequest, type SettingsOpening } from "./settingsRequest";

const button = { left: 900, top: 8, width: 30, height: 30 };
const other = { left: 10, top: 700, width: 80, height: 24 };

// Each step is the event's detail as an opener sends it, or "close" for the
// dialog's own close button; then whether it is open, the section asked
// for and the origin after it.
type Step = readonly [unknown, boolean, string | null, typeof button | null];
const ctrlComma = undefined;
const cases: { name: string; steps: Step[] }[] = [
  { name: "Ctrl+, opens on the section shown last, a second closes", steps: [[ctrlComma, true, null, null], [ctrlComma, false, null, null], [ctrlComma, true, null, null]] },
  { name: "a section asked for while open switches and stays open", steps: [[{ pane: "editor" }, true, "editor", null], [{ pane: "about" }, true, "about", null], [{ pane: "about" }, true, "about", null]] },
  { name: "the palette never closes, it only switches", steps: [[ctrlComma, true, null, null], [{ keep: true }, true, null, null], [{ pane: "uses", keep: true }, true, "uses", null], [{ keep: true }, true, null, null]] },
  { name: "the toolbar button opens out of itself and closes back into itself", steps: [[{ from: button }, true, null, button], [{ from: button }, false, null, button]] },
  { name: "the toolbar button closes a dialog Ctrl+, opened, shrinking into the button", steps: [[ctrlComma, true, null, null], [{ from: button }, false, null, button]] },
  { name: "a section asked for keeps the origin of an open dialog", steps: [[{ from: button }, true, null, button], [{ pane: "account" }, true, "account", button]] },
  { name: "the close button shrinks back into the control it grew from", steps: [[{ from: other }, true, null, other], ["close", false, null, other]] },
  { name: "details that are not a request are a bare toggle", steps: [[{ pane: 7, from: { left: "x" }, keep: "yes" }, true, null, null], [{ pane: "" }, false, null, null], ["editor", true, null, null]] },
];

describe("opening and closing Settings", () => {
  it.each(cases)("$name", ({ steps }) => {
    let now: SettingsOpening = SETTINGS_CLOSED;
    steps.forEach(([detail, open, pane, from], i) => {
      now = detail === "close" ? closedSettings(now) : nextSettings(now, readSettingsRequest(detail));
      expect({ step: i, open: now.open, pane: now.pane, from: now.from }).toEqual({ step: i, open, pane, from });
    });
  });

  it("numbers each opening, not each switch, so a failed dialog is drawn afresh only when opened again", () => {
    let now = nextSettings(SETTINGS_CLOSED, {});
    const first = now.opening;
    now = nextSettings(now, { pane: "about" });
    expect(now.opening).toBe(first);
    now = nextSettings(closedSettings(now), { pane: "about" });
    expect(now.opening).toBe(first + 1);
  });

  it("numbers every request, so asking again for the same section shows it again", () => {
    const once = nextSettings(SETTINGS_CLOSED, { pane: "about" });
    const twice = nextSettings(once, { pane: "about" });
    expect(twice.request).toBeGreaterThan(once.request);
  });
});
