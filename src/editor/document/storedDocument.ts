/// Reading a stored document (ProseMirror's JSON form) into the schema,
/// bringing documents written by older versions up to date on the way, and
/// making a new blank document.
import type { Node as PMNode } from "prosemirror-model";
import { cleanFormulaSource } from "./formulaSource";
import { STORED_NESTING_LIMIT, TOO_DEEP, valueNestsDeeperThan } from "./nesting";
import { headingLayoutLevel, schema } from "./schema";
import { settingDefaults } from "./settings";
import { headingLevelNames } from "./tables";
import { t } from "../language/uiLanguage";

type Json = Record<string, unknown>;

export type ReadResult = { ok: true; doc: PMNode } | { ok: false; error: string };

/// Brings one stored node (and its children) up to date; returns a new object.
function migrateNode(node: unknown): unknown {
  if (!node || typeof node !== "object" || Array.isArray(node)) return node;
  const n = { ...(node as Json) };
  if (n.attrs && typeof n.attrs === "object") {
    const attrs = { ...(n.attrs as Json) };
    if (typeof attrs.tex === "string") attrs.tex = cleanFormulaSource(attrs.tex);
    if (n.type === "math_display" && "eqNum" in attrs) {
      attrs.numbered = Boolean(attrs.eqNum);
      delete attrs.eqNum;
    }
    n.attrs = attrs;
  }
  if (n.type === "heading") {
    const attrs = { ...((n.attrs as Json) ?? {}) };
    const layout = typeof attrs.layout === "string" && attrs.layout ? attrs.layout : null;
    if (layout === null) {
      // Before layouts were stored, level 1 meant a Section, 2 a Subsection …
      const old = typeof attrs.level === "number" && Number.isFinite(attrs.level) ? attrs.level : 1;
      const level = Math.max(0, Math.min(6, Math.round(2 + old - 1)));
      attrs.level = level;
      attrs.layout = headingLevelNames[level] + (attrs.starred ? "*" : "");
    } else {
      const level = headingLayoutLevel(layout);
      if (level !== null) attrs.level = level;
    }
    n.attrs = attrs;
  }
  if (Array.isArray(n.content)) n.content = n.content.map(migrateNode);
  return n;
}

/// Reads a stored document, first bringing older documents up to date.
/// Fails (as a value) when the JSON does not describe a document of this
/// schema, or nests deeper than `STORED_NESTING_LIMIT` (the documents of
/// sessions and recovery copies come here without passing a file reader).
export function readStoredDocument(json: unknown): ReadResult {
  if (valueNestsDeeperThan(json, STORED_NESTING_LIMIT)) return { ok: false, error: TOO_DEEP };
  try {
    const migrated = migrateNode(json) as Json;
    if (!migrated || migrated.type !== "doc") return { ok: false, error: t("The document has no top node.") };
    const doc = schema.nodeFromJSON(migrated);
    doc.check();
    return { ok: true, doc };
  } catch (e) {
    return { ok: false, error: t("The document does not fit this editor's structure: {reason}", { reason: (e as Error).message }) };
  }
}

/// What a new blank document takes from the user's own settings, each when present.
export interface BlankDefaults {
  codeTheme?: unknown;
  docFace?: string;
  docFaceHe?: string;
  docFaceAr?: string;
  /// The stored spacing of formula lines (`tessarel.formulaSpacing`).
  mathRowGap?: number | string;
  preamble?: string;
}

/// A new blank document: one empty paragraph, the default settings, and the
/// user's defaults where they are given.
export function newBlankDocument(user: BlankDefaults = {}): PMNode {
  const attrs: Json = { ...structuredClone(settingDefaults) };
  if (user.codeTheme !== undefined && user.codeTheme !== null) attrs.codeTheme = user.codeTheme;
  if (user.docFace) attrs.docFace = user.docFace;
  if (user.docFaceHe) attrs.docFaceHe = user.docFaceHe;
  if (user.docFaceAr) attrs.docFaceAr = user.docFaceAr;
  if ((typeof user.mathRowGap === "number" && Number.isFinite(user.mathRowGap)) || (typeof user.mathRowGap === "string" && user.mathRowGap.trim()))
    attrs.mathRowGap = user.mathRowGap;
  if (user.preamble) attrs.preamble = user.preamble;
  return schema.node("doc", attrs, [schema.node("paragraph")]);
}
