// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type EditorView } from "prosemirror-view";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { resetReports, type Report } from "../reports/reports";
import { measureAndOffer } from "./selfBench";

const view = {} as EditorView;
const text = "idle, 3s                   busy 12 (longest 4)\ntyping at /home/ann/x";

let notices: Toast[];
let stop: () => void;
beforeEach(() => {
  resetReports({ storage: () => null });
  notices = [];
  stop = onToasts((list) => (notices = [...list]));
});
afterEach(() => {
  stop();
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
});

const flush = () => new Promise((r) => setTimeout(r, 0));
const said = () => notices.map((n) => [n.kind, n.text]);

describe("measureAndOffer", () => {
  it.each([
    ["copied, sent", true, true, "Measured. The results are on the clipboard, or send them to Tessarel.", ["success", "Sent. Thank you."]],
    ["not copied, not sent", false, false, "Measured. Send the results to Tessarel?", ["error", "Could not send them — check the connection and measure again."]],
  ])("%s", async (_name, copies, sends, offer, after) => {
    const copy = vi.fn(async () => {
      if (!copies) throw new Error("no clipboard");
    });
    const sent: Report[] = [];
    const send = vi.fn(async (r: Report) => (sent.push(r), sends));
    let measuring = "";
    const measure = vi.fn(async () => {
      measuring = notices.map((n) => n.text).join("|");
      return text;
    });
    await measureAndOffer(view, { measure, copy, send });
    expect(measuring).toBe("Measuring — leave the window alone for about a minute.");
    expect(copy).toHaveBeenCalledWith(text);
    const offered = notices.find((n) => n.text === offer)!;
    expect(offered).toMatchObject({ kind: "success", stays: true, action: { label: "Send to Tessarel" } });
    offered.action!.onChoose();
    await flush();
    await flush();
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ kind: "speed", detail: "Measure Tessarel's speed", speed: text.replace("/home/ann/x", "<path>") });
    expect(said()).toContainEqual(after);
  });
});
