import { describe, expect, it, vi } from "vitest";
import { nativeFrom } from "../native/bridge";
import { fakeShell, settle } from "./fake-shell";
import { launchFileWatcher, OPEN_FILES_EVENT } from "./launch-files";

describe("launch-file watcher", () => {
  it("hands the launch paths on in order, then every event's paths in arrival order", async () => {
    const shell = fakeShell({ launch_files: ["/a/One.tsrl", "/b/Two.tsrlbook"] });
    const watch = launchFileWatcher(nativeFrom(shell.bridge));
    const opened: string[] = [];
    watch((p) => opened.push(p));
    await settle();
    shell.send(OPEN_FILES_EVENT, ["/c.tsrl", "/d.tsrl"]);
    shell.send(OPEN_FILES_EVENT, ["/e.lyx"]);
    expect(opened).toEqual(["/a/One.tsrl", "/b/Two.tsrlbook", "/c.tsrl", "/d.tsrl", "/e.lyx"]);
  });

  it("hands the named files that do not exist to their own handler, from the launch and from events", async () => {
    const shell = fakeShell({ launch_files: ["/a.tsrl", { missing: "gone.tsrl" }, { other: 1 }, 7] });
    const opened: string[] = [];
    const missing: string[] = [];
    launchFileWatcher(nativeFrom(shell.bridge))((p) => opened.push(p), (name) => missing.push(name));
    await settle();
    shell.send(OPEN_FILES_EVENT, [{ missing: "/later/gone.lyx" }, "/b.tsrl"]);
    expect(opened).toEqual(["/a.tsrl", "/b.tsrl"]);
    expect(missing).toEqual(["gone.tsrl", "/later/gone.lyx"]);
  });

  it("asks once per page and does not hand the launch paths on to a re-installed watcher", async () => {
    const shell = fakeShell({ launch_files: ["/a.tsrl"] });
    const watch = launchFileWatcher(nativeFrom(shell.bridge));
    const first: string[] = [];
    const second: string[] = [];
    watch((p) => first.push(p))();
    await settle();
    const stop = watch((p) => second.push(p));
    await settle();
    shell.send(OPEN_FILES_EVENT, ["/b.tsrl"]);
    stop();
    shell.send(OPEN_FILES_EVENT, ["/c.tsrl"]);
    expect(shell.invoke.mock.calls.filter(([name]) => name === "launch_files")).toHaveLength(1);
    // The first was gone before the answer came: nobody had them yet, so the
    // re-installed one gets them; the event only reaches the live one.
    expect(first).toEqual([]);
    expect(second).toEqual(["/a.tsrl", "/b.tsrl"]);
    expect(shell.listeners(OPEN_FILES_EVENT)).toBe(0);
  });

  it.each([
    ["no answer", undefined],
    ["a failure", "fails"],
  ])("counts %s as an empty list and still hears events", async (_what, answer) => {
    const shell = fakeShell(answer === undefined ? { launch_files: null } : {});
    const opened: string[] = [];
    launchFileWatcher(nativeFrom(shell.bridge))((p) => opened.push(p));
    await settle();
    shell.send(OPEN_FILES_EVENT, ["/x.tsrl"]);
    expect(opened).toEqual(["/x.tsrl"]);
  });

  it("a handler that throws does not keep the next paths from opening", async () => {
    const shell = fakeShell({ launch_files: ["/bad.tsrl", "/good.tsrl"] });
    const opened: string[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    launchFileWatcher(nativeFrom(shell.bridge))((p) => {
      if (p === "/bad.tsrl") throw new Error("cannot");
      opened.push(p);
    });
    await settle();
    expect(opened).toEqual(["/good.tsrl"]);
    error.mockRestore();
  });
});
