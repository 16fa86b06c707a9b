// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { type Native } from "../native/bridge";
import { keepDrawableStacks, parseFamilies, writeFamilies } from "./drawableStacks";

const names = (value: string) => parseFamilies(value).map((f) => (f.generic ? `<${f.name}>` : f.name));

describe("a stack's families", () => {
  it.each([
    ['-apple-system, BlinkMacSystemFont, "Segoe UI", Inter, sans-serif', ["-apple-system", "BlinkMacSystemFont", "Segoe UI", "Inter", "<sans-serif>"]],
    ["Noto   Sans Hebrew ,serif", ["Noto Sans Hebrew", "<serif>"]],
    [`'Tessarel Arabic', ui-monospace, "a, b", monospace`, ["Tessarel Arabic", "<ui-monospace>", "a, b", "<monospace>"]],
    ['"serif", "Say \\"hi\\""', ["serif", 'Say "hi"']],
    ["", []],
  ])("reads %j", (value, expected) => {
    expect(names(value)).toEqual(expected);
  });

  it("writes names quoted and keywords bare, so a quoted generic name stays a name", () => {
    const stack = '"serif", "a \\"b\\"", Noto Sans, monospace';
    const written = writeFamilies(parseFamilies(stack));
    expect(written).toBe('"serif", "a \\"b\\"", "Noto Sans", monospace');
    expect(parseFamilies(written)).toEqual(parseFamilies(stack));
  });
});

describe("the stacks given on the root", () => {
  afterEach(() => {
    document.head.replaceChildren();
    document.documentElement.removeAttribute("style");
  });
  const page = (rules: string) => {
    const style = document.createElement("style");
    style.textContent = rules;
    document.head.append(style);
    return document;
  };
  const shell = (answer: (families: string[]) => Promise<string[]>) => {
    const asked: string[][] = [];
    const native = {
      isDesktop: true,
      invoke: (name: string, args: { families: string[] }) => {
        expect(name).toBe("drawable_families");
        asked.push(args.families);
        return answer(args.families);
      },
    } as unknown as Native;
    return { native, asked };
  };

  it("keeps the families the computer draws, the generic ones, in their order, and asks each name once", async () => {
    const doc = page(`:root { --font-ui: Missing, "Noto Sans Hebrew", Arial, sans-serif; --font-mono: Missing, monospace; }`);
    const { native, asked } = shell(async (families) => families.filter((f) => f !== "Missing"));
    await keepDrawableStacks(doc, native);
    const root = doc.documentElement.style;
    expect(asked).toEqual([["Missing", "Noto Sans Hebrew", "Arial"]]);
    expect(root.getPropertyValue("--font-ui")).toBe('"Noto Sans Hebrew", "Arial", sans-serif');
    expect(root.getPropertyValue("--font-mono")).toBe("monospace");
  });

  it("leaves the stacks as written when the shell cannot answer, or outside the desktop", async () => {
    const doc = page(`:root { --font-ui: Missing, sans-serif; }`);
    const busy = shell(() => Promise.reject(new Error("busy")));
    await keepDrawableStacks(doc, busy.native);
    expect(busy.asked).toEqual([["Missing"]]);
    expect(doc.documentElement.style.getPropertyValue("--font-ui")).toBe("");
    const browser = { isDesktop: false, invoke: () => Promise.reject(new Error("not asked")) } as unknown as Native;
    await keepDrawableStacks(doc, browser);
    expect(doc.documentElement.style.getPropertyValue("--font-ui")).toBe("");
  });
});
