import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { FIRST_FACES, loadFirstFaces, textFaceFiles } from "./textFaces";

const repo = join(__dirname, "../../..");
const modules = join(repo, "node_modules");

// One `@font-face` rule of a sheet, as its family, slope, weight and first file.
function declaredFaces(css: string) {
  return [...css.matchAll(/@font-face\s*\{([^}]*)\}/g)].map(([, body]) => ({
    family: /font-family:\s*["']?([^;"']+)/.exec(body)?.[1],
    italic: /font-style:\s*italic/.test(body),
    weight: Number(/font-weight:\s*(\d+)/.exec(body)?.[1] ?? 400),
    file: /url\(([^)]+)\)/.exec(body)?.[1],
  }));
}

// A first face's `font` value as the family, slope and weight it names.
function named(font: string) {
  const words = font.split(" ");
  const family = words.at(-1)!;
  return { family, italic: words.includes("italic"), weight: Number(words.find((w) => /^\d+$/.test(w)) ?? 400) };
}

describe("the faces every page draws first", () => {
  it("are asked for ahead in the page's head, each file once, as fonts the page may read", () => {
    const html = readFileSync(join(repo, "src/editor/index.html"), "utf8");
    const preloads = [...html.matchAll(/<link\b[^>]*rel="preload"[^>]*>/g)].map(([tag]) => ({
      href: /href="([^"]+)"/.exec(tag)?.[1],
      as: /\bas="([^"]+)"/.exec(tag)?.[1],
      type: /\btype="([^"]+)"/.exec(tag)?.[1],
      crossorigin: /\bcrossorigin\b/.test(tag),
    }));
    expect(preloads).toEqual(
      FIRST_FACES.map((f) => ({ href: `../../node_modules/${f.file}`, as: "font", type: "font/woff2", crossorigin: true })),
    );
    for (const f of FIRST_FACES) expect(existsSync(join(modules, f.file)), f.file).toBe(true);
  });

  // A preloaded file the face is not drawn from is fetched for nothing, and
  // the face waits for its own file as before.
  it("are each drawn from the very file asked for ahead", () => {
    const katex = declaredFaces(readFileSync(join(modules, "katex/dist/katex.min.css"), "utf8"));
    for (const f of FIRST_FACES) {
      const { family, italic, weight } = named(f.font);
      const name = f.file.slice(f.file.lastIndexOf("/") + 1);
      const shipped = textFaceFiles.filter((t) => t.family === family && t.italic === italic && t.weight === weight).map((t) => t.file);
      const formula = katex.filter((k) => k.family === family && k.italic === italic && k.weight === weight).map((k) => k.file?.slice(k.file.lastIndexOf("/") + 1));
      expect([...shipped, ...formula], f.font).toContain(name);
    }
  });

  it("are loaded whatever one of them does, and the mark counts those that loaded", async () => {
    performance.clearMarks();
    const asked: string[] = [];
    const fonts = {
      load: (font: string) => {
        asked.push(font);
        if (font.includes("KaTeX_Math")) return Promise.reject(new Error("unreadable file"));
        if (font.includes("KaTeX_Main")) return Promise.resolve([]);
        return Promise.resolve([{ status: "loaded" }]);
      },
    };
    await loadFirstFaces({ fonts } as unknown as Document);
    expect(asked).toEqual(FIRST_FACES.map((f) => f.font));
    const marks = performance.getEntriesByName("tessarel:faces") as PerformanceMark[];
    expect(marks.map((m) => m.detail)).toEqual([{ loaded: FIRST_FACES.length - 2, of: FIRST_FACES.length }]);
  });
});
