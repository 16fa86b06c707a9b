import { describe, expect, it } from "vitest";
import { CodedError } from "../native/errors";
import { drawingService, preambleFor } from "./drawing";

// A native side whose `render_tikz` answers from a table, one at a time
// or not: it notes the most compiles it saw running at once.
function standIn(answer: (code: string) => unknown) {
  let running = 0;
  const seen = { calls: [] as string[], most: 0 };
  const host = {
    isDesktop: true,
    invoke: async <T>(name: string, args: Record<string, unknown> = {}): Promise<T> => {
      expect(name).toBe("render_tikz");
      seen.calls.push(String(args.code));
      seen.most = Math.max(seen.most, ++running);
      await new Promise((r) => setTimeout(r, 5));
      running--;
      const got = answer(String(args.code));
      if (got instanceof Error) throw got;
      return got as T;
    },
  };
  return { host, seen };
}

describe("the drawing service", () => {
  it("compiles one at a time, and remembers what failed with its message", async () => {
    const { host, seen } = standIn((code) =>
      code === "bad" ? new CodedError("failed", "Undefined control sequence. (line 7 of the picture)") : { svg: `data:image/svg+xml;base64,${code}`, width_pt: 56.69, height_pt: 10 },
    );
    const drawings = drawingService(host);
    const results = await Promise.allSettled([drawings.draw("a", ""), drawings.draw("bad", "\\usepackage{x}"), drawings.draw("b", "")]);
    expect(seen.most).toBe(1);
    expect(results.map((r) => r.status)).toEqual(["fulfilled", "rejected", "fulfilled"]);
    expect(results[0].status === "fulfilled" && results[0].value).toEqual({ svg: "data:image/svg+xml;base64,a", widthPt: 56.69 });
    expect([drawings.failedBefore("bad"), drawings.failedBefore("a")]).toEqual([true, false]);
    expect(drawings.failure("bad")).toBe("Undefined control sequence. (line 7 of the picture)");
    expect(drawings.canDraw()).toBe(true);
    expect(drawings.asked).toBe(3);
  });

  it("stops drawing on arrival once a TeX program is missing", async () => {
    const missing = new CodedError("program_missing", "XeLaTeX is not installed, so a picture cannot be drawn. The document still opens and shows the pictures it already has.", undefined, "xelatex");
    const drawings = drawingService(standIn(() => missing).host);
    await expect(drawings.draw("a", "")).rejects.toBe(missing);
    expect(drawings.canDraw()).toBe(false);
  });

  it("cannot draw without the desktop", () => {
    expect(drawingService({ isDesktop: false, invoke: () => Promise.reject(new Error("no")) }).canDraw()).toBe(false);
  });
});

describe("the preamble a drawing compiles with", () => {
  it("is the document's own, then the document's macros the drawing uses", async () => {
    const { schema } = await import("../document/schema");
    const doc = schema.nodes.doc.create({ preamble: "\\usetikzlibrary{arrows}" }, [
      schema.nodes.macros.create(null, schema.text("\\newcommand{\\R}{\\mathbb{R}}\n\\newcommand{\\N}{\\mathbb{N}}")),
      schema.nodes.paragraph.create(),
    ]);
    const view = { state: { doc } } as unknown as Parameters<typeof preambleFor>[0];
    expect(preambleFor(view, "\\node {$\\R$};")).toBe("\\usetikzlibrary{arrows}\n\\providecommand{\\R}{}\\renewcommand{\\R}{\\mathbb{R}}");
    expect(preambleFor(view, "\\node {x};")).toBe("\\usetikzlibrary{arrows}");
  });
});
