// Opening one path named by a launch: a notebook folder or a document.
//
// Documents open in the window's open documents. Notebooks are not in the
// page yet: a notebook request gets the page's answer for work not built
// yet, as an error notice. Every request is marked on the page's
// performance timeline ("tessarel:open-path", the request as detail),
// where it can be seen from outside the page.
import { toast } from "../notices/notices";
import { t } from "../language/uiLanguage";

export type OpenAs = "notebook" | "document";

export interface OpenRequest {
  readonly path: string;
  readonly as: OpenAs;
}

export function openAs(path: string): OpenAs {
  return path.toLowerCase().endsWith(".tsrlbook") ? "notebook" : "document";
}

/** Hands `path` on: a document to `openDocument`; a notebook is answered that it cannot open yet. */
export function openLaunchPath(path: string, openDocument: (path: string) => void): void {
  const request: OpenRequest = { path, as: openAs(path) };
  performance.mark("tessarel:open-path", { detail: request });
  if (request.as === "notebook") toast(t("Opening notebooks is not available yet in this version of Tessarel."), "error");
  else openDocument(path);
}

/** Tells the user that `name`, named at launch, does not exist. */
export function tellLaunchFileMissing(name: string): void {
  toast(t("Could not open {name} — there is no such file.", { name }), "error");
}
