/// The `.tsrl` document file: JSON text holding the document, its kept
/// versions and its bin, with every picture (a `data:` URL) replaced by a
/// short reference and stored once at the end, one picture per line.
///
/// The head (the whole file with an empty `blobs` object) and the pictures
/// are kept apart so that the native writer can hold the pictures of files
/// it wrote recently and be sent only new ones; `joinParts` lays the two out
/// exactly as the native writer does, so either side may write the file.
///
/// All text is written with `JSON.stringify`: `"` and `\` take a backslash;
/// backspace, form feed, line feed, carriage return and tab their one-letter
/// escapes; other characters below U+0020 and lone surrogates `\u` with four
/// lower-case hex digits; every other character (U+007F, U+2028 and all
/// non-ASCII text included) is written as itself, in UTF-8 on disk.
///
/// The legacy `.quvex` extension holds the same format and is read the same way.
import type { Node as PMNode } from "prosemirror-model";
import { STORED_NESTING_LIMIT, TOO_DEEP, textNestsDeeperThan } from "./nesting";
import { errorSentence } from "../native/errors";
import { readStoredDocument } from "./storedDocument";
import { t } from "../language/uiLanguage";

/** A JSON value as stored in a file. */
export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };
type JsonObject = { [key: string]: Json };

/** A kept or binned version as stored: other members are carried through unchanged. */
export interface VersionEntry {
  id: string;
  name: string;
  at: number;
  doc: Json;
  message?: string;
  by?: string;
  [other: string]: unknown;
}

/** The packed file before joining: the head text and the pictures, key → data URL, in file order. */
export interface PackedParts {
  head: string;
  blobs: Record<string, string>;
}

/** A file read back: documents with their pictures restored. */
export interface UnpackedFile {
  doc: Json;
  versions: VersionEntry[];
  deleted: VersionEntry[];
}

/** Why a file text could not be read: a stable code and one complete sentence. */
export interface FileReadFailure {
  ok: false;
  code: "damaged" | "no-document" | "unfit" | "too-deep";
  error: string;
  /** The JSON parser's own words, when parsing failed. */
  detail?: string;
}

/** The most binned versions a file keeps. */
export const DELETED_KEPT = 10;

const REFERENCE = "tessarel-blob:";
const PICTURE = "data:";
/** `"blobs": {}` + line feed + `}`: how every head ends. */
const EMPTY_BLOBS_END = '"blobs": {}\n}';

const DAMAGED = t(errorSentence("damaged_document"));

/// True when the lower-cased name ends in ".tsrl" or the legacy ".quvex".
export function isTessarelFile(name: string): boolean {
  const lower = name.toLowerCase();
  return lower.endsWith(".tsrl") || lower.endsWith(".quvex");
}

/// Drops one leading byte-order mark (U+FEFF), if there is one.
export function withoutBom(text: string): string {
  return text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
}

/// A new version id: the time in milliseconds in base 36, "-", and four
/// base-36 characters from a random fraction.
export function versionId(): string {
  const tail = Math.random().toString(36).slice(2, 6).padEnd(4, "0");
  return `${Date.now().toString(36)}-${tail}`;
}

/// The 32-bit FNV-1a hash of the UTF-16 code units of `text`.
function fnv1a(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

// Keys of data URLs seen by this page, so that a picture kept in many
// versions is hashed once per page rather than once per occurrence.
const keyMemo = new Map<string, string>();
const KEY_MEMO_LIMIT = 2000;

/// The key under which a data URL is stored: its FNV-1a hash in base 36,
/// "-", its length in UTF-16 code units in base 36 ("abc" gives "7aigaz-3").
/// @internal
export function pictureKey(dataUrl: string): string {
  const known = keyMemo.get(dataUrl);
  if (known !== undefined) return known;
  const key = `${fnv1a(dataUrl).toString(36)}-${dataUrl.length.toString(36)}`;
  if (keyMemo.size > KEY_MEMO_LIMIT) keyMemo.clear();
  keyMemo.set(dataUrl, key);
  return key;
}

function isObject(value: unknown): value is JsonObject {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/// Chapters kept in files of their own are stored as references only: no
/// content and no reading state, so their pictures never reach this file.
function withoutChapterContent(node: Json): Json {
  if (!isObject(node)) return node;
  const out: JsonObject = { ...node };
  if (node.type === "child") {
    delete out.content;
    if (isObject(node.attrs)) {
      const attrs = { ...node.attrs };
      delete attrs.state;
      out.attrs = attrs;
    }
    return out;
  }
  if (Array.isArray(node.content)) out.content = node.content.map(withoutChapterContent);
  return out;
}

/// Replaces every string value that begins with "data:" (never an object
/// key) by its reference, recording the picture in `blobs` on first sight.
/// `refs` maps data URL → reference for one packing, so each is hashed once.
function replacePictures(value: Json, blobs: Record<string, string>, refs: Map<string, string>): Json {
  if (typeof value === "string") {
    if (!value.startsWith(PICTURE)) return value;
    let ref = refs.get(value);
    if (ref === undefined) {
      const key = pictureKey(value);
      ref = REFERENCE + key;
      refs.set(value, ref);
      if (!Object.hasOwn(blobs, key)) blobs[key] = value;
    }
    return ref;
  }
  if (Array.isArray(value)) return value.map((v) => replacePictures(v, blobs, refs));
  // fromEntries defines each member, so a stored "__proto__" stays a member.
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, replacePictures(v, blobs, refs)]));
  return value;
}

/// Puts the data URLs back for every string that is a reference; a reference
/// whose key `blobs` lacks becomes the empty text.
function restorePictures(value: Json, blobs: JsonObject): Json {
  if (typeof value === "string") {
    if (!value.startsWith(REFERENCE)) return value;
    const key = value.slice(REFERENCE.length);
    const url = Object.hasOwn(blobs, key) ? blobs[key] : undefined;
    return typeof url === "string" ? url : "";
  }
  if (Array.isArray(value)) return value.map((v) => restorePictures(v, blobs));
  if (isObject(value)) return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, restorePictures(v, blobs)]));
  return value;
}

/// Replaces the pictures of one document JSON by references; `blobs` holds
/// them key → data URL in order of first appearance.
export function pictureKeys(doc: Json): { doc: Json; blobs: Record<string, string> } {
  const blobs: Record<string, string> = {};
  return { doc: replacePictures(doc, blobs, new Map()), blobs };
}

/// Puts the data URLs of `blobs` back into a document JSON; a reference
/// whose key is missing becomes the empty text. `doc` is not changed.
export function withPictures(doc: Json, blobs: Record<string, unknown>): Json {
  return restorePictures(doc, blobs as JsonObject);
}

function docJson(doc: PMNode | Json): Json {
  const node = doc as { toJSON?: unknown };
  return node && typeof node === "object" && typeof node.toJSON === "function"
    ? ((doc as PMNode).toJSON() as Json)
    : (doc as Json);
}

/// Packs a document with its versions and bin: the head is the top object
/// with an empty `blobs` as its last member, written with two-space
/// indentation; `blobs` holds each picture once, key → data URL, in order of
/// first appearance (through `doc`, then each version, then each binned one).
/// `deleted` is present in the head only when the bin holds something.
export function packParts(doc: PMNode | Json, versions: VersionEntry[], deleted: VersionEntry[] = []): PackedParts {
  const blobs: Record<string, string> = {};
  const refs = new Map<string, string>();
  const stored = (d: PMNode | Json) => replacePictures(withoutChapterContent(docJson(d)), blobs, refs);
  const entry = (v: VersionEntry) => ({ ...v, doc: stored(v.doc) });
  const top: Record<string, unknown> = { tessarel: 1, doc: stored(doc), versions: versions.map(entry) };
  if (deleted.length > 0) top.deleted = deleted.map(entry);
  top.blobs = {};
  return { head: JSON.stringify(top, null, 2), blobs };
}

/// The file text of packed parts: with no pictures the head as it is;
/// otherwise the head's empty `blobs` opened up with one line per picture:
/// four spaces, the key, ": ", the data URL (both JSON strings), lines
/// joined by "," + line feed. No final line feed.
/// Throws when pictures are given and the head does not end in
/// `"blobs": {}` + line feed + `}` (heads come from `packParts`, which always does).
export function joinParts(parts: PackedParts): string {
  const keys = Object.keys(parts.blobs);
  if (keys.length === 0) return parts.head;
  if (!parts.head.endsWith(EMPTY_BLOBS_END)) {
    throw new Error(t("The document's text did not end where its pictures go."));
  }
  const lines = keys.map((key) => `    ${JSON.stringify(key)}: ${JSON.stringify(parts.blobs[key])}`);
  return `${parts.head.slice(0, -EMPTY_BLOBS_END.length)}"blobs": {\n${lines.join(",\n")}\n  }\n}`;
}

/// The whole file text of a document with its versions and bin.
export function packFile(doc: PMNode | Json, versions: VersionEntry[], deleted: VersionEntry[] = []): string {
  return joinParts(packParts(doc, versions, deleted));
}

type Parsed = { ok: true; top: JsonObject } | FileReadFailure;

function parseTop(text: string): Parsed {
  // Checked on the text, before the parser or any walk over the parsed
  // value can recurse into it.
  if (textNestsDeeperThan(text, STORED_NESTING_LIMIT)) return { ok: false, code: "too-deep", error: TOO_DEEP };
  let top: unknown;
  try {
    top = JSON.parse(withoutBom(text));
  } catch (e) {
    return { ok: false, code: "damaged", error: DAMAGED, detail: (e as Error).message };
  }
  if (!isObject(top)) return { ok: false, code: "damaged", error: DAMAGED };
  if (top.type !== "doc" && !isObject(top.doc)) {
    return { ok: false, code: "no-document", error: t("The file holds no document.") };
  }
  return { ok: true, top };
}

/// Entries that are objects with a text `name` and a `doc`, pictures restored.
function readEntries(list: Json | undefined, blobs: JsonObject): VersionEntry[] {
  if (!Array.isArray(list)) return [];
  const out: VersionEntry[] = [];
  for (const item of list) {
    if (!isObject(item) || typeof item.name !== "string" || item.doc === undefined) continue;
    out.push({ ...(item as unknown as VersionEntry), doc: restorePictures(item.doc, blobs) });
  }
  return out;
}

/// The bin as read: an entry is skipped when its document equals a kept
/// version's or an earlier binned one's, or its name (without regard to
/// case) repeats an earlier binned one's; at most `DELETED_KEPT` are taken.
function readBin(list: Json | undefined, blobs: JsonObject, kept: VersionEntry[]): VersionEntry[] {
  const keptDocs = new Set(kept.map((v) => JSON.stringify(v.doc)));
  const names = new Set<string>();
  const docs = new Set<string>();
  const out: VersionEntry[] = [];
  for (const entry of readEntries(list, blobs)) {
    if (out.length >= DELETED_KEPT) break;
    const text = JSON.stringify(entry.doc);
    const name = entry.name.toLowerCase();
    if (keptDocs.has(text) || docs.has(text) || names.has(name)) continue;
    out.push(entry);
    names.add(name);
    docs.add(text);
  }
  return out;
}

/// Reads a file text (a byte-order mark is dropped). A bare document (top
/// `type` "doc") reads with no versions and an empty bin, its pictures left
/// as they are. The format number is not checked. Fails (as a value) when
/// the text is not JSON, holds no document, or nests arrays and objects
/// deeper than `STORED_NESTING_LIMIT` (code "too-deep"); it never throws.
export function unpackFile(text: string): ({ ok: true } & UnpackedFile) | FileReadFailure {
  const parsed = parseTop(text);
  if (!parsed.ok) return parsed;
  const { top } = parsed;
  if (top.type === "doc") return { ok: true, doc: top, versions: [], deleted: [] };
  const blobs = isObject(top.blobs) ? top.blobs : {};
  const versions = readEntries(top.versions, blobs);
  const deleted = readBin(top.deleted, blobs, versions);
  return { ok: true, doc: restorePictures(top.doc, blobs), versions, deleted };
}

/// A file's document with its pictures still as references, and the
/// pictures: for a bare document its pictures replaced here; for a full
/// file `doc` as stored and a copy of its `blobs`. Fails as `unpackFile` does.
export function withKeys(text: string): { ok: true; doc: Json; blobs: Record<string, string> } | FileReadFailure {
  const parsed = parseTop(text);
  if (!parsed.ok) return parsed;
  const { top } = parsed;
  if (top.type === "doc") return { ok: true, ...pictureKeys(top) };
  const blobs: Record<string, string> = {};
  if (isObject(top.blobs)) {
    for (const [k, v] of Object.entries(top.blobs)) if (typeof v === "string") blobs[k] = v;
  }
  return { ok: true, doc: top.doc, blobs };
}

/// Reads a file text into an editor document (older documents brought up to
/// date) with its versions and bin. Fails as `unpackFile` does, or with
/// code "unfit" when the document does not fit the editor's structure.
export function readDocumentFile(
  text: string,
): { ok: true; doc: PMNode; versions: VersionEntry[]; deleted: VersionEntry[] } | FileReadFailure {
  const file = unpackFile(text);
  if (!file.ok) return file;
  const read = readStoredDocument(file.doc);
  if (!read.ok) return { ok: false, code: "unfit", error: read.error };
  return { ok: true, doc: read.doc, versions: file.versions, deleted: file.deleted };
}
