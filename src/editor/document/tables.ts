/// The fixed tables that document settings draw on: paper sizes, margin
/// presets, type sizes and leading, classes, modules, paragraph layouts and
/// the built-in theorem kinds. Every table is frozen data; the derived values
/// that read them live in `derived.ts`.
import { textKey } from "../language/uiLanguage";

/// A paper size the editor offers by name.
export interface PaperSize {
  readonly id: string;
  readonly name: string;
  readonly label: string;
  /// Millimetres.
  readonly width: number;
  readonly height: number;
  /// LaTeX's paper option, or null for a custom paper.
  readonly option: string | null;
}

export const paperSizes: readonly PaperSize[] = Object.freeze([
  { id: "a4", name: "A4", label: "A4 paper", width: 210, height: 297, option: "a4paper" },
  { id: "letter", name: "Letter", label: "Letter paper", width: 215.9, height: 279.4, option: "letterpaper" },
  { id: "legal", name: "Legal", label: "Legal paper", width: 215.9, height: 355.6, option: "legalpaper" },
  { id: "a5", name: "A5", label: "A5 paper", width: 148, height: 210, option: "a5paper" },
  { id: "b5", name: "B5", label: "B5 paper", width: 176, height: 250, option: "b5paper" },
]);

/// Page margins in millimetres.
export interface Margins {
  readonly top: number;
  readonly bottom: number;
  readonly left: number;
  readonly right: number;
}

export const normalMargins: Margins = Object.freeze({ top: 21.2, bottom: 21.2, left: 25.4, right: 25.4 });

export interface MarginPreset {
  readonly id: "normal" | "narrow" | "wide";
  readonly label: string;
  /// The margins the preset stands for; "normal" is stored as null.
  readonly margins: Margins;
}

export const marginPresets: readonly MarginPreset[] = Object.freeze([
  { id: "normal", label: "Normal margins", margins: normalMargins },
  { id: "narrow", label: "Narrow margins", margins: Object.freeze({ top: 12.7, bottom: 12.7, left: 12.7, right: 12.7 }) },
  { id: "wide", label: "Wide margins", margins: Object.freeze({ top: 25.4, bottom: 25.4, left: 38.1, right: 38.1 }) },
]);

/// The named font sizes, smallest first.
export const sizeNames = Object.freeze([
  "tiny", "scriptsize", "footnotesize", "small", "normal",
  "large", "larger", "largest", "huge", "giant",
] as const);
export type SizeName = (typeof sizeNames)[number];

export const sizeLabels: Readonly<Record<SizeName, string>> = Object.freeze({
  tiny: textKey("Tiny"), scriptsize: textKey("Script"), footnotesize: textKey("Footnote"), small: textKey("Small"), normal: textKey("Normal"),
  large: textKey("Large"), larger: textKey("Larger"), largest: textKey("Largest"), huge: textKey("Huge"), giant: textKey("Giant"),
});

/// Points of each named size by the document's type size; the 12 pt row
/// also serves any other type size.
export const sizePoints: Readonly<Record<10 | 11 | 12, Readonly<Record<SizeName, number>>>> = Object.freeze({
  10: Object.freeze({ tiny: 5, scriptsize: 7, footnotesize: 8, small: 9, normal: 10, large: 12, larger: 14.4, largest: 17.28, huge: 20.74, giant: 24.88 }),
  11: Object.freeze({ tiny: 6, scriptsize: 8, footnotesize: 9, small: 10, normal: 10.95, large: 12, larger: 14.4, largest: 17.28, huge: 20.74, giant: 24.88 }),
  12: Object.freeze({ tiny: 6, scriptsize: 8, footnotesize: 10, small: 10.95, normal: 12, large: 14.4, larger: 17.28, largest: 20.74, huge: 24.88, giant: 24.88 }),
});

export type LeadingSize = "footnotesize" | "small" | "normal" | "large" | "larger" | "largest" | "huge" | "giant";

/// Line height in points of each named size, by type size; the 12 pt row
/// also serves any other type size.
export const leadingPoints: Readonly<Record<10 | 11 | 12, Readonly<Record<LeadingSize, number>>>> = Object.freeze({
  10: Object.freeze({ footnotesize: 9.5, small: 11, normal: 12, large: 14, larger: 18, largest: 22, huge: 25, giant: 30 }),
  11: Object.freeze({ footnotesize: 11, small: 12, normal: 13.6, large: 14, larger: 18, largest: 22, huge: 25, giant: 30 }),
  12: Object.freeze({ footnotesize: 12, small: 13.6, normal: 14.5, large: 18, larger: 22, largest: 25, huge: 30, giant: 30 }),
});

export type DocClass = "auto" | "article" | "report" | "book" | "letter";

export interface ClassInfo {
  readonly id: DocClass;
  readonly label: string;
  readonly description: string;
}

export const documentClasses: readonly ClassInfo[] = Object.freeze([
  { id: "auto", label: "Decide from the document", description: "Work it out from what is written: chapters if the document has any, otherwise a paper. Change it here if the guess is wrong." },
  { id: "article", label: "Article", description: "A paper: sections, no chapters, and the title at the top of the first page. What a journal submission or an essay is." },
  { id: "report", label: "Report", description: "Longer work with chapters, each starting a new page, and a title page of its own. A dissertation or a technical report." },
  { id: "book", label: "Book", description: "Chapters, two-sided pages, and front matter — a dedication and an epigraph — that a paper has no place for." },
  { id: "letter", label: "Letter", description: "A letter: an opening, a closing and a signature, and none of the sectioning. The one class with no headings at all." },
]);

/// Body and label styles of a theorem-like kind.
export type BodyStyle = "italic" | "upright";
export type LabelStyle = "bold" | "italic";

export interface TheoremKind {
  /// The layout name (also the English label).
  readonly layout: string;
  /// LaTeX environment name.
  readonly tex: string;
  readonly he: string;
  readonly ar: string;
  readonly body: BodyStyle;
  readonly labelFont: LabelStyle;
  readonly numbered: boolean;
}

function kind(layout: string, tex: string, he: string, ar: string, body: BodyStyle, labelFont: LabelStyle, numbered = true): TheoremKind {
  return Object.freeze({ layout, tex, he, ar, body, labelFont, numbered });
}

/// Built-in theorem kinds in menu order; Proof last and unnumbered.
export const theoremKinds: readonly TheoremKind[] = Object.freeze([
  kind("Theorem", "thm", "משפט", "مبرهنة", "italic", "bold"),
  kind("Corollary", "cor", "מסקנה", "نتيجة", "italic", "bold"),
  kind("Lemma", "lem", "למה", "تمهيدية", "italic", "bold"),
  kind("Proposition", "prop", "טענה", "قضية", "italic", "bold"),
  kind("Conjecture", "conjecture", "השערה", "حدسية", "italic", "bold"),
  kind("Fact", "fact", "עובדה", "حقيقة", "italic", "bold"),
  kind("Definition", "defn", "הגדרה", "تعريف", "upright", "bold"),
  kind("Example", "example", "דוגמה", "مثال", "upright", "bold"),
  kind("Problem", "problem", "בעיה", "مسألة", "upright", "bold"),
  kind("Exercise", "xca", "תרגיל", "تمرين", "upright", "bold"),
  kind("Solution", "sol", "פתרון", "حل", "upright", "bold"),
  kind("Remark", "rem", "הערה", "ملاحظة", "upright", "italic"),
  kind("Claim", "claim", "טענה", "ادعاء", "upright", "italic"),
  kind("Criterion", "criterion", "קריטריון", "معيار", "italic", "bold"),
  kind("Algorithm", "lyxalgorithm", "אלגוריתם", "خوارزمية", "italic", "bold"),
  kind("Axiom", "ax", "אקסיומה", "مسلّمة", "upright", "bold"),
  kind("Assumption", "assumption", "הנחה", "افتراض", "upright", "bold"),
  kind("Condition", "condition", "תנאי", "شرط", "upright", "bold"),
  kind("Property", "property", "תכונה", "خاصية", "upright", "bold"),
  kind("Question", "question", "שאלה", "سؤال", "upright", "bold"),
  kind("Case", "casenv", "מקרה", "حالة", "upright", "italic"),
  kind("Conclusion", "conclusion", "סיכום", "خلاصة", "upright", "italic"),
  kind("Notation", "notation", "סימון", "ترميز", "upright", "italic"),
  kind("Note", "note", "הארה", "تنبيه", "upright", "italic"),
  kind("Summary", "summary", "תמצית", "ملخص", "upright", "italic"),
  kind("Acknowledgement", "acknowledgement", "תודות", "شكر وتقدير", "upright", "italic"),
  kind("Proof", "proof", "הוכחה", "برهان", "upright", "italic", false),
]);

/// Heading layouts by level: 0 Part … 6 Subparagraph.
export const headingLevelNames = Object.freeze([
  "Part", "Chapter", "Section", "Subsection", "Subsubsection", "Paragraph", "Subparagraph",
] as const);

const sectioning = headingLevelNames.flatMap((n) => [n, n + "*"]);
const numberedKinds = theoremKinds.filter((k) => k.numbered);

/// Every layout the editor knows, in the order menus list them.
export const masterLayouts: readonly string[] = Object.freeze([
  "Standard",
  ...sectioning,
  "Quote", "Itemize", "Enumerate", "Description", "Title", "Subtitle", "Quotation", "Verse",
  "Dedication", "Epigraph", "Opening", "Closing", "Signature", "Telephone", "Encl", "Cc",
  "Abstract", "Author", "Address", "Date",
  ...numberedKinds.flatMap((k) => [k.layout, k.layout + "*"]),
  "Proof",
]);

export type LayoutGroup = "text" | "headings" | "lists" | "title" | "letter" | "reasoning" | "own";

/// Layout groups in the order menus show them.
export const layoutGroups: readonly { readonly id: LayoutGroup; readonly layouts: readonly string[] }[] = Object.freeze([
  { id: "text", layouts: ["Standard", "Quote", "Quotation", "Verse"] },
  { id: "headings", layouts: sectioning },
  { id: "lists", layouts: ["Itemize", "Enumerate", "Description"] },
  { id: "title", layouts: ["Title", "Subtitle", "Author", "Address", "Date", "Abstract", "Dedication", "Epigraph"] },
  { id: "letter", layouts: ["Opening", "Closing", "Signature", "Telephone", "Encl", "Cc"] },
  { id: "reasoning", layouts: ["Proof", ...numberedKinds.flatMap((k) => [k.layout, k.layout + "*"])] },
]);

const articleLayouts = [
  "Standard", "Quote", "Quotation", "Verse", "Itemize", "Enumerate", "Description",
  ...sectioning.filter((n) => !n.startsWith("Chapter")),
  "Title", "Subtitle", "Author", "Address", "Date", "Abstract",
];
const reportLayouts = [...articleLayouts, "Chapter", "Chapter*"];

/// Layouts each class offers (order does not matter; menus use the master list).
export const classLayouts: Readonly<Record<Exclude<DocClass, "auto">, readonly string[]>> = Object.freeze({
  article: articleLayouts,
  report: reportLayouts,
  book: [...reportLayouts, "Dedication", "Epigraph"],
  letter: ["Standard", "Quote", "Itemize", "Enumerate", "Description", "Address", "Opening", "Closing", "Signature", "Telephone", "Encl", "Cc"],
});

export type ModuleId = "theorems" | "frontmatter";

export interface ModuleInfo {
  readonly id: ModuleId;
  readonly label: string;
  readonly description: string;
  readonly layouts: readonly string[];
}

export const documentModules: readonly ModuleInfo[] = Object.freeze([
  {
    id: "theorems", label: "Theorems",
    description: "Adds Theorem, Lemma, Definition, Proof and the rest to the layout list. Each is a paragraph set apart from the text and numbered for you — the way a textbook prints them — and the numbering renumbers itself as you write.",
    layouts: [...numberedKinds.flatMap((k) => [k.layout, k.layout + "*"]), "Proof"],
  },
  {
    id: "frontmatter", label: "Front matter",
    description: "Adds Dedication and Epigraph: a page at the front for who the work is for, and a short quotation to open it with. A paper's own class has neither.",
    layouts: ["Dedication", "Epigraph"],
  },
]);

/// Layouts a `paragraph` carries: Standard, the title-matter and letter
/// layouts, and the theorem-like layouts with their starred forms.
export const paragraphLayouts: ReadonlySet<string> = new Set([
  "Standard", "Title", "Subtitle", "Author", "Address", "Date", "Abstract", "Dedication", "Epigraph",
  "Opening", "Closing", "Signature", "Telephone", "Encl", "Cc",
  ...numberedKinds.flatMap((k) => [k.layout, k.layout + "*"]),
  "Proof",
]);

/// The built-in Latin faces by key: the font catalogue's short ids.
export { LEGACY_FACE_IDS as builtInFaces } from "../fonts/catalogue";

/// Default bullet symbols of list levels 1 to 4.
export const defaultBullets = Object.freeze(["•", "–", "∗", "·"]);
