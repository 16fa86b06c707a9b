// Solid window chrome where the window may not blur: the native side knows
// when the web engine paints without compositing, and then the bars, the
// side panel and the cards take opaque bodies.
import type { Native } from "../native/bridge";

/// On the desktop, asks `chrome_can_blur`: false puts the class
/// `solid-chrome` on the body, true takes it off; a failing call or any
/// other answer changes nothing. The browser build asks nothing.
export async function useSolidChromeIfNeeded(native: Pick<Native, "isDesktop" | "invoke">, body: HTMLElement): Promise<void> {
  if (!native.isDesktop) return;
  let canBlur: unknown;
  try {
    canBlur = await native.invoke<boolean>("chrome_can_blur");
  } catch {
    return;
  }
  if (canBlur === false) body.classList.add("solid-chrome");
  else if (canBlur === true) body.classList.remove("solid-chrome");
}
