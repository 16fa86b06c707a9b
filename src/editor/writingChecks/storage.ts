/// The page's storage as proofing uses it: JSON values under fixed keys;
/// whatever cannot be read or written is treated as absent.

/// The JSON value stored under `key`, or undefined when there is none or
/// it cannot be read.
export function readStored(key: string): unknown {
  try {
    const text = globalThis.localStorage?.getItem(key);
    return text == null ? undefined : JSON.parse(text);
  } catch {
    return undefined;
  }
}

/// Stores `value` as JSON under `key`; a failure (no storage, full, refused) is ignored.
export function writeStored(key: string, value: unknown): void {
  try {
    globalThis.localStorage?.setItem(key, JSON.stringify(value));
  } catch {
    // Settings that cannot be saved stay in force for this session.
  }
}
