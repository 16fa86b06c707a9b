// @vitest-environment jsdom
import { createServer, type Server } from "node:http";
import { type AddressInfo } from "node:net";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { dismissToast, onToasts, type Toast } from "../notices/notices";
import { ReportCard } from "./ReportCard";
import { CONTACT_KEY, offerReport, resetReports } from "./reports";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let server: Server;
let received: unknown[];
let address: string;
let root: Root;
let host: HTMLElement;
let notices: Toast[];
let stopNotices: () => void;
let stored: Map<string, string>;

beforeEach(async () => {
  received = [];
  server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      received.push(JSON.parse(body));
      res.writeHead(200).end("{}");
    });
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  address = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  stored = new Map();
  const storage = { getItem: (k: string) => stored.get(k) ?? null, setItem: (k: string, v: string) => void stored.set(k, v), removeItem: (k: string) => void stored.delete(k) };
  resetReports({ storage: () => storage, address: () => address, fetch: globalThis.fetch });
  notices = [];
  stopNotices = onToasts((list) => (notices = [...list]));
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() => root.render(<ReportCard />));
});
afterEach(async () => {
  act(() => root.unmount());
  document.body.replaceChildren();
  stopNotices();
  onToasts((list) => list.forEach((t) => dismissToast(t.id)))();
  await new Promise((r) => server.close(r));
});

const until = async (check: () => boolean) => {
  const deadline = Date.now() + 3000;
  while (!check() && Date.now() < deadline) await act(() => new Promise((r) => setTimeout(r, 10)));
  expect(check()).toBe(true);
};
const button = (text: string) => Array.from(host.querySelectorAll("button")).find((b) => b.textContent === text)!;
const type = (field: HTMLInputElement | HTMLTextAreaElement, value: string) =>
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value")!.set!;
    setter.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });

describe("the report card", () => {
  it("shows the scrubbed report, sends it with the contact, and closes on success", async () => {
    await act(() => offerReport("error", "cannot open /home/ann/Thesis.tsrl for ann@example.com"));
    expect(host.querySelector(".report-title")?.textContent).toBe("Something went wrong inside Tessarel.");
    await until(() => !button("Send it").disabled);
    act(() => button("Look at it first").click());
    const shown = JSON.parse(host.querySelector(".report-json")!.textContent!);
    expect(shown.detail).toBe("cannot open <path> for <email>");
    type(host.querySelector<HTMLInputElement>(".report-contact input")!, "  +972 50 000 0000 ");
    act(() => button("Send it").click());
    await until(() => host.querySelector(".report-card") === null);
    expect(received).toEqual([expect.objectContaining({ kind: "error", detail: "cannot open <path> for <email>", contact: "+972 50 000 0000" })]);
    expect(stored.get(CONTACT_KEY)).toBe("+972 50 000 0000");
    expect(notices.map((n) => [n.kind, n.text])).toEqual([["success", "Sent — thank you. It helps me find what happened."]]);
  });

  it("stays, with the error notice, when the service cannot be reached", async () => {
    address = "http://127.0.0.1:9";
    await act(() => offerReport("freeze", "The page stopped for 25 seconds."));
    expect(host.querySelector(".report-title")?.textContent).toBe("Tessarel stopped responding for a while.");
    await until(() => !button("Send it").disabled);
    act(() => button("Send it").click());
    await until(() => notices.length > 0);
    expect(notices.map((n) => [n.kind, n.text])).toEqual([["error", "Could not send it just now. Try again in a moment."]]);
    expect(host.querySelector(".report-card")).not.toBeNull();
    act(() => button("Not now").click());
    expect(host.querySelector(".report-card")).toBeNull();
  });

  it("keeps the first offer until it is dealt with, and steps aside for a modal card", async () => {
    await act(() => offerReport("crash", "The last session did not close properly: x"));
    await act(() => offerReport("loop", "pages"));
    expect(host.querySelector(".report-title")?.textContent).toBe("Tessarel did not close properly last time.");
    const modal = document.createElement("div");
    modal.setAttribute("role", "dialog");
    modal.textContent = "a question";
    document.body.append(modal);
    await until(() => host.querySelector(".report-card") === null);
    modal.remove();
    await until(() => host.querySelector(".report-card") !== null);
  });
});
