/// Boxes torn apart by the pages: an element that draws a box (a frame, a
/// background, a shadow) whose content the layout puts on two sheets, or in
/// two columns, would still draw one box where the one flow lays it, across
/// the desk between the sheets or down the long column below them. Such a
/// box is painted again as one skin per piece behind the text (`flow-skin`,
/// in the sheets layer), the first without its bottom border, the last
/// without its top one, and the element's own box is hidden (`flow-skinned`).
/// The styles are read with the page showing every box (`reading-split`).

/// Whether an element draws a box of its own: a border, a background, a shadow.
export function drawsBox(el: HTMLElement, cs: CSSStyleDeclaration = getComputedStyle(el)): boolean {
  for (const side of ["Top", "Right", "Bottom", "Left"] as const) {
    if (parseFloat(cs[`border${side}Width`]) > 0 && cs[`border${side}Style`] !== "none" && cs[`border${side}Style`] !== "hidden") return true;
  }
  const bg = cs.backgroundColor;
  return (bg !== "" && bg !== "transparent" && !/rgba\([^)]*,\s*0\)$/.test(bg)) || cs.backgroundImage !== "none" || cs.boxShadow !== "none";
}

/// One painted part of a torn box, in the page's own pixels from its
/// padding box's top-left, with the styles it is painted in.
export interface Skin {
  left: number;
  top: number;
  width: number;
  height: number;
  style: Record<string, string>;
}

/// One run of a box's content that stays together: on one sheet, moved
/// sideways by one amount.
export interface Piece {
  move: number;
  sheet: number;
  top: number;
  bottom: number;
}

interface Extent {
  move: number;
  top: number;
  bottom: number;
}

/// Groups a box's content extents, in document order, into pieces: a new
/// piece begins where the sideways move changes, where the sheet changes, or
/// where the content goes back up (the head of the next column or page).
export function piecesOf(extents: readonly Extent[], step: number): Piece[] {
  const out: Piece[] = [];
  let lastTop = -Infinity;
  for (const e of extents) {
    const sheet = Math.floor(e.top / step);
    const cur = out[out.length - 1];
    if (cur && Math.abs(cur.move - e.move) <= 0.5 && cur.sheet === sheet && e.bottom > lastTop) {
      cur.top = Math.min(cur.top, e.top);
      cur.bottom = Math.max(cur.bottom, e.bottom);
    } else out.push({ move: e.move, sheet, top: e.top, bottom: e.bottom });
    lastTop = e.top;
  }
  return out;
}

/// The pieces of a table row from those of its cells: the cells' pieces on
/// one sheet with one move make one piece of the row, as tall as the
/// tallest; in the order of the sheets.
export function rowPieces(cells: readonly Piece[][]): Piece[] {
  const out: Piece[] = [];
  for (const p of cells.flat()) {
    const same = out.find((q) => q.sheet === p.sheet && Math.abs(q.move - p.move) <= 0.5);
    if (same) {
      same.top = Math.min(same.top, p.top);
      same.bottom = Math.max(same.bottom, p.bottom);
    } else out.push({ ...p });
  }
  return out.sort((a, b) => a.sheet - b.sheet || a.top - b.top);
}

const replaced = new Set(["IMG", "CANVAS", "VIDEO", "svg", "SVG"]);

/// The vertical extents of `box`'s content, each with its sideways move
/// relative to the box (the moved pieces inside it add up their `left`);
/// page gaps and absolutely placed parts are passed over, text is taken by
/// its line rectangles. In the page's pixels (`origin` its top, `zoom`).
function contentExtents(box: HTMLElement, origin: number, zoom: number): Extent[] {
  const out: Extent[] = [];
  const range = box.ownerDocument.createRange();
  const take = (r: DOMRect, move: number) => {
    if (r.height <= 0) return;
    out.push({ move, top: (r.top - origin) / zoom, bottom: (r.bottom - origin) / zoom });
  };
  const visit = (node: Node, move: number) => {
    if (node.nodeType === 3) {
      if (!node.textContent?.trim()) return;
      range.selectNodeContents(node);
      for (const r of range.getClientRects()) if (r.width > 0) take(r, move);
      return;
    }
    if (!(node instanceof Element)) return;
    if (node.classList.contains("page-gap")) return;
    const cs = getComputedStyle(node);
    if (cs.display === "none" || cs.position === "absolute" || cs.position === "fixed") return;
    const m = node.classList.contains("flow-run") ? move + (parseFloat((node as HTMLElement).style.left) || 0) : move;
    if (replaced.has(node.tagName)) {
      take(node.getBoundingClientRect(), m);
      return;
    }
    for (let c = node.firstChild; c; c = c.nextSibling) visit(c, m);
  };
  for (let c = box.firstChild; c; c = c.nextSibling) visit(c, 0);
  return out;
}

const px = (v: number) => `${v.toFixed(2)}px`;

/// The skins of `box`, or null when its content stays in one piece, unmoved,
/// inside its own box (2 pixels of slack). `step`: the page step.
export function skinsOf(box: HTMLElement, page: HTMLElement, zoom: number, step: number): Skin[] | null {
  const pageBox = page.getBoundingClientRect();
  const originTop = pageBox.top + page.clientTop * zoom;
  const originLeft = pageBox.left + page.clientLeft * zoom;
  // A table cell is torn with its whole row: its pieces are the row's.
  const row = box.matches("td, th") ? box.parentElement : null;
  const pieces = row
    ? rowPieces([...row.children].filter((c): c is HTMLElement => c instanceof HTMLElement).map((c) => piecesOf(contentExtents(c, originTop, zoom), step)))
    : piecesOf(contentExtents(box, originTop, zoom), step);
  if (pieces.length === 0) return null;
  const r = box.getBoundingClientRect();
  const top = (r.top - originTop) / zoom;
  const bottom = (r.bottom - originTop) / zoom;
  if (pieces.length === 1 && Math.abs(pieces[0].move) <= 0.5 && pieces[0].top >= top - 2 && pieces[0].bottom <= bottom + 2) return null;
  const cs = getComputedStyle(box);
  const n = (v: string) => parseFloat(v) || 0;
  const above = n(cs.borderTopWidth) + n(cs.paddingTop);
  const below = n(cs.borderBottomWidth) + n(cs.paddingBottom);
  // A collapsed cell's box reaches the middle of its borders, which its
  // neighbours share: its skins reach out by half a border on each side,
  // so that two neighbours' skins draw one rule, not two side by side.
  const half = row && cs.borderCollapse === "collapse" ? (s: "Left" | "Right" | "Top" | "Bottom") => n(cs[`border${s}Width`]) / 2 : () => 0;
  const left = (r.left - originLeft) / zoom - half("Left");
  const width = r.width / zoom + half("Left") + half("Right");
  const side = (s: "Left" | "Right") => `${cs[`border${s}Width`]} ${cs[`border${s}Style`]} ${cs[`border${s}Color`]}`;
  return pieces.map((p, i) => {
    const first = i === 0;
    const last = i === pieces.length - 1;
    const from = p.top - (first ? above + half("Top") : 0);
    const to = p.bottom + (last ? below + half("Bottom") : 0);
    const style: Record<string, string> = {
      "background-color": cs.backgroundColor,
      "background-image": cs.backgroundImage,
      "background-size": cs.backgroundSize,
      "background-position": cs.backgroundPosition,
      "background-repeat": cs.backgroundRepeat,
      "box-shadow": cs.boxShadow,
      "border-left": side("Left"),
      "border-right": side("Right"),
      "border-top": first ? `${cs.borderTopWidth} ${cs.borderTopStyle} ${cs.borderTopColor}` : "0 none",
      "border-bottom": last ? `${cs.borderBottomWidth} ${cs.borderBottomStyle} ${cs.borderBottomColor}` : "0 none",
      "border-top-left-radius": first ? cs.borderTopLeftRadius : "0",
      "border-top-right-radius": first ? cs.borderTopRightRadius : "0",
      "border-bottom-left-radius": last ? cs.borderBottomLeftRadius : "0",
      "border-bottom-right-radius": last ? cs.borderBottomRightRadius : "0",
    };
    return { left: left + p.move, top: from, width, height: Math.max(0, to - from), style };
  });
}

/// The elements inside `page` that may be torn: every one that holds a page
/// gap, and every one that holds a moved piece (`flow-split`).
export function tearCandidates(page: HTMLElement): HTMLElement[] {
  const seen = new Set<HTMLElement>();
  for (const gap of page.querySelectorAll<HTMLElement>(".page-gap")) {
    for (let e = gap.parentElement; e && e !== page; e = e.parentElement) {
      if (seen.has(e)) break;
      seen.add(e);
      // A cell is torn with its row: every cell of the row is.
      if (e.matches("td, th")) for (const c of e.parentElement?.children ?? []) if (c instanceof HTMLElement) seen.add(c);
    }
  }
  for (const e of page.querySelectorAll<HTMLElement>(".flow-split")) seen.add(e);
  return [...seen];
}

const skinKey = (s: Skin) => `${px(s.left)},${px(s.top)},${px(s.width)},${px(s.height)};${Object.values(s.style).join(";")}`;

/// Paints `skins` in the sheets layer `layer`, replacing the skins there
/// only when they differ.
export function paintSkins(layer: HTMLElement, skins: readonly Skin[]): void {
  const key = skins.map(skinKey).join("|");
  const drawn = [...layer.querySelectorAll<HTMLElement>(":scope > .flow-skin")];
  if (layer.dataset.skins === key && drawn.length === skins.length) return;
  for (const d of drawn) d.remove();
  layer.dataset.skins = key;
  for (const s of skins) {
    const el = layer.ownerDocument.createElement("div");
    el.className = "flow-skin";
    el.style.left = px(s.left);
    el.style.top = px(s.top);
    el.style.width = px(s.width);
    el.style.height = px(s.height);
    for (const [k, v] of Object.entries(s.style)) el.style.setProperty(k, v);
    layer.append(el);
  }
}
