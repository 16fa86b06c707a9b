// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { nativeFrom, type Native } from "../native/bridge";
import { bootSteps, type BootPage } from "./boot";
import { fakeShell, settle } from "./fake-shell";
import { OPEN_FILES_EVENT } from "./launch-files";
import { onToasts, type Toast } from "../notices/notices";
import { runBoot } from "./steps";
import { setLanguage } from "../language/uiLanguage";
import { ask, pendingAsk } from "../ui/askStore";
import { FIRST_FACES } from "../styles/textFaces";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// The roots the boot creates, so each test unmounts its interface: an
// editor view left mounted keeps timers that outlive the test's page.
const roots = vi.hoisted(() => [] as { unmount(): void }[]);
// Whether the window's chrome was solid when each root was created, and the
// face and paper the body carried then.
const solidAtDraw = vi.hoisted(() => [] as boolean[]);
const themeAtDraw = vi.hoisted(() => [] as [string | undefined, string][]);
vi.mock("react-dom/client", async (actual) => {
  const client = await actual<typeof import("react-dom/client")>();
  return {
    ...client,
    createRoot: (...args: Parameters<typeof client.createRoot>) => {
      const root = client.createRoot(...args);
      roots.push(root);
      solidAtDraw.push(document.body.classList.contains("solid-chrome"));
      themeAtDraw.push([document.body.dataset.theme, document.body.style.getPropertyValue("--paper")]);
      return root;
    },
  };
});

function page(coarse = false): BootPage {
  return { document, coarsePointerOnly: () => coarse };
}

beforeEach(() => {
  document.body.innerHTML = '<div id="root"></div>';
  document.body.className = "";
  solidAtDraw.length = 0;
  themeAtDraw.length = 0;
  performance.clearMarks();
});
afterEach(() => {
  act(() => {
    for (const root of roots.splice(0)) root.unmount();
  });
  document.body.innerHTML = "";
});

async function boot(native: Native, coarse = false) {
  await act(async () => {
    await runBoot(bootSteps(native, page(coarse)));
  });
  // The subscriptions the mounted root made complete a round trip later.
  await act(settle);
}

// Mounting the whole interface in a simulated page takes a while on a loaded
// machine; the time limit only catches a hang.
describe("boot", { timeout: 120_000 }, () => {
  it("draws the interface last, once every other step has finished and the window's look is set", async () => {
    const steps = bootSteps(nativeFrom(fakeShell({ launch_files: [], chrome_can_blur: false }).bridge), page());
    const rootsAfterStep: number[] = [];
    await act(async () => {
      await runBoot(steps.map((step) => ({ name: step.name, run: async () => {
        await step.run();
        rootsAfterStep.push(roots.length);
      } })));
    });
    await act(settle);
    expect(rootsAfterStep.slice(0, -1).every((n) => n === 0)).toBe(true);
    expect(rootsAfterStep.at(-1)).toBe(1);
    expect(solidAtDraw).toEqual([true]);
    expect(document.querySelector("#tessarel-app .document-name")?.textContent).toBe("Untitled");
    expect(document.querySelector("#tessarel-app .ProseMirror")).not.toBeNull();
    expect(performance.getEntriesByName("tessarel:render")).toHaveLength(1);
    expect(performance.getEntriesByName("tessarel:mounted").length).toBeGreaterThan(0);
  });

  // A face loaded after the first drawing has the pages laid out again; a
  // face that never comes must not hold the window back.
  it.each([
    ["once the first faces have loaded", true],
    ["without them when they keep it waiting", false],
  ])("draws the interface %s", async (_, answered) => {
    const pending: (() => void)[] = [];
    Object.defineProperty(document, "fonts", {
      configurable: true,
      value: {
        ready: Promise.resolve(),
        status: "loaded",
        forEach: () => {},
        check: () => true,
        addEventListener: () => {},
        removeEventListener: () => {},
        load: () => new Promise((done) => pending.push(() => done([{ status: "loaded" }]))),
      },
    });
    try {
      const booted = act(async () => {
        await runBoot(bootSteps(nativeFrom(fakeShell({ launch_files: [] }).bridge), page()));
      });
      await vi.waitFor(() => expect(pending).toHaveLength(FIRST_FACES.length));
      expect(roots).toHaveLength(0);
      if (answered) for (const load of pending) load();
      await booted;
      await act(settle);
      expect(roots).toHaveLength(1);
      const marks = performance.getEntriesByName("tessarel:faces") as PerformanceMark[];
      expect(marks.map((m) => m.detail)).toEqual(answered ? [{ loaded: FIRST_FACES.length, of: FIRST_FACES.length }] : []);
    } finally {
      delete (document as { fonts?: unknown }).fonts;
    }
  });

  it("puts a stored theme on the body before the interface is drawn", async () => {
    localStorage.setItem("tessarel.theme", JSON.stringify({ base: "dark", light: {}, dark: { paper: "#493f2b" } }));
    try {
      await boot(nativeFrom(fakeShell({ launch_files: [] }).bridge));
    } finally {
      localStorage.removeItem("tessarel.theme");
    }
    expect(themeAtDraw).toEqual([["dark", "#493f2b"]]);
  });

  it("starts a step only when the one before has finished, and goes on past a failure", async () => {
    const seen: string[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await runBoot([
      { name: "slow", run: () => new Promise<void>((r) => setTimeout(() => (seen.push("slow done"), r()), 20)) },
      { name: "fails", run: () => Promise.reject(new Error("unreadable")) },
      { name: "last", run: () => void seen.push("last ran") },
    ], (name) => seen.push(name));
    expect(seen).toEqual(["slow", "slow done", "fails", "last", "last ran"]);
    expect(error).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });

  it.each([
    [false, false],
    [true, true],
  ])("on the desktop, chrome_can_blur answering %s gives solid chrome: %s", async (canBlur, solid) => {
    await boot(nativeFrom(fakeShell({ launch_files: [], chrome_can_blur: canBlur }).bridge));
    expect(document.body.classList.contains("solid-chrome")).toBe(!solid);
  });

  it("in the browser build asks nothing of the native side and hears no native event", async () => {
    const invoke = vi.fn();
    const listen = vi.fn();
    const browser: Native = { ...nativeFrom(undefined), invoke, invokeBytes: invoke, listenNative: listen };
    await boot(browser);
    expect(invoke).not.toHaveBeenCalled();
    expect(listen).not.toHaveBeenCalled();
    expect(document.getElementById("tessarel-app")).not.toBeNull();
    expect(nativeFrom(undefined).listenNative("tessarel://open-files", () => {
      throw new Error("heard");
    })).toBeTypeOf("function");
  });

  it("in the browser build on a phone draws the notice instead of the interface", async () => {
    await boot(nativeFrom(undefined), true);
    const root = document.getElementById("root")!;
    expect(root.querySelector("h1")?.textContent).toBe("Tessarel needs a computer, for now");
    expect(root.querySelector("a")?.textContent).toBe("About Tessarel");
    expect(document.getElementById("tessarel-app")).toBeNull();
  });

  it("hands the launch files on once under strict mode, and each event's paths once", async () => {
    let notices: readonly Toast[] = [];
    const stop = onToasts((list) => (notices = list));
    const shell = fakeShell({ launch_files: ["/p/Paper.tsrl", "/p/Thesis.TSRLBOOK"] });
    await boot(nativeFrom(shell.bridge));
    await act(async () => {
      shell.send(OPEN_FILES_EVENT, ["/p/Later.tsrl", "/p/Second.tsrlbook"]);
    });
    const handed = performance.getEntriesByName("tessarel:open-path").map((m) => (m as PerformanceMark).detail);
    expect(handed).toEqual([
      { path: "/p/Paper.tsrl", as: "document" },
      { path: "/p/Thesis.TSRLBOOK", as: "notebook" },
      { path: "/p/Later.tsrl", as: "document" },
      { path: "/p/Second.tsrlbook", as: "notebook" },
    ]);
    // A notebook is answered that it cannot open yet, once per request.
    expect(notices.filter((n) => n.text.includes("notebooks")).map((n) => [n.kind, n.text])).toEqual([
      ["error", "Opening notebooks is not available yet in this version of Tessarel."],
      ["error", "Opening notebooks is not available yet in this version of Tessarel."],
    ]);
    stop();
    expect(shell.invoke.mock.calls.filter(([name]) => name === "launch_files")).toHaveLength(1);
  });

  it("marks the root with the interface language, and the interface follows a change of it at once", async () => {
    document.documentElement.removeAttribute("lang");
    await boot(nativeFrom(fakeShell({ launch_files: [] }).bridge));
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(["en", "ltr"]);
    act(() => void ask({ title: "Remove this macro?", message: "Formulas that use it will show its name instead.", confirm: "Remove" }));
    const cancel = () => document.querySelector(".modal-actions button")?.textContent;
    expect(cancel()).toBe("Cancel");
    try {
      act(() => setLanguage("he"));
      expect([document.documentElement.lang, document.documentElement.dir, cancel()]).toEqual(["he", "rtl", "ביטול"]);
      expect(document.querySelector("#tessarel-app .document-name")?.textContent).toBe("ללא שם");
    } finally {
      act(() => setLanguage("en"));
      localStorage.removeItem("tessarelLanguage");
      act(() => pendingAsk()?.settle?.(null));
    }
  });
});
