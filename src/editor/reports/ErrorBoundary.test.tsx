// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { ErrorBoundary } from "./ErrorBoundary";
import { loggedErrors, onReportOffer, resetReports, type ReportOffer } from "./reports";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A part that fails while `broken.now` is set.
const broken = { now: true };
function Fragile() {
  if (broken.now) throw new Error("no rows to draw");
  return <p className="drawn">drawn</p>;
}

let root: Root;
let host: HTMLElement;
let notices: Toast[];
let offers: ReportOffer[];
let stops: (() => void)[];
beforeEach(() => {
  resetReports({ storage: () => null });
  broken.now = true;
  notices = [];
  offers = [];
  stops = [onToasts((list) => (notices = [...list])), onReportOffer((o) => offers.push(o))];
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  // React tells of each caught error on the console too.
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  act(() => root.unmount());
  host.remove();
  stops.forEach((s) => s());
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
  vi.restoreAllMocks();
});

describe("the error boundary", () => {
  it("shows an ordinary part's failure, reports it, and Try again draws it again", () => {
    act(() => root.render(<ErrorBoundary part="The toolbar"><Fragile /></ErrorBoundary>));
    expect(host.textContent).toContain("The toolbar could not be shown.");
    expect(offers).toEqual([{ kind: "error", detail: "The toolbar could not be drawn: no rows to draw" }]);
    expect(loggedErrors()[0]).toMatch(/render error in The toolbar: no rows to draw — at Fragile/);
    broken.now = false;
    act(() => host.querySelector("button")!.click());
    expect(host.querySelector(".drawn")?.textContent).toBe("drawn");
  });

  it("closes a failing dialog with one notice, and tries it again under a new open key", () => {
    let open!: (key: number | null) => void;
    const closed = vi.fn();
    function Host() {
      const [key, setKey] = useState<number | null>(1);
      open = setKey;
      return (
        <ErrorBoundary part="Settings" dialog openKey={key ?? undefined} onClose={() => (closed(), setKey(null))}>
          {key !== null && <Fragile />}
        </ErrorBoundary>
      );
    }
    act(() => root.render(<Host />));
    expect(host.textContent).toBe("");
    expect(closed).toHaveBeenCalledTimes(1);
    expect(notices.map((n) => [n.kind, n.text])).toEqual([["error", "Settings could not be shown, and was closed."]]);
    broken.now = false;
    act(() => open(2));
    expect(host.querySelector(".drawn")).not.toBeNull();
    expect(notices).toHaveLength(1);
  });

  it("tells nothing of a dialog that fails while it is warmed up unseen", () => {
    const closed = vi.fn();
    act(() => root.render(<ErrorBoundary part="The command palette" dialog warming openKey={1} onClose={closed}><Fragile /></ErrorBoundary>));
    expect(closed).toHaveBeenCalledTimes(1);
    expect(notices).toEqual([]);
  });

  it("replaces the whole window by the panel with Reload", () => {
    const reload = vi.fn();
    act(() => root.render(<ErrorBoundary part="Tessarel" whole reload={reload}><Fragile /></ErrorBoundary>));
    expect(host.textContent).toContain("Tessarel hit a problem and could not go on drawing the window.");
    const button = host.querySelector("button")!;
    expect(button.textContent).toBe("Reload");
    act(() => button.click());
    expect(reload).toHaveBeenCalledTimes(1);
  });
});
