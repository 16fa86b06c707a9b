import { describe, expect, it } from "vitest";
// @ts-expect-error: a plain module of the tools, without types
import { extractKeys, lintCatalogs, placeholders } from "./lint.mjs";

describe("the key extractor", () => {
  it("finds literal keys of t and textKey, as calls and as members, with their lines", () => {
    const source = [
      'const a = t("Saved {file}", { file });',
      "const b = textKey(`Install it`);",
      'const c = lang.t("Cancel");',
      "const d = t(name);",
      "const e = t(`Opened ${file}`);",
      'const f = toast("Not a key");',
      '<button title={t("Unsaved changes")} />;',
    ].join("\n");
    expect(extractKeys(source, "x.tsx")).toEqual([
      { key: "Saved {file}", line: 1 },
      { key: "Install it", line: 2 },
      { key: "Cancel", line: 3 },
      { key: "Unsaved changes", line: 7 },
    ]);
  });

  it("counts placeholders as often as they occur", () => {
    expect(placeholders("{n} of {n} in {file2}")).toEqual(["file2", "n", "n"]);
  });
});

describe("the catalog lint", () => {
  const good = { "Saved {file}": "{file} נשמר", "Left|margin": "שמאלי" };
  const goodAr = { "Saved {file}": "حُفظ {file}", "Left|margin": "أيسر" };
  const used = [{ key: "Saved {file}", where: "a.ts:1" }];

  it("passes catalogs that hold every used key, alike, with their placeholders", () => {
    expect(lintCatalogs({ used, catalogs: { he: good, ar: goodAr } })).toEqual([]);
  });

  it.each([
    [
      "a used key missing from one catalog",
      { used: [{ key: "Cancel", where: "b.tsx:4" }], catalogs: { he: good, ar: { ...goodAr, Cancel: "إلغاء" } } },
      ["b.tsx:4: “Cancel” is missing from the he catalog.", "“Cancel” is in the ar catalog but not in the he catalog."],
    ],
    ["a used key missing from both catalogs", { used: [{ key: "Show", where: "b.tsx:9" }], catalogs: { he: good, ar: goodAr } }, [
      "b.tsx:9: “Show” is missing from the he catalog.",
      "b.tsx:9: “Show” is missing from the ar catalog.",
    ]],
    ["key sets that differ", { used, catalogs: { he: { ...good, Show: "הצגה" }, ar: goodAr } }, [
      "“Show” is in the he catalog but not in the ar catalog.",
    ]],
    ["a placeholder lost", { used, catalogs: { he: { ...good, "Saved {file}": "נשמר" }, ar: goodAr } }, [
      "The he text of “Saved {file}” has the placeholders {}, not {file}.",
    ]],
    ["a placeholder once where the key has it twice", { used: [], catalogs: { he: { "{n} of {n}": "{n} מתוך" }, ar: { "{n} of {n}": "{n} من {n}" } } }, [
      "The he text of “{n} of {n}” has the placeholders {n}, not {n}, {n}.",
    ]],
    ["an empty text", { used, catalogs: { he: good, ar: { ...goodAr, "Left|margin": " " } } }, [
      "The ar catalog has an empty text for “Left|margin”.",
    ]],
    ["an English copy", { used, catalogs: { he: { ...good, "Left|margin": "Left" }, ar: { ...goodAr, "Saved {file}": "Saved {file}" } } }, [
      "The he text of “Left|margin” is the English text; translate it or allow it in untranslated.json.",
      "The ar text of “Saved {file}” is the English text; translate it or allow it in untranslated.json.",
    ]],
  ])("complains of %s", (_name, input, expected) => {
    expect(lintCatalogs(input)).toEqual(expected);
  });

  it("lets an allowed entry read as its key, in its own language only", () => {
    const catalogs = { he: { ...good, LaTeX: "LaTeX" }, ar: { ...goodAr, LaTeX: "LaTeX" } };
    expect(lintCatalogs({ used, catalogs, untranslated: { he: ["LaTeX"] } })).toEqual([
      "The ar text of “LaTeX” is the English text; translate it or allow it in untranslated.json.",
    ]);
  });
});
