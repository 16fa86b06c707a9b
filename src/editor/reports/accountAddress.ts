// The account service's base address. It is a setting, never built in: on
// the desktop the native side holds it (only the origin it names may be
// reached by the page at all), and the browser build keeps it in the
// page's storage. A test run points it at a server on the loopback address.
import { native as pageNative, type Native } from "../native/bridge";

export const ACCOUNT_ADDRESS_KEY = "tessarel.account.address";

/** The address, or "" when none is set or it cannot be read. */
export async function accountAddress(native: Pick<Native, "isDesktop" | "invoke"> = pageNative): Promise<string> {
  if (native.isDesktop) {
    try {
      const answer = await native.invoke<unknown>("account_address");
      return typeof answer === "string" ? answer.trim() : "";
    } catch {
      return "";
    }
  }
  try {
    return (typeof localStorage === "undefined" ? null : localStorage.getItem(ACCOUNT_ADDRESS_KEY))?.trim() ?? "";
  } catch {
    return "";
  }
}
