// The page's way to the native side: named commands with one JSON object
// of arguments (or raw bytes with headers), and named events from the
// native side. In a plain browser there is no bridge: `isDesktop` is false,
// and callers use their browser-side replacement instead of `invoke`.
import { CodedError, nativeError } from "./errors";

/**
 * The object the desktop shell puts into the page before it loads; `invoke`
 * rejects with {code, message} and, where the failure has one, offset and
 * length. @internal
 */
export interface ShellBridge {
  invoke(name: string, body?: unknown, headers?: Record<string, string>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => Promise<unknown>>;
}

declare global {
  interface Window {
    __TESSAREL__?: ShellBridge;
  }
}

/** The native side as the page sees it. */
export interface Native {
  /** Whether the page runs inside the desktop shell. */
  readonly isDesktop: boolean;
  /**
   * Calls a native command with its arguments; resolves with its JSON
   * answer (or an ArrayBuffer for commands that answer bytes) and rejects
   * with a CodedError: the command's code and sentence. Never call it when
   * `isDesktop` is false.
   */
  invoke<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T>;
  /**
   * Calls a command that takes raw bytes, with request headers (a picture's
   * file name travels in "x-name"). A Blob is read into an ArrayBuffer
   * first: the shell cannot take a Blob body.
   */
  invokeBytes<T = unknown>(
    name: string,
    bytes: ArrayBuffer | Uint8Array | Blob,
    headers?: Record<string, string>,
  ): Promise<T>;
  /**
   * Calls `handler` with the payload of each native event `event`. Returns
   * the unsubscribe function; it may be called before the subscription has
   * completed, which then drops it as soon as it completes. Does nothing in
   * a plain browser.
   */
  listenNative<T = unknown>(event: string, handler: (payload: T) => void): () => void;
}

/** The native side reached through `bridge`, or the browser's lack of one. @internal */
export function nativeFrom(bridge: ShellBridge | undefined): Native {
  const missing = () => Promise.reject(CodedError.of("desktop_only"));
  const coded = (e: unknown) => Promise.reject(nativeError(e));
  return {
    isDesktop: bridge !== undefined,
    invoke: <T>(name: string, args: Record<string, unknown> = {}) =>
      bridge ? (bridge.invoke(name, args).catch(coded) as Promise<T>) : missing(),
    invokeBytes: async <T>(name: string, bytes: ArrayBuffer | Uint8Array | Blob, headers = {}) => {
      if (!bridge) return missing();
      const body = typeof Blob !== "undefined" && bytes instanceof Blob ? await bytes.arrayBuffer() : bytes;
      return (await bridge.invoke(name, body, headers).catch(coded)) as T;
    },
    listenNative: <T>(event: string, handler: (payload: T) => void) => {
      if (!bridge) return () => {};
      let dropped = false;
      let unlisten: (() => Promise<unknown>) | undefined;
      bridge
        .listen(event, (payload) => {
          if (!dropped) handler(payload as T);
        })
        .then(
          (stop) => {
            if (dropped) void stop().catch(() => {});
            else unlisten = stop;
          },
          () => {},
        );
      return () => {
        if (dropped) return;
        dropped = true;
        if (unlisten) void unlisten().catch(() => {});
      };
    },
  };
}

/** The page's own native side, fixed when the page loads. */
export const native = nativeFrom(typeof window === "undefined" ? undefined : window.__TESSAREL__);

export const isDesktop = native.isDesktop;
export const invoke = native.invoke;
export const invokeBytes = native.invokeBytes;
export const listenNative = native.listenNative;
