/// Writing a packed document through the native `write_tsrl` command, which
/// keeps the pictures of recently written paths: each save sends the head,
/// the order of every picture key, and only the pictures the native side
/// has not yet been sent for that path.
import { invoke as nativeInvoke } from "../native/bridge";
import { failedWith } from "../native/errors";
import { joinParts, type PackedParts } from "./tsrlFile";

/** The arguments of `write_tsrl`. */
export interface WriteTsrlRequest {
  path: string;
  head: string;
  /** Every picture key of the file, in file order. */
  order: string[];
  /** Only the pictures the native side is believed to lack. */
  blobs: Record<string, string>;
}

/** How the writer reaches the native side (`invoke` of the bridge). @internal */
export type Invoke = (name: string, args: Record<string, unknown>) => Promise<unknown>;

/// The `write_tsrl` arguments for `parts`: `order` is every picture key in
/// file order; `blobs` leaves out the keys in `held` (all are sent when
/// `held` is undefined).
export function writeRequest(path: string, parts: PackedParts, held?: ReadonlySet<string>): WriteTsrlRequest {
  const order = Object.keys(parts.blobs);
  const blobs: Record<string, string> = {};
  for (const key of order) if (!held?.has(key)) blobs[key] = parts.blobs[key];
  return { path, head: parts.head, order, blobs };
}

/// Whether a command's failure says that `write_tsrl` itself is not there
/// (an older or restricted native side), rather than that writing failed.
function commandUnavailable(e: unknown): boolean {
  return failedWith(e, "unknown_command") || failedWith(e, "not_allowed");
}

/** Writes packed documents, keeping saves of one path in order. */
export interface DocumentWriter {
  /// Resolves when the file at `path` is written; rejects with the
  /// command's failure. Waits for the previous save of the same path to end first.
  writeDocumentFile(path: string, parts: PackedParts): Promise<void>;
}

/// A writer over `invoke`. It remembers, per path, the picture keys the
/// native side held after the last successful save, and sends only the
/// others. When the native side has lost them (`pictures_missing`) every
/// picture is sent again; after any other failure the path
/// is forgotten, so its next save sends every picture. Without the command
/// the joined text is written with `write_text_file`.
export function documentWriter(invoke: Invoke): DocumentWriter {
  const held = new Map<string, Set<string>>();
  const latest = new Map<string, Promise<void>>();

  async function write(path: string, parts: PackedParts): Promise<void> {
    const known = held.get(path);
    held.delete(path);
    const request = writeRequest(path, parts, known);
    try {
      await invoke("write_tsrl", { ...request });
    } catch (e) {
      if (commandUnavailable(e)) {
        await invoke("write_text_file", { path, contents: joinParts(parts) });
        return;
      }
      if (!failedWith(e, "pictures_missing")) throw e;
      await invoke("write_tsrl", { ...writeRequest(path, parts) });
    }
    held.set(path, new Set(request.order));
  }

  return {
    writeDocumentFile(path, parts) {
      const before = latest.get(path) ?? Promise.resolve();
      const save = before.catch(() => {}).then(() => write(path, parts));
      latest.set(path, save);
      const forget = () => {
        if (latest.get(path) === save) latest.delete(path);
      };
      save.then(forget, forget);
      return save;
    },
  };
}

const pageWriter = documentWriter((name, args) => nativeInvoke(name, args));

/// Writes a packed document to `path` on the desktop (see `documentWriter`).
export const writeDocumentFile = pageWriter.writeDocumentFile;
