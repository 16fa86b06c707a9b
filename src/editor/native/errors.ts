// Failures with a kind. Every kind the native side answers, and the page
// tells apart, is one row of the error table (native/src/base/errors.json,
// which the native build reads too): a stable code and its sentence. The
// page decides what happened from the code, never from the words.
import table from "../../../native/src/base/errors.json";

/** A code of the error table ("not_utf8", "pictures_missing", …). */
export type ErrorCode = string;

const sentences: ReadonlyMap<ErrorCode, string> = new Map(table.codes.map((row) => [row.code, row.text]));

function known(code: ErrorCode): ErrorCode {
  if (!sentences.has(code)) throw new Error(`The error table has no code ${code}.`);
  return code;
}

/// The table's sentence for `code` as written, its `{field}`s unfilled
/// (empty for a code whose failures bring their own words).
export function errorTemplate(code: ErrorCode): string {
  return sentences.get(known(code))!;
}

/// Every sentence of the table that is not empty: what the page may show
/// of its own failures in the table's words.
export function tableSentences(): string[] {
  return table.codes.map((row) => row.text).filter((text) => text !== "");
}

/// The table's sentence for `code`, its `{field}`s filled from `fields`
/// (a field nobody fills stays as it is).
export function errorSentence(code: ErrorCode, fields: Record<string, string> = {}): string {
  return sentences.get(known(code))!.replace(/\{(\w+)\}/g, (whole, name: string) => fields[name] ?? whole);
}

/** A failure of a kind from the error table: a native command's rejection, or the page's own failure of the same kind. */
export class CodedError extends Error {
  readonly code: ErrorCode;
  /** Where in the input the fault lies, in bytes, when it has a place. */
  readonly offset?: number;
  readonly length?: number;
  /** The fields of the table's sentence, when the page made this failure in the table's words (`CodedError.of`). */
  readonly fields?: Readonly<Record<string, string>>;
  /** For `program_missing`: the program that is missing, by its file name ("xelatex"). */
  readonly program?: string;

  constructor(code: ErrorCode, message: string, at?: { offset: number; length: number }, program?: string) {
    super(message);
    this.name = "CodedError";
    this.code = known(code);
    if (at) {
      this.offset = at.offset;
      this.length = at.length;
    }
    if (program !== undefined) this.program = program;
  }

  /// A failure of kind `code` in the table's words.
  static of(code: ErrorCode, fields: Record<string, string> = {}): CodedError {
    const made = new CodedError(code, errorSentence(code, fields));
    (made as { fields?: Readonly<Record<string, string>> }).fields = { ...fields };
    return made;
  }
}

/// What a bridge rejected with, as a CodedError: the shell sends
/// {code, message} and, where it has them, offset and length, and the
/// missing program's name; anything else is a failure of no particular kind
/// with its own words.
export function nativeError(reason: unknown): CodedError {
  if (reason instanceof CodedError) return reason;
  if (typeof reason === "object" && reason !== null) {
    const { code, message, offset, length, program } = reason as Record<string, unknown>;
    if (typeof code === "string" && sentences.has(code) && typeof message === "string") {
      const at = typeof offset === "number" && typeof length === "number" ? { offset, length } : undefined;
      return new CodedError(code, message, at, typeof program === "string" ? program : undefined);
    }
  }
  return new CodedError("failed", errorText(reason));
}

/// Whether `e` is a failure of kind `code`.
export function failedWith(e: unknown, code: ErrorCode): boolean {
  return e instanceof CodedError && e.code === known(code);
}

/// The text of a failure as the user reads it: a native command rejects with
/// a CodedError, page code throws `Error`s, and either can reach a notice.
export function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === "object" && e !== null && typeof (e as { message?: unknown }).message === "string")
    return (e as { message: string }).message;
  return String(e);
}
