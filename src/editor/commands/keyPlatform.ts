/// The platform the page runs on, as far as keys are concerned, and the key
/// map that goes with it. Decided once: the platform does not change under
/// a running page.

/// The three platforms the keys tell apart.
export type KeyPlatform = "mac" | "windows" | "linux";

/// The two built-in key maps: the Mac's, and the common one of Windows and Linux.
export type KeyFlavour = "mac" | "cua";

/// The platform a browser's platform text names: "mac" for a Mac, iPhone or
/// iPad (any case), "windows" for Windows, otherwise "linux".
export function platformOf(text: string): KeyPlatform {
  const lower = text.toLowerCase();
  if (lower.includes("mac") || lower.includes("iphone") || lower.includes("ipad")) return "mac";
  if (lower.includes("win")) return "windows";
  return "linux";
}

/// The key map of a platform.
export function flavourOf(platform: KeyPlatform): KeyFlavour {
  return platform === "mac" ? "mac" : "cua";
}

function platformText(): string | null {
  if (typeof navigator === "undefined") return null;
  const data = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData;
  return data?.platform || navigator.platform || navigator.userAgent || "";
}

let decided: KeyPlatform | null = null;

/// This page's platform: "linux" without a navigator.
export function keyPlatform(): KeyPlatform {
  if (decided === null) {
    const text = platformText();
    decided = text === null ? "linux" : platformOf(text);
  }
  return decided;
}

/// This page's key map.
export function keyFlavour(): KeyFlavour {
  return flavourOf(keyPlatform());
}
