// Where a figure's picture may come from. Opening a document must reach no
// network: a picture fetched from an address would tell its sender when and
// where the document was opened, and could reach machines on the local
// network. A picture is drawn only from the document's own data; any other
// source is kept in the document, and the figure says where it would come
// from instead.

/// Whether `src` is the document's own picture data: a `data:` image or a
/// `blob:` the page made. Everything else (`http:`, `https:`, `file:`, a
/// relative name, a protocol-relative `//host`) is never fetched.
export function isOwnPicture(src: string): boolean {
  const s = src.trim().toLowerCase();
  return s.startsWith("data:image/") || s.startsWith("blob:");
}
