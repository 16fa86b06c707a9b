/// Opening a web address in the user's browser. Only addresses of a few
/// harmless schemes go anywhere; on the desktop the native side opens them
/// (and refuses all but http and https), in a browser a new tab does.
import type { Native } from "../native/bridge";
import { toast } from "../notices/notices";

const ALLOWED = new Set(["http", "https", "mailto", "ftp", "doi"]);
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;

/// The address to open: trimmed; "" for a blank address or one whose scheme
/// is not allowed. An address without a scheme passes.
export function passedAddress(address: string): string {
  const trimmed = address.trim();
  const scheme = SCHEME.exec(trimmed);
  if (scheme && !ALLOWED.has(scheme[1].toLowerCase())) return "";
  return trimmed;
}

/// What opening needs: the native side, and a browser's way to open a tab.
export interface WebAddressHost {
  readonly native: Pick<Native, "isDesktop" | "invoke">;
  openTab?(address: string): void;
}

/// Opens `address` (see `passedAddress`); a refusal of the native side is
/// shown as an error notice with its text.
export async function openWebAddress(address: string, host: WebAddressHost): Promise<void> {
  const passed = passedAddress(address);
  if (passed === "") return;
  if (!host.native.isDesktop) {
    (host.openTab ?? ((a: string) => window.open(a, "_blank", "noopener,noreferrer")))(passed);
    return;
  }
  try {
    await host.native.invoke("open_in_browser", { url: passed });
  } catch (e) {
    toast(e instanceof Error ? e.message : String(e), "error");
  }
}
