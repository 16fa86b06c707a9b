// Opening one path named by a launch: a notebook folder or a document.
//
// The notebooks and the document tabs are not in the page yet; until they
// are, each request is kept in `pendingOpens` for them and marked on the
// page's performance timeline ("tessarel:open-path", the path as detail),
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

export function openLaunchPath(path: string): void {
  const request: OpenRequest = { path, as: openAs(path) };
  pendingOpens.push(request);
  performance.mark("tessarel:open-path", { detail: request });
}
