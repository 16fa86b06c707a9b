/// Small documents for the proofing tests. @internal
import type { Node as PMNode } from "prosemirror-model";
import { schema } from "../document/schema";
import { newBlankDocument } from "../document/storedDocument";

export const p = (...content: (string | PMNode)[]) =>
  schema.node("paragraph", null, content.filter((c) => c !== "").map((c) => (typeof c === "string" ? schema.text(c) : c)));
export const h = (text: string) => schema.node("heading", { level: 2 }, text ? [schema.text(text)] : []);
export const formula = (tex: string) => schema.node("math_inline", { tex });
export const table = (...cells: PMNode[][]) =>
  schema.node("table", null, [schema.node("table_row", null, cells.map((blocks) => schema.node("table_cell", null, blocks)))]);
export const docOf = (...blocks: PMNode[]) => schema.node("doc", newBlankDocument().attrs, blocks);
