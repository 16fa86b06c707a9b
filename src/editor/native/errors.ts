/// The text of a failure as the user reads it: a native command rejects with
/// its error text, page code throws `Error`s, and either can reach a notice.
export function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}
