import { describe, expect, it } from "vitest";
import { makeUiLanguage, type Catalog, type LanguageCode, type LanguageHost } from "./uiLanguage";

const HE: Catalog = {
  "Left|margin": "שמאלי",
  "Left|alignment": "לשמאל",
  "{n} word": "מילה: {n}",
  "Saved {file}": "{file} נשמר",
  LaTeX: "LaTeX",
  Cancel: "ביטול",
};
const AR: Catalog = { Cancel: "إلغاء", "Saved {file}": "حُفظ {file}" };

interface Made {
  lang: ReturnType<typeof makeUiLanguage>;
  stored: string[];
  root: HTMLElement;
}

function make(options: { stored?: string | null | Error; preferred?: string[]; catalogs?: LanguageHost["catalogs"]; writeFails?: boolean } = {}): Made {
  const stored: string[] = [];
  const attrs = new Map<string, string>();
  const root = { setAttribute: (k: string, v: string) => void attrs.set(k, v), getAttribute: (k: string) => attrs.get(k) ?? null } as unknown as HTMLElement;
  const lang = makeUiLanguage({
    catalogs: options.catalogs ?? { he: HE, ar: AR },
    readStored: () => {
      if (options.stored instanceof Error) throw options.stored;
      return options.stored ?? null;
    },
    writeStored: (code) => {
      if (options.writeFails) throw new Error("quota");
      stored.push(code);
    },
    preferred: () => options.preferred ?? [],
    root: () => root,
  });
  return { lang, stored, root };
}

describe("choosing the language on load", () => {
  it.each<[string, Parameters<typeof make>[0], LanguageCode]>([
    ["a stored choice wins over the preferred languages", { stored: "he", preferred: ["ar-EG"] }, "he"],
    ["a stored \"HE\" is not a code: the preferred languages decide", { stored: "HE", preferred: ["ar"] }, "ar"],
    ["a stored \"fr\" is not a code", { stored: "fr", preferred: [] }, "en"],
    ["unreadable storage: detected", { stored: new Error("denied"), preferred: ["he"] }, "he"],
    ["French (France) then he-IL gives Hebrew", { preferred: ["fr-FR", "he-IL"] }, "he"],
    ["French alone gives English", { preferred: ["fr"] }, "en"],
    ["the old code iw gives Hebrew", { preferred: ["iw"] }, "he"],
    ["Arabic (Egypt) gives Arabic", { preferred: ["ar-EG"] }, "ar"],
    ["en-US before he gives English", { preferred: ["en-US", "he"] }, "en"],
    ["a tag running on in letters is another language", { preferred: ["hex", "ar_x", "he"] }, "he"],
    ["letter case does not matter", { preferred: ["HE-il"] }, "he"],
    ["he with an empty Hebrew catalog is passed over", { preferred: ["he", "ar"], catalogs: { he: {}, ar: AR } }, "ar"],
  ])("%s", (_name, options, expected) => {
    const { lang, stored } = make(options);
    expect(lang.language()).toBe(expected);
    expect(stored).toEqual([]);
  });

  it("an empty catalog makes its language unavailable", () => {
    const { lang } = make({ catalogs: { he: {}, ar: AR } });
    expect([lang.translationComplete("en"), lang.translationComplete(), lang.translationComplete("ar")]).toEqual([true, false, true]);
  });
});

describe("t", () => {
  const FSI = "\u2068";
  const PDI = "\u2069";
  it.each<[string, LanguageCode, string, Record<string, string | number> | undefined, string]>([
    ["English shows the key", "en", "Cancel", undefined, "Cancel"],
    ["a context label is not shown in English", "en", "Left|margin", undefined, "Left"],
    ["a bar that is no context label stays", "en", "word, word!sub-entry, or word|see another", undefined, "word, word!sub-entry, or word|see another"],
    ["two contexts, two Hebrew texts (margin)", "he", "Left|margin", undefined, "שמאלי"],
    ["two contexts, two Hebrew texts (alignment)", "he", "Left|alignment", undefined, "לשמאל"],
    ["a key missing from the catalog falls back to English", "he", "Right|margin", undefined, "Right"],
    ["a trailing space is another key", "he", "Cancel ", undefined, "Cancel "],
    ["a number arrives bare in Hebrew", "he", "{n} word", { n: 42 }, "מילה: 42"],
    ["a Latin file name is isolated in Hebrew", "he", "Saved {file}", { file: "a.tsrl" }, `${FSI}a.tsrl${PDI} נשמר`],
    ["a TeX command is isolated by its backslash", "ar", "Saved {file}", { file: "\\frac" }, `حُفظ ${FSI}\\frac${PDI}`],
    ["a Hebrew word arrives bare", "he", "Saved {file}", { file: "מסמך" }, "מסמך נשמר"],
    ["isolated even where the text fell back to English", "he", "Open {file}", { file: "x.tex" }, `Open ${FSI}x.tex${PDI}`],
    ["nothing is isolated in English", "en", "Saved {file}", { file: "\\frac" }, "Saved \\frac"],
    ["a placeholder used twice is filled twice", "en", "{n} of {n}", { n: 3 }, "3 of 3"],
    ["a placeholder without a value stays", "en", "{n} of {m}", { n: 3 }, "3 of {m}"],
    ["without values nothing is replaced", "en", "{n} word", undefined, "{n} word"],
    ["a value whose placeholder is absent is ignored", "en", "Cancel", { n: 1 }, "Cancel"],
  ])("%s", (_name, code, key, values, expected) => {
    const { lang } = make({ stored: code });
    expect(lang.t(key, values)).toBe(expected);
  });
});

describe("changing the language", () => {
  it("stores, marks the root and tells every listener in order, even for the current language", () => {
    const { lang, stored, root } = make({ stored: "en" });
    const heard: string[] = [];
    const first = (c: string) => heard.push(`first ${c}`);
    lang.onLanguageChange(first);
    lang.onLanguageChange(first);
    const stop = lang.onLanguageChange((c) => heard.push(`second ${c}`));
    lang.setLanguage("ar");
    expect([root.getAttribute("lang"), root.getAttribute("dir")]).toEqual(["ar", "rtl"]);
    lang.setLanguage("ar");
    stop();
    lang.setLanguage("en");
    expect([root.getAttribute("lang"), root.getAttribute("dir")]).toEqual(["en", "ltr"]);
    expect(stored).toEqual(["ar", "ar", "en"]);
    expect(heard).toEqual(["first ar", "second ar", "first ar", "second ar", "first en"]);
    expect(lang.t("Cancel")).toBe("Cancel");
  });

  it("a choice that cannot be stored holds for the run", () => {
    const { lang } = make({ writeFails: true });
    lang.setLanguage("he");
    expect(lang.t("Cancel")).toBe("ביטול");
  });

  it("direct lookups answer only a translation that differs from its key", () => {
    const { lang } = make({ stored: "en" });
    expect([lang.inHebrew("Cancel"), lang.inArabic("Cancel"), lang.inHebrew("LaTeX"), lang.inArabic("Left|margin")]).toEqual([
      "ביטול", "إلغاء", undefined, undefined,
    ]);
  });
});
