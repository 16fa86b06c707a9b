/// Values that travel from pasted markup into the page's inline styles and
/// addresses. Each is checked here, because a pasted document is outside
/// input and an unchecked value would let it write arbitrary CSS or open a
/// script address.

const linkSchemes = new Set(["http", "https", "mailto", "ftp", "doi"]);

/// A link address as the document keeps it: trimmed; an address with a
/// scheme outside http, https, mailto, ftp and doi becomes empty; an address
/// without a scheme is kept.
export function cleanHref(href: string): string {
  const h = href.trim();
  const m = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(h);
  if (m && !linkSchemes.has(m[1].toLowerCase())) return "";
  return h;
}

/// A colour safe to put in a style: a colour word or a hex colour.
export function isSafeColor(color: string): boolean {
  return /^[a-zA-Z]+$/.test(color) || /^#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(color);
}

/// A font family name safe to put in a style: not empty, and without ";",
/// "(" or "url" (so it cannot end the declaration or load anything).
export function isSafeFace(face: string): boolean {
  return face.trim() !== "" && !/[;(]/.test(face) && !/url/i.test(face);
}
