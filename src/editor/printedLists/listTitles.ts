/// The words a printed list prints in the document's own language (not the
/// interface's): its title when the node has none of its own, and the
/// index's cross-reference words. The lists print what LaTeX prints for the
/// document's language, so these are the document's words, kept here as a
/// table rather than in the interface's catalogues.

/// The languages a document can be printed in.
export type ListLanguage = "en" | "he" | "ar";

/// The kinds of printed list that have a title of their own.
export type ListKind = "sections" | "figures" | "tables" | "listings" | "index" | "nomenclature" | "references";

const titles: Readonly<Record<ListKind, Readonly<Record<ListLanguage, string>>>> = {
  sections: { en: "Contents", he: "תוכן העניינים", ar: "المحتويات" },
  figures: { en: "List of Figures", he: "רשימת האיורים", ar: "قائمة الأشكال" },
  tables: { en: "List of Tables", he: "רשימת הטבלאות", ar: "قائمة الجداول" },
  listings: { en: "List of Programs", he: "רשימת התוכניות", ar: "قائمة البرامج" },
  index: { en: "Index", he: "מפתח", ar: "الفهرس" },
  nomenclature: { en: "Nomenclature", he: "רשימת סמלים", ar: "مسرد الرموز" },
  references: { en: "References", he: "מקורות", ar: "المراجع" },
};

/// The title a list prints: the node's own `title` when it has one (after
/// trimming), else the title of `kind` in `language`. An unknown kind is
/// titled as a table of contents.
export function listTitle(kind: string, language: ListLanguage, own: unknown = ""): string {
  const given = typeof own === "string" ? own.trim() : "";
  if (given) return given;
  return (titles[kind as ListKind] ?? titles.sections)[language];
}

/// The words before an index cross-reference's target, by kind ("see" or
/// "seealso") and the document's language.
export function sendWords(kind: "see" | "seealso", language: ListLanguage): string {
  const words = {
    see: { en: "see", he: "ראו", ar: "انظر" },
    seealso: { en: "see also", he: "ראו גם", ar: "انظر أيضًا" },
  } as const;
  return words[kind][language];
}
