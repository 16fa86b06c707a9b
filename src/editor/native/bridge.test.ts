import { describe, expect, it } from "vitest";
import { nativeFrom, type ShellBridge } from "./bridge";
import { CodedError } from "./errors";

// A bridge whose subscriptions complete when the test says so.
function fakeBridge() {
  const calls: { name: string; body: unknown; headers?: Record<string, string> }[] = [];
  const handlers = new Map<string, Set<(p: unknown) => void>>();
  const pending: (() => void)[] = [];
  let stopped = 0;
  const bridge: ShellBridge = {
    invoke: async (name, body, headers) => {
      calls.push({ name, body, headers });
      if (name === "fails") throw { code: "unknown_command", message: "Command fails not found" };
      if (name === "not_utf8") throw { code: "not_utf8", message: "a.tex is not saved as UTF-8 text, so it cannot be read.", offset: 3, length: 1 };
      if (name === "render") throw { code: "program_missing", message: "XeLaTeX is not installed.", program: "xelatex" };
      if (name === "odd") throw "a bare text";
      return { name };
    },
    listen: (event, handler) =>
      new Promise((resolve) => {
        pending.push(() => {
          if (!handlers.has(event)) handlers.set(event, new Set());
          handlers.get(event)!.add(handler);
          resolve(async () => {
            stopped += 1;
            handlers.get(event)!.delete(handler);
          });
        });
      }),
  };
  const send = (event: string, payload: unknown) => handlers.get(event)?.forEach((h) => h(payload));
  const complete = async () => {
    pending.splice(0).forEach((p) => p());
    await new Promise((r) => setTimeout(r, 0));
  };
  return { bridge, calls, send, complete, stopped: () => stopped };
}

describe("native bridge", () => {
  it("in a plain browser does nothing and never calls out", async () => {
    const native = nativeFrom(undefined);
    expect(native.isDesktop).toBe(false);
    const heard: unknown[] = [];
    const stop = native.listenNative("tessarel://open-files", (p) => heard.push(p));
    stop();
    await expect(native.invoke("launch_files")).rejects.toMatchObject({
      code: "desktop_only",
      message: "The desktop application is needed for this.",
    });
  });

  it("passes arguments and rejects with the command's code, sentence and place", async () => {
    const fake = fakeBridge();
    const native = nativeFrom(fake.bridge);
    expect(native.isDesktop).toBe(true);
    await expect(native.invoke("launch_files")).resolves.toEqual({ name: "launch_files" });
    const failure = await native.invoke("fails", { a: 1 }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(CodedError);
    expect(failure).toMatchObject({ code: "unknown_command", message: "Command fails not found" });
    await expect(native.invoke("not_utf8")).rejects.toMatchObject({ code: "not_utf8", offset: 3, length: 1 });
    await expect(native.invoke("render")).rejects.toMatchObject({ code: "program_missing", program: "xelatex" });
    await expect(native.invokeBytes("odd", new Uint8Array([1]))).rejects.toMatchObject({ code: "failed", message: "a bare text" });
    expect(fake.calls.map((c) => c.body)).toEqual([{}, { a: 1 }, {}, {}, new Uint8Array([1])]);
  });

  it("sends a Blob as an ArrayBuffer with its headers", async () => {
    const fake = fakeBridge();
    const native = nativeFrom(fake.bridge);
    await native.invokeBytes("convert_picture", new Blob([new Uint8Array([0, 255, 7])]), { "x-name": "a.png" });
    const sent = fake.calls[0];
    expect(sent.body).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(sent.body as ArrayBuffer)]).toEqual([0, 255, 7]);
    expect(sent.headers).toEqual({ "x-name": "a.png" });
  });

  it("hears events until unsubscribed", async () => {
    const fake = fakeBridge();
    const heard: unknown[] = [];
    const stop = nativeFrom(fake.bridge).listenNative("tessarel://open-files", (p) => heard.push(p));
    await fake.complete();
    fake.send("tessarel://open-files", ["/a.tsrl"]);
    fake.send("other", 1);
    stop();
    fake.send("tessarel://open-files", ["/b.tsrl"]);
    expect(heard).toEqual([["/a.tsrl"]]);
    expect(fake.stopped()).toBe(1);
  });

  it("drops a subscription unsubscribed before it completed", async () => {
    const fake = fakeBridge();
    const heard: unknown[] = [];
    const stop = nativeFrom(fake.bridge).listenNative("tessarel://open-files", (p) => heard.push(p));
    stop();
    await fake.complete();
    fake.send("tessarel://open-files", ["/late.tsrl"]);
    expect(heard).toEqual([]);
    expect(fake.stopped()).toBe(1);
  });
});
