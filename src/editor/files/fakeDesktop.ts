/// For tests: a desktop native side over files kept in memory, answering
/// the file commands as the native ones do (their failures with the codes
/// and sentences of the one error table) and recording every call. `write_tsrl` holds the pictures of the paths
/// it wrote, as the native writer does, and lays the file out the same way.
import { nativeFrom, type Native, type ShellBridge } from "../native/bridge";
import { joinParts } from "../document/tsrlFile";
import { errorSentence, type ErrorCode } from "../native/errors";

/** One recorded command call. */
export interface FakeCall {
  name: string;
  args: Record<string, unknown>;
}

/** The fake's handles. */
export interface FakeDesktop {
  native: Native;
  files: Map<string, Uint8Array>;
  calls: FakeCall[];
  /// Answers for the next dialogs, in order (a path, or null for a cancel).
  dialogAnswers: (string | null)[];
  /// Commands that fail with the given text (a failure of no particular kind).
  failing: Map<string, string>;
  put(path: string, content: string | Uint8Array): void;
  text(path: string): string;
}

function dirOf(p: string): string {
  const i = p.lastIndexOf("/");
  return i <= 0 ? "/" : p.slice(0, i);
}

function normal(p: string): string {
  const out: string[] = [];
  for (const part of p.split("/")) {
    if (part === "" || part === ".") continue;
    if (part === "..") out.pop();
    else out.push(part);
  }
  return "/" + out.join("/");
}

/// A failure as the shell sends it: the code and the table's sentence.
function failure(code: ErrorCode, fields: Record<string, string> = {}) {
  return { code, message: errorSentence(code, fields) };
}

export function fakeDesktop(): FakeDesktop {
  const files = new Map<string, Uint8Array>();
  const calls: FakeCall[] = [];
  const held = new Map<string, Map<string, string>>();
  const dialogAnswers: (string | null)[] = [];
  const failing = new Map<string, string>();
  const utf8 = new TextEncoder();
  const fileAt = (path: string) => {
    const bytes = files.get(normal(path));
    if (!bytes) throw failure("not_found");
    return bytes;
  };
  const commands: Record<string, (a: Record<string, unknown>) => unknown> = {
    read_text_file: (a) => {
      try {
        return new TextDecoder("utf-8", { fatal: true }).decode(fileAt(String(a.path)));
      } catch (e) {
        if (!(e instanceof TypeError)) throw e;
        throw failure("not_utf8", { name: String(a.path).slice(String(a.path).lastIndexOf("/") + 1) });
      }
    },
    // The real command also refuses links on the way; the stand-in has none.
    read_chapter_file: (a) => {
      const path = String(a.path);
      if (!/\.(tsrl|quvex)$/i.test(path)) throw new Error(`“${path}” is not a Tessarel document, so it was not read as a chapter.`);
      const document = String(a.document);
      const whole = path.startsWith("/") ? path : document.slice(0, document.lastIndexOf("/")) + "/" + path;
      const parts: string[] = [];
      for (const part of whole.split("/")) {
        if (part === "..") parts.pop();
        else if (part && part !== ".") parts.push(part);
      }
      return new TextDecoder().decode(fileAt("/" + parts.join("/")));
    },
    read_file_bytes: (a) => fileAt(String(a.path)).slice().buffer,
    write_text_file: (a) => void files.set(normal(String(a.path)), utf8.encode(String(a.contents))),
    write_tsrl: (a) => {
      const path = normal(String(a.path));
      const given = a.blobs as Record<string, string>;
      const known = held.get(path) ?? new Map<string, string>();
      const blobs: Record<string, string> = {};
      for (const key of a.order as string[]) {
        const url = given[key] ?? known.get(key);
        if (url === undefined) throw failure("pictures_missing");
        blobs[key] = url;
      }
      files.set(path, utf8.encode(joinParts({ head: String(a.head), blobs })));
      held.set(path, new Map(Object.entries(blobs)));
    },
    read_image_beside: (a) => {
      const name = String(a.filename);
      const candidate = name.startsWith("/") ? name : normal(dirOf(String(a.document)) + "/" + name);
      const bytes = files.get(candidate);
      if (!bytes) throw { code: "failed", message: name };
      return `data:image/png;base64,${Buffer.from(bytes).toString("base64")}`;
    },
    rename_file: (a) => {
      const from = normal(String(a.path));
      const to = normal(dirOf(from) + "/" + String(a.name).trim());
      if (files.has(to)) throw failure("name_taken");
      files.set(to, fileAt(from));
      files.delete(from);
      return to;
    },
    reveal_in_folder: () => null,
    "plugin:dialog|open": () => dialogAnswers.shift() ?? null,
    "plugin:dialog|save": () => dialogAnswers.shift() ?? null,
  };
  const bridge: ShellBridge = {
    invoke: async (name, body) => {
      const args = (body ?? {}) as Record<string, unknown>;
      calls.push({ name, args: structuredClone(args) });
      const fail = failing.get(name);
      if (fail !== undefined) throw { code: "failed", message: fail };
      const command = commands[name];
      if (!command) throw failure("unknown_command", { name });
      return command(args);
    },
    listen: async () => async () => {},
  };
  return {
    native: nativeFrom(bridge),
    files,
    calls,
    dialogAnswers,
    failing,
    put: (path, content) => void files.set(normal(path), typeof content === "string" ? utf8.encode(content) : content),
    text: (path) => new TextDecoder().decode(fileAt(path)),
  };
}
