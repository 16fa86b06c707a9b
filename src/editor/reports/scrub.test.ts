import { describe, expect, it } from "vitest";
import { scrub } from "./scrub";

const quoted41 = "x".repeat(41);
const quoted40 = "y".repeat(40);

describe("scrubbing a report's text", () => {
  // In the order the rules apply.
  it.each([
    ["a quoted absolute path", 'could not read "/home/u/a.tsrl" now', 'could not read "<path>" now'],
    ["a quoted file address", "open 'file:///mnt/x' failed", "open '<path>' failed"],
    ["a quoted path under the home folder", 'saved "~/x"', 'saved "<path>"'],
    ["a quoted Windows path", 'in "C:\\Users\\ann\\b.tsrl"', 'in "<path>"'],
    ["an unquoted path under home, up to a comma", "at /home/ann/Thesis.tsrl, line 3", "at <path>, line 3"],
    ["an unquoted path under var, up to a parenthesis", "(/var/tmp/x.png) gone", "(<path>) gone"],
    ["an unquoted path under run/media", "wrote /run/media/ann/USB/a.pdf; done", "wrote <path>; done"],
    ["an unquoted file address under mnt", "file:///mnt/data/a b", "<path> b"],
    ["an unquoted path from the home folder", "~/Documents/x.tsrl is busy", "<path> is busy"],
    ["a folder word that is only the start of a name", "read /homework/x and /variables/y", "read /homework/x and /variables/y"],
    ["a drive path", "C:\\Users\\x failed", "<path> failed"],
    ["a drive path with slashes", "see D:/work/thesis.tsrl]", "see <path>]"],
    ["a network share", "\\\\server\\share\\a.tsrl could not open", "<path> could not open"],
    ["an e-mail address", "write to ann.levi+t@mail.example.org please", "write to <email> please"],
    ["a position with the document's text after it", "Unexpected at position 12: the user's own words", "Unexpected at position 12: …"],
    ["an invalid node with its content", "Invalid content for node paragraph: <\"secret text\">", "Invalid content for node paragraph: …"],
    ["a quoted text of 41 characters", `typed "${quoted41}" here`, 'typed "…" here'],
    ["a quoted text of 40 characters", `typed "${quoted40}" here`, `typed "${quoted40}" here`],
    ["long texts in each other kind of quote", `'${quoted41}' \`${quoted41}\` \u201c${quoted41}\u201d \u2018${quoted41}\u2019`, "'…' `…` \u201c…\u201d \u2018…\u2019"],
    ["a web address stays", "GET https://example.org/v1/report failed", "GET https://example.org/v1/report failed"],
  ])("%s", (_name, text, expected) => {
    expect(scrub(text)).toBe(expected);
  });

  it("takes out a Windows path and an address in one text", () => {
    expect(scrub("C:\\Users\\dana\\a.tsrl could not be saved for dana@example.com")).toBe("<path> could not be saved for <email>");
  });
});
