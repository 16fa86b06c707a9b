import { afterEach, describe, expect, it, vi } from "vitest";
import { setLanguage } from "../language/uiLanguage";
import { nativeFrom } from "../native/bridge";
import { CLOSE_REQUESTED_EVENT, QUIT_REQUESTED_EVENT, type CloseChoice, settleClose, unsavedPrompt, watchCloseRequests } from "./closeGuard";
import { fakeShell, settle } from "./fake-shell";

describe("unsaved-changes prompt", () => {
  it.each([
    [["Paper.tsrl"], "“Paper.tsrl” has changes that haven’t been saved. Save them before closing?"],
    [["Paper.tsrl", "Untitled"], "“Paper.tsrl”, “Untitled” have changes that haven’t been saved. Save them before closing?"],
  ])("names %j", (names, message) => {
    expect(unsavedPrompt(names)).toEqual({ title: "Unsaved changes", message, cancel: "Cancel", discard: "Discard", save: "Save" });
  });

  afterEach(() => setLanguage("en"));

  // Each language quotes the names with its own marks, which read as a pair
  // in its direction.
  it.each([
    ["he", "„ללא שם”"],
    ["ar", "«ללא שם»"],
  ] as const)("quotes the names as %s does", (code, quoted) => {
    setLanguage(code);
    expect(unsavedPrompt(["ללא שם"]).message).toContain(quoted);
  });
});

describe("settling a close", () => {
  it.each<[string, string[], CloseChoice | null, boolean, "closed" | "kept", boolean, boolean]>([
    // what, unsaved names, the user's choice (null: not asked), saves succeed, outcome, saved, copies forgotten
    ["nothing unsaved closes without asking", [], null, true, "closed", false, false],
    ["Cancel keeps the window and the copies", ["A"], "cancel", true, "kept", false, false],
    ["Discard forgets the copies, then closes without saving", ["A"], "discard", true, "closed", false, true],
    ["Save closes once everything is saved", ["A", "B"], "save", true, "closed", true, false],
    ["a failed save keeps the window", ["A"], "save", false, "kept", true, false],
  ])("%s", async (_what, names, choice, saves, outcome, saved, forgotten) => {
    const order: string[] = [];
    const saveAll = vi.fn(async () => saves);
    const discardAll = vi.fn(async () => {
      order.push("forget");
    });
    const askUser = vi.fn(async () => choice ?? "cancel");
    const destroy = vi.fn(async () => {
      order.push("destroy");
      return null;
    });
    expect(await settleClose({ unsavedNames: () => names, saveAll, discardAll }, askUser, destroy)).toBe(outcome);
    expect(askUser).toHaveBeenCalledTimes(choice === null ? 0 : 1);
    expect(saveAll).toHaveBeenCalledTimes(saved ? 1 : 0);
    expect(order).toEqual([...(forgotten ? ["forget"] : []), ...(outcome === "closed" ? ["destroy"] : [])]);
  });

  it("a failure to forget the copies does not keep the window", async () => {
    const destroy = vi.fn(async () => null);
    const discardAll = () => Promise.reject(new Error("gone"));
    expect(await settleClose({ unsavedNames: () => ["A"], saveAll: async () => true, discardAll }, async () => "discard", destroy)).toBe("closed");
    expect(destroy).toHaveBeenCalledTimes(1);
  });

  it("a save that throws counts as failed and keeps the window", async () => {
    const destroy = vi.fn(async () => null);
    const saveAll = () => Promise.reject(new Error("disk full"));
    expect(await settleClose({ unsavedNames: () => ["A"], saveAll, discardAll: async () => {} }, async () => "save", destroy)).toBe("kept");
    expect(destroy).not.toHaveBeenCalled();
  });
});

describe("close requests of the window", () => {
  const calls = (invoke: { mock: { calls: unknown[][] } }) => invoke.mock.calls.map(([name]) => name);

  it("acknowledges a close request before it asks, and asks again for a held quit", async () => {
    const shell = fakeShell({ close_heard: null, "plugin:window|destroy": null });
    let answer: (choice: CloseChoice) => void = () => {};
    const askUser = vi.fn(() => new Promise<CloseChoice>((r) => (answer = r)));
    watchCloseRequests(nativeFrom(shell.bridge), { unsavedNames: () => ["Paper.tsrl"], saveAll: async () => true, discardAll: async () => {} }, askUser);
    await settle();
    shell.send(CLOSE_REQUESTED_EVENT, null);
    expect(calls(shell.invoke)).toEqual(["close_heard"]);
    expect(askUser).toHaveBeenCalledTimes(1);
    answer("cancel");
    await settle();
    expect(calls(shell.invoke)).toEqual(["close_heard"]);

    // A held quit asks the same question; it is not a close request, so it
    // is not acknowledged.
    shell.send(QUIT_REQUESTED_EVENT, null);
    expect(askUser).toHaveBeenCalledTimes(2);
    answer("discard");
    await settle();
    expect(calls(shell.invoke)).toEqual(["close_heard", "plugin:window|destroy"]);
  });

  it("tells the native side when it keeps the window at a held quit, and only then", async () => {
    const shell = fakeShell({ close_heard: null, quit_kept: null, "plugin:window|destroy": null });
    let answer: (choice: CloseChoice) => void = () => {};
    const askUser = vi.fn(() => new Promise<CloseChoice>((r) => (answer = r)));
    let saved = false;
    watchCloseRequests(nativeFrom(shell.bridge), { unsavedNames: () => ["Paper.tsrl"], saveAll: async () => saved, discardAll: async () => {} }, askUser);
    await settle();
    // Cancel at the question of a held quit, then a save that fails.
    for (const choice of ["cancel", "save"] as const) {
      shell.send(QUIT_REQUESTED_EVENT, null);
      answer(choice);
      await settle();
    }
    // Cancel at a close request is no quit kept.
    shell.send(CLOSE_REQUESTED_EVENT, null);
    answer("cancel");
    await settle();
    expect(calls(shell.invoke)).toEqual(["quit_kept", "quit_kept", "close_heard"]);
    saved = true;
    shell.send(QUIT_REQUESTED_EVENT, null);
    answer("save");
    await settle();
    expect(calls(shell.invoke)).toEqual(["quit_kept", "quit_kept", "close_heard", "plugin:window|destroy"]);
  });

  it("closes at once when nothing is unsaved, and stops listening when asked", async () => {
    const shell = fakeShell({ close_heard: null, "plugin:window|destroy": null });
    const stop = watchCloseRequests(nativeFrom(shell.bridge), { unsavedNames: () => [], saveAll: async () => true, discardAll: async () => {} }, vi.fn());
    await settle();
    shell.send(CLOSE_REQUESTED_EVENT, null);
    await settle();
    expect(calls(shell.invoke)).toEqual(["close_heard", "plugin:window|destroy"]);
    stop();
    expect([shell.listeners(CLOSE_REQUESTED_EVENT), shell.listeners(QUIT_REQUESTED_EVENT)]).toEqual([0, 0]);
  });

  it("does nothing in a browser", () => {
    expect(() => watchCloseRequests(nativeFrom(undefined), { unsavedNames: () => [], saveAll: async () => true, discardAll: async () => {} }, vi.fn())()).not.toThrow();
  });
});
