// Opening one path named by a launch: a notebook folder or a document.
//
// Documents open in the window's open documents. Notebooks are not in the
// page yet; until they are, each notebook request is kept in
// `pendingOpens` for them. Every request is marked on the page's
// performance timeline ("tessarel:open-path", the request as detail),
// where it can be seen from outside the page.

export type OpenAs = "notebook" | "document";

export interface OpenRequest {
  readonly path: string;
  readonly as: OpenAs;
}

export const pendingOpens: OpenRequest[] = [];

export function openAs(path: string): OpenAs {
  return path.toLowerCase().endsWith(".tsrlbook") ? "notebook" : "document";
}

/** Hands `path` on: a document to `openDocument`, a notebook to `pendingOpens`. */
export function openLaunchPath(path: string, openDocument: (path: string) => void): void {
  const request: OpenRequest = { path, as: openAs(path) };
  performance.mark("tessarel:open-path", { detail: request });
  if (request.as === "notebook") pendingOpens.push(request);
  else openDocument(path);
}
