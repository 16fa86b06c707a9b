import { describe, expect, it } from "vitest";
import { ask, askWithAlternative, pendingAsk } from "./askStore";

const question = (title: string) => ({ title, message: "", confirm: "OK" });

describe("ask", () => {
  it("resolves the first of two questions to null, and shows only the second", async () => {
    const first = ask(question("First"));
    const second = ask(question("Second"));
    expect(await first).toBeNull();
    expect(pendingAsk()?.title).toBe("Second");
    pendingAsk()!.onConfirm("yes");
    expect(await second).toBe("yes");
    expect(pendingAsk()).toBeNull();
  });

  it("settles once: a late cancel of an answered question changes nothing", async () => {
    const answer = ask(question("Once"));
    const shown = pendingAsk()!;
    shown.onConfirm("");
    const later = ask(question("Later"));
    shown.settle!(null);
    expect(await answer).toBe("");
    expect(pendingAsk()?.title).toBe("Later");
    pendingAsk()!.settle!(null);
    expect(await later).toBeNull();
  });

  it("tells which button answered a question with an alternative", async () => {
    const viaAlternative = askWithAlternative(question("Keep?"), "Keep both");
    pendingAsk()!.alternative!.onChoose(" as typed ");
    expect(await viaAlternative).toEqual({ text: " as typed ", choice: "alternative" });

    const viaConfirm = askWithAlternative(question("Keep?"), "Keep both", { quiet: true });
    expect(pendingAsk()?.alternative?.quiet).toBe(true);
    pendingAsk()!.onConfirm("mine");
    expect(await viaConfirm).toEqual({ text: "mine", choice: "confirm" });

    const cancelled = askWithAlternative(question("Keep?"), "Keep both");
    pendingAsk()!.settle!(null);
    expect(await cancelled).toBeNull();
  });
});
