// The interface language: which of English, Hebrew and Arabic the interface
// speaks, the translation function `t` every visible text passes through,
// and the page root's `lang` and `dir`. English is the interface as written
// and its texts are the keys of the Hebrew and Arabic catalogs; English has
// no catalog of its own.
//
// The language is settled once, when this module loads: the user's stored
// choice if it is exactly one of the three codes, else the first of the
// web engine's preferred languages that names an available one, else
// English. A detected language is never stored; only `setLanguage` stores.
import ar from "./catalogs/ar.json";
import he from "./catalogs/he.json";

/** A language the interface speaks. */
export type LanguageCode = "en" | "he" | "ar";

/** Values for the `{name}` placeholders of a text. */
export type TextValues = Readonly<Record<string, string | number>>;

/** A catalog: the English key (context label included) to its translation. */
export type Catalog = Readonly<Record<string, string>>;

/// The web-storage key of the user's chosen language.
export const LANGUAGE_KEY = "tessarelLanguage";

/// The labels that may follow a key's "|" to tell two uses of one English
/// word apart ("Left|margin", "Left|alignment"). The label is part of the
/// key and never shown; a "|" followed by anything else is part of the text.
/// A new label is added here and used in both catalogs.
export const CONTEXT_LABELS: readonly string[] = Object.freeze(["alignment", "weight", "margin", "margins", "numbering", "table"]);

const CODES: readonly LanguageCode[] = ["en", "he", "ar"];
const FIRST_STRONG_ISOLATE = "\u2068";
const POP_DIRECTIONAL_ISOLATE = "\u2069";

/** What the language module reads and writes around it; the page's own by default. */
export interface LanguageHost {
  readonly catalogs: Readonly<Partial<Record<"he" | "ar", Catalog>>>;
  /// The stored choice; may throw when storage cannot be read.
  readStored(): string | null;
  /// Stores the choice; may throw when storage cannot be written.
  writeStored(code: LanguageCode): void;
  /// The web engine's preferred languages, in order.
  preferred(): readonly string[];
  /// The page root to mark, when there is a page.
  root(): HTMLElement | null;
}

/** The interface language as one value with its operations (the page has one; tests make their own). */
export interface UiLanguage {
  t(key: string, values?: TextValues): string;
  language(): LanguageCode;
  setLanguage(code: LanguageCode): void;
  applyLanguage(code?: LanguageCode): void;
  onLanguageChange(listener: (code: LanguageCode) => void): () => void;
  inHebrew(key: string): string | undefined;
  inArabic(key: string): string | undefined;
  translationComplete(code?: LanguageCode): boolean;
}

/// Marks a literal as an interface text that reaches `t` later, from a
/// table or a record (a button label, a notice text): it answers the key
/// unchanged, and `npm run i18n:check` holds it to the catalogs like a
/// literal passed to `t`.
export function textKey<K extends string>(key: K): K {
  return key;
}

/// The text a key shows in English: the key less a trailing "|" and
/// context label; any other "|" stays ("|r| < 1" is shown whole).
export function englishText(key: string): string {
  const bar = key.lastIndexOf("|");
  return bar >= 0 && CONTEXT_LABELS.includes(key.slice(bar + 1)) ? key.slice(0, bar) : key;
}

/// Whether a code is one the interface speaks, exactly as stored ("he", not "HE").
export function isLanguageCode(value: unknown): value is LanguageCode {
  return typeof value === "string" && (CODES as readonly string[]).includes(value);
}

/// The language a preferred-language tag names, if it is one of the three:
/// "he", "iw" (the old code for Hebrew), "ar" or "en", alone or followed by
/// a character that is not a letter, digit or underscore ("he-IL"), in any case.
export function languageOfTag(tag: string): LanguageCode | undefined {
  const m = /^(he|iw|ar|en)(?![A-Za-z0-9_])/i.exec(tag);
  if (!m) return undefined;
  const code = m[1].toLowerCase();
  return code === "iw" ? "he" : (code as LanguageCode);
}

/// Builds the interface language over `host`, settling the current language
/// at once.
export function makeUiLanguage(host: LanguageHost): UiLanguage {
  const listeners: ((code: LanguageCode) => void)[] = [];
  const catalogOf = (code: LanguageCode): Catalog | undefined => (code === "en" ? undefined : host.catalogs[code]);
  const translationComplete = (code: LanguageCode = "he"): boolean =>
    code === "en" || Object.keys(catalogOf(code) ?? {}).length > 0;

  const detect = (): LanguageCode => {
    for (const tag of host.preferred()) {
      const code = languageOfTag(tag);
      if (code && translationComplete(code)) return code;
    }
    return "en";
  };

  let current: LanguageCode = (() => {
    try {
      const stored = host.readStored();
      if (isLanguageCode(stored)) return stored;
    } catch {
      // Unreadable storage: the preferred languages decide.
    }
    return detect();
  })();

  const isolated = (value: string | number): string => {
    const text = typeof value === "number" ? String(value) : value;
    if (current === "en" || !/[A-Za-z\\]/.test(text)) return text;
    return FIRST_STRONG_ISOLATE + text + POP_DIRECTIONAL_ISOLATE;
  };

  const t = (key: string, values?: TextValues): string => {
    const translated = catalogOf(current)?.[key];
    let text = translated ? translated : englishText(key);
    if (!values) return text;
    for (const [name, value] of Object.entries(values)) text = text.split(`{${name}}`).join(isolated(value));
    return text;
  };

  const applyLanguage = (code: LanguageCode = current): void => {
    const root = host.root();
    if (!root) return;
    root.setAttribute("lang", code);
    root.setAttribute("dir", code === "en" ? "ltr" : "rtl");
  };

  const lookUp = (code: "he" | "ar") => (key: string): string | undefined => {
    const text = host.catalogs[code]?.[key];
    return text && text !== key ? text : undefined;
  };

  return {
    t,
    language: () => current,
    setLanguage(code) {
      current = code;
      try {
        host.writeStored(code);
      } catch {
        // The choice then holds for this run only.
      }
      applyLanguage(code);
      for (const l of [...listeners]) l(code);
    },
    applyLanguage,
    onLanguageChange(listener) {
      if (!listeners.includes(listener)) listeners.push(listener);
      return () => {
        const at = listeners.indexOf(listener);
        if (at >= 0) listeners.splice(at, 1);
      };
    },
    inHebrew: lookUp("he"),
    inArabic: lookUp("ar"),
    translationComplete,
  };
}

// A test page names a language here, before the page loads, to start as a
// build would whose catalog for it is still empty.
const emptiedCatalog = (): unknown => (globalThis as { tessarelEmptyCatalog?: unknown }).tessarelEmptyCatalog;

function pageHost(): LanguageHost {
  const storage = () => (typeof localStorage === "undefined" ? null : localStorage);
  const emptied = emptiedCatalog();
  return {
    catalogs: { he: emptied === "he" ? {} : he, ar: emptied === "ar" ? {} : ar },
    readStored: () => storage()?.getItem(LANGUAGE_KEY) ?? null,
    writeStored: (code) => storage()?.setItem(LANGUAGE_KEY, code),
    preferred: () => {
      if (typeof navigator === "undefined") return [];
      if (navigator.languages?.length) return navigator.languages;
      return navigator.language ? [navigator.language] : [];
    },
    root: () => (typeof document === "undefined" ? null : document.documentElement),
  };
}

const page = makeUiLanguage(pageHost());

/// The text for `key` in the interface language (its English text, less a
/// context label, when the catalog has none), each `{name}` filled from
/// `values`. In Hebrew and Arabic a value holding a Latin letter or a
/// backslash is isolated (U+2068 … U+2069) so it keeps its own order; a
/// placeholder without a value stays as written. Keys passed as literals
/// are checked against both catalogs by `npm run i18n:check`.
export const t = page.t;
/// The current interface language.
export const language = page.language;
/// Makes `code` current, stores it, marks the page root and tells every listener (even when it was current).
export const setLanguage = page.setLanguage;
/// Sets the page root's `lang` and `dir` (rtl for every language but English).
export const applyLanguage = page.applyLanguage;
/// Listens to language changes; answers the function that stops listening.
export const onLanguageChange = page.onLanguageChange;
/// The Hebrew text of exactly `key`, when there is one that differs from the key.
export const inHebrew = page.inHebrew;
/// The Arabic text of exactly `key`, when there is one that differs from the key.
export const inArabic = page.inArabic;
/// Whether the language can be offered: English always, Hebrew or Arabic when its catalog has entries.
export const translationComplete = page.translationComplete;
