import { describe, expect, it } from "vitest";
import { joinParts, packParts, type Json } from "./tsrlFile";
import { documentWriter, writeRequest, type Invoke, type WriteTsrlRequest } from "./tsrlWrite";
import { CodedError } from "../native/errors";

const doc = (...srcs: string[]): Json => ({
  type: "doc",
  content: srcs.map((src) => ({ type: "image", attrs: { src } })),
});

/// A stand-in for the native side: files by path, and the pictures of the
/// four most recently written paths, answering as `write_tsrl` does.
function fakeNative() {
  const files = new Map<string, string>();
  let cache: { path: string; pictures: Map<string, string> }[] = [];
  const calls: { name: string; args: Record<string, unknown> }[] = [];
  let failNext: CodedError | undefined;
  const invoke: Invoke = async (name, args) => {
    calls.push({ name, args });
    if (failNext !== undefined) {
      const failure = failNext;
      failNext = undefined;
      throw failure;
    }
    if (name === "write_text_file") {
      files.set(args.path as string, args.contents as string);
      return null;
    }
    const { path, head, order, blobs } = args as unknown as WriteTsrlRequest;
    const found = cache.find((e) => e.path === path);
    cache = cache.filter((e) => e !== found);
    const pictures = found?.pictures ?? new Map<string, string>();
    for (const [k, v] of Object.entries(blobs)) pictures.set(k, v);
    for (const k of [...pictures.keys()]) if (!order.includes(k)) pictures.delete(k);
    cache = [{ path, pictures }, ...cache].slice(0, 4);
    if (order.some((k) => !pictures.has(k))) throw CodedError.of("pictures_missing");
    files.set(path, joinParts({ head, blobs: Object.fromEntries(order.map((k) => [k, pictures.get(k)!])) }));
    return null;
  };
  return {
    invoke,
    files,
    calls,
    sent: () => calls.filter((c) => c.name === "write_tsrl").map((c) => Object.keys(c.args.blobs as object)),
    failOnce: (failure: CodedError) => (failNext = failure),
  };
}

describe("what a save sends", () => {
  it("sends every key in order and only the pictures not held", () => {
    const parts = packParts(doc("data:a", "data:b", "data:a"), []);
    const [a, b] = Object.keys(parts.blobs);
    expect(writeRequest("/d/x.tsrl", parts, new Set([a]))).toEqual({
      path: "/d/x.tsrl",
      head: parts.head,
      order: [a, b],
      blobs: { [b]: "data:b" },
    });
    expect(writeRequest("/d/x.tsrl", parts).blobs).toEqual(parts.blobs);
  });

  it("sends all pictures first, then only the new one, and writes the whole file each time", async () => {
    const native = fakeNative();
    const writer = documentWriter(native.invoke);
    await writer.writeDocumentFile("/d/x.tsrl", packParts(doc("data:a", "data:b"), []));
    const second = packParts(doc("data:a", "data:b", "data:c"), []);
    await writer.writeDocumentFile("/d/x.tsrl", second);
    expect(native.sent().map((keys) => keys.length)).toEqual([2, 1]);
    expect(native.sent()[1]).toEqual([Object.keys(second.blobs)[2]]);
    expect(native.files.get("/d/x.tsrl")).toBe(joinParts(second));
  });

  it("sends everything again when the native side has lost the pictures of a path", async () => {
    const native = fakeNative();
    const writer = documentWriter(native.invoke);
    const first = packParts(doc("data:first"), []);
    await writer.writeDocumentFile("/d/0.tsrl", first);
    for (const n of [1, 2, 3, 4]) await writer.writeDocumentFile(`/d/${n}.tsrl`, packParts(doc(`data:${n}`), []));
    await writer.writeDocumentFile("/d/0.tsrl", first);
    // The fifth path pushed the first out: nothing was sent, then everything.
    expect(native.sent().slice(-2)).toEqual([[], Object.keys(first.blobs)]);
    expect(native.files.get("/d/0.tsrl")).toBe(joinParts(first));
  });

  it("passes another failure on and sends every picture on the next save", async () => {
    const native = fakeNative();
    const writer = documentWriter(native.invoke);
    const parts = packParts(doc("data:a"), []);
    await writer.writeDocumentFile("/d/x.tsrl", parts);
    native.failOnce(new CodedError("failed", "Permission denied (os error 13)"));
    await expect(writer.writeDocumentFile("/d/x.tsrl", parts)).rejects.toThrow("Permission denied (os error 13)");
    await writer.writeDocumentFile("/d/x.tsrl", parts);
    expect(native.sent().map((keys) => keys.length)).toEqual([1, 0, 1]);
  });

  it.each([CodedError.of("unknown_command", { name: "write_tsrl" }), CodedError.of("not_allowed", { name: "write_tsrl" })])(
    "writes the joined text when the command is unavailable: $message",
    async (answer) => {
      const native = fakeNative();
      const writer = documentWriter(native.invoke);
      const parts = packParts(doc("data:a"), []);
      native.failOnce(answer);
      await writer.writeDocumentFile("/d/x.tsrl", parts);
      expect(native.calls.map((c) => c.name)).toEqual(["write_tsrl", "write_text_file"]);
      expect(native.files.get("/d/x.tsrl")).toBe(joinParts(parts));
    },
  );
});

describe("saves of one path", () => {
  it("never overlap, even when one fails, while other paths go at once", async () => {
    const log: string[] = [];
    const pending: { path: string; settle: (fail: boolean) => void }[] = [];
    const invoke: Invoke = (_name, args) =>
      new Promise((resolve, reject) => {
        log.push(`start ${args.path}`);
        pending.push({
          path: args.path as string,
          settle: (fail) => {
            log.push(`end ${args.path}`);
            if (fail) reject("No space left on device (os error 28)");
            else resolve(null);
          },
        });
      });
    const writer = documentWriter(invoke);
    const parts = packParts(doc(), []);
    const one = writer.writeDocumentFile("/a.tsrl", parts);
    const two = writer.writeDocumentFile("/a.tsrl", parts);
    const other = writer.writeDocumentFile("/b.tsrl", parts);
    const settled = () => new Promise((r) => setTimeout(r, 0));
    await settled();
    expect(log).toEqual(["start /a.tsrl", "start /b.tsrl"]);
    pending.shift()!.settle(true);
    await expect(one).rejects.toBe("No space left on device (os error 28)");
    await settled();
    expect(log).toEqual(["start /a.tsrl", "start /b.tsrl", "end /a.tsrl", "start /a.tsrl"]);
    for (const p of pending.splice(0)) p.settle(false);
    await Promise.all([two, other]);
  });
});
