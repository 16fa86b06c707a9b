/// The pages a selection such as "3, 5-7" keeps, checked on the page before
/// anything is printed, with the same rules the native side applies to the
/// printed file: parts separated by commas, each a page number or a range
/// "a-b" (an empty left side is 1, an empty right side the last page), empty
/// parts skipped, pages past the end ignored.
import { t } from "../language/uiLanguage";

/** The pages kept, in order and once each, or the sentence that says why not. */
export type PageSelection = { ok: true; pages: number[] } | { ok: false; problem: string };

const MAX = 0xffffffff;

function pageNumber(text: string): number | null {
  const digits = text.startsWith("+") ? text.slice(1) : text;
  if (!/^[0-9]+$/.test(digits)) return null;
  const n = Number(digits);
  return n > MAX ? null : n;
}

/// Checks `selection` against a document of `total` pages.
export function checkPageSelection(selection: string, total: number): PageSelection {
  const kept = new Set<number>();
  for (const raw of selection.split(",")) {
    const part = raw.trim();
    if (part === "") continue;
    let from: number | null;
    let to: number | null;
    const dash = part.indexOf("-");
    if (dash >= 0) {
      const left = part.slice(0, dash).trim();
      const right = part.slice(dash + 1).trim();
      from = left === "" ? 1 : pageNumber(left);
      to = right === "" ? total : pageNumber(right);
      if (from === null || to === null) return { ok: false, problem: t("“{part}” is not a range of pages.", { part }) };
    } else {
      from = to = pageNumber(part);
      if (from === null) return { ok: false, problem: t("“{part}” is not a page number.", { part }) };
    }
    if (from === 0) return { ok: false, problem: t("Pages are numbered from 1.") };
    if (to! < from) return { ok: false, problem: t("“{part}” runs backwards.", { part }) };
    for (let page = from; page <= Math.min(to!, total); page++) kept.add(page);
  }
  if (kept.size === 0) return { ok: false, problem: t("That leaves no pages — the document has {total}.", { total: String(total) }) };
  return { ok: true, pages: [...kept].sort((a, b) => a - b) };
}
