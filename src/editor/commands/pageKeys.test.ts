// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { commandLabel, isCommandSupported } from "./commandTable";
import { KeyBindings, type ActiveBinding } from "./keyBindings";
import { parseLyxKeys } from "./keyNotation";
import { onToasts, type Toast } from "../notices/notices";
import { TOLD_REPLACED_KEY, tellReplaced } from "./pageKeys";
import { readUserBinds, setUserBindsStorage, userBindsVersion, writeUserBinds } from "./userBinds";

const bindings = () =>
  new KeyBindings({
    flavour: "cua", platform: "linux", browser: false,
    readUser: readUserBinds, userVersion: userBindsVersion, isCommandSupported, commandLabel, translate: (k) => k,
  });

const user = (key: string, command: string): ActiveBinding => ({ key, command, chords: parseLyxKeys(key, "cua"), source: "user" });

let notices: readonly Toast[] = [];
let stop = () => {};
beforeEach(() => {
  localStorage.clear();
  setUserBindsStorage(localStorage);
  stop = onToasts((list) => (notices = list));
});
afterEach(() => {
  stop();
});

describe("telling that a key of the user's replaced a built-in one", () => {
  it("tells once, lastingly, and gives the key back when asked", () => {
    writeUserBinds({ binds: [{ key: "C-b", command: "font-emph" }], unbinds: [], from: "" });
    tellReplaced(user("C-b", "font-emph"), bindings());
    const told = notices.filter((n) => n.text.startsWith("Ctrl+B"));
    expect(told.map((n) => [n.text, n.action?.label, n.stays])).toEqual([
      ["Ctrl+B is your shortcut now, so it no longer does font boldsymbol.", "Give it back", true],
    ]);
    expect(JSON.parse(localStorage.getItem(TOLD_REPLACED_KEY)!)).toEqual(["C-b"]);

    tellReplaced(user("C-b", "font-emph"), bindings());
    expect(notices.filter((n) => n.text.startsWith("Ctrl+B is"))).toHaveLength(1);

    told[0].action!.onChoose();
    expect(readUserBinds().binds).toEqual([]);
    expect(notices.at(-1)?.text).toBe("Ctrl+B does font boldsymbol again.");
  });

  it.each([
    ["a key that did nothing before", [{ key: "C-j", command: "font-emph" }], user("C-j", "font-emph")],
    ["a binding no longer stored", [], user("C-b", "font-emph")],
    ["a key that does the same as before", [{ key: "C-b", command: "font-boldsymbol" }], user("C-b", "font-boldsymbol")],
  ])("says nothing for %s", (_name, binds, ran) => {
    writeUserBinds({ binds, unbinds: [], from: "" });
    const before = notices.length;
    tellReplaced(ran, bindings());
    expect(notices.length).toBe(before);
  });
});
