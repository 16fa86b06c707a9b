// The account service's base address. It is a setting of the page, never
// built in: a test build points it at a server on the loopback address.

export const ACCOUNT_ADDRESS_KEY = "tessarel.account.address";

/** The address, or "" when none is set or the storage cannot be read. */
export function accountAddress(): string {
  try {
    return (typeof localStorage === "undefined" ? null : localStorage.getItem(ACCOUNT_ADDRESS_KEY))?.trim() ?? "";
  } catch {
    return "";
  }
}
