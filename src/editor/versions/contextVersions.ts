/// The versions' operations for one editor context: its core, its file
/// side, the page's notices and the writer's name kept on this computer.
import { toast } from "../notices/notices";
import type { ContextOperations } from "../provider/EditorProvider";
import { storedWriter, versionOperations, type VersionOperations } from "./versionOps";
import { trackingOperations, type TrackingOperations } from "./trackingOps";

function pageStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/// The operations the context offers on versions and on tracking, over `own`.
export function contextVersionOperations(own: ContextOperations): VersionOperations & TrackingOperations {
  const versions = versionOperations({
    core: own.core,
    files: own.files,
    notify: (n) => toast(n.text, n.kind, n.action),
    writer: () => storedWriter(pageStorage()),
    reveal: (pos) => {
      own.revealPosition(pos);
      own.view?.focus();
    },
  });
  return { ...versions, ...trackingOperations(own.core, () => own.files.versions) };
}
