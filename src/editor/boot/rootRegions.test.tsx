// @vitest-environment jsdom
// The root's regions and boundaries, the window events that open Settings
// and the palette, and the page-wide jobs it installs exactly once.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { fakeDesktop } from "../files/fakeDesktop";
import { useFileHost } from "../files/fileOps";
import { nativeFrom } from "../native/bridge";
import { dismissToast, onToasts } from "../notices/notices";
import { resetReports } from "../reports/reports";
import { fakeShell, settle } from "./fake-shell";
import { launchFileWatcher } from "./launch-files";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => ({ left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0 }) as DOMRect;

// How many of each page-wide job are installed and not yet removed.
const live: Record<string, number> = {};
const counted =
  <A extends unknown[]>(name: string, install: (...args: A) => () => void) =>
  (...args: A) => {
    live[name] = (live[name] ?? 0) + 1;
    const stop = install(...args);
    return () => {
      live[name]--;
      stop();
    };
  };
vi.mock("../pageInput/pageHandlers", async (actual) => {
  const real = await actual<typeof import("../pageInput/pageHandlers")>();
  return { ...real, installPageHandlers: counted("page handlers", real.installPageHandlers) };
});
vi.mock("../pageInput/fieldUndo", async (actual) => {
  const real = await actual<typeof import("../pageInput/fieldUndo")>();
  return { ...real, installFieldUndo: counted("field undo", real.installFieldUndo) };
});
vi.mock("../pageInput/windowDrop", async (actual) => {
  const real = await actual<typeof import("../pageInput/windowDrop")>();
  return { ...real, watchWindowDrops: counted("drop watcher", real.watchWindowDrops) };
});

const { AppRoot, PALETTE_EVENT, SETTINGS_EVENT } = await import("./root");

let root: Root | null;
let host: HTMLElement;
beforeEach(() => {
  localStorage.clear();
  resetReports({ storage: () => null });
  useFileHost(fakeDesktop().native);
  for (const k of Object.keys(live)) delete live[k];
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  useFileHost(nativeFrom(undefined));
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
});

function shell() {
  return fakeShell({ launch_files: ["/p/A.tsrl"], set_unsaved: null, close_heard: null, recovery_pending: [], recovery_forget: null, hold_files: null });
}

const Settings = ({ open, pane, onClose }: { open: boolean; pane: string | null; onClose: () => void }) =>
  open ? (
    <div className="stand-in-settings" data-pane={pane ?? ""}>
      <button type="button" onClick={onClose}>close</button>
    </div>
  ) : null;
const Palette = ({ onClose }: { onClose: () => void }) => (
  <div className="stand-in-palette">
    <input autoFocus onKeyDown={(e) => e.key === "Escape" && onClose()} />
  </div>
);

async function mount(strict = false) {
  const s = shell();
  const native = nativeFrom(s.bridge);
  const watch = launchFileWatcher(native);
  const launches = vi.fn();
  const watchLaunchFiles = (handler: (p: string) => void, missing: (n: string) => void) =>
    counted("launch watcher", watch)((p) => (launches(p), handler(p)), missing);
  const app = (
    <AppRoot
      native={native}
      watchLaunchFiles={watchLaunchFiles}
      regions={{
        toolbar: <div className="stand-in-toolbar" />,
        sidePanel: <div className="stand-in-side" />,
        statusBar: <div className="stand-in-status" />,
        settings: (p) => <Settings {...p} />,
        palette: (p) => <Palette {...p} />,
      }}
    />
  );
  await act(async () => root!.render(strict ? <StrictMode>{app}</StrictMode> : app));
  await act(settle);
  return { launches };
}

const send = (event: string, detail?: unknown) => act(() => void window.dispatchEvent(new CustomEvent(event, { detail })));

describe("the application root", () => {
  it("draws its regions in their order", async () => {
    await mount();
    const order = Array.from(host.querySelectorAll(".stand-in-toolbar, .stand-in-side, .document-area, .stand-in-status"), (e) => e.className);
    expect(order).toEqual(["stand-in-toolbar", "stand-in-side", "document-area", "stand-in-status"]);
  });

  it("opens Settings on the pane asked for, and toggles it", async () => {
    await mount();
    expect(host.querySelector(".stand-in-settings")).toBeNull();
    send(SETTINGS_EVENT, { pane: "account" });
    expect(document.querySelector(".stand-in-settings")?.getAttribute("data-pane")).toBe("account");
    send(SETTINGS_EVENT, { pane: "fonts" });
    expect(document.querySelector(".stand-in-settings")?.getAttribute("data-pane")).toBe("fonts");
    // Asking again for the pane shown keeps it open.
    send(SETTINGS_EVENT, { pane: "fonts" });
    expect(document.querySelector(".stand-in-settings")?.getAttribute("data-pane")).toBe("fonts");
    send(SETTINGS_EVENT);
    expect(document.querySelector(".stand-in-settings")).toBeNull();
    send(SETTINGS_EVENT);
    expect(document.querySelector(".stand-in-settings")?.getAttribute("data-pane")).toBe("");
  });

  it("toggles the palette and gives the focus back to the element that asked", async () => {
    await mount();
    const asker = document.createElement("button");
    document.body.append(asker);
    asker.focus();
    send(PALETTE_EVENT, { from: asker });
    const field = document.querySelector<HTMLInputElement>(".stand-in-palette input")!;
    expect(document.activeElement).toBe(field);
    send(PALETTE_EVENT);
    expect(document.querySelector(".stand-in-palette")).toBeNull();
    expect(document.activeElement).toBe(asker);
  });

  it("keeps the window when Settings fails to draw, closing it with a notice", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const s = shell();
    const native = nativeFrom(s.bridge);
    const Broken = () => {
      throw new Error("no panes");
    };
    let text = "";
    const stop = onToasts((list) => (text = list.map((t) => t.text).join("|")));
    await act(async () => root!.render(<AppRoot native={native} watchLaunchFiles={() => () => {}} regions={{ settings: () => <Broken /> }} />));
    send(SETTINGS_EVENT, { pane: "account" });
    stop();
    expect(text).toBe("Settings could not be shown, and was closed.");
    expect(host.querySelector(".document-area")).not.toBeNull();
    vi.restoreAllMocks();
  });

  it("under strict mode installs its page-wide jobs once, hands launch files on once, and removes all on unmount", async () => {
    const { launches } = await mount(true);
    expect(live).toEqual({ "page handlers": 1, "field undo": 1, "drop watcher": 1, "launch watcher": 1 });
    expect(launches.mock.calls).toEqual([["/p/A.tsrl"]]);
    act(() => root!.unmount());
    root = null;
    expect(live).toEqual({ "page handlers": 0, "field undo": 0, "drop watcher": 0, "launch watcher": 0 });
  });
});
