import { afterEach, describe, expect, it } from "vitest";
import { blockIssues } from "./blockIssues";
import { inKeyChord } from "./keyChords";
import { addWord, loadUserWords } from "./userWords";
import { forgetIgnored, ignoreForNow } from "./ignored";
import type { Complaint } from "./issue";

const spelling = (from: number, to: number, message = "Did you mean to spell this differently?"): Complaint =>
  ({ from, to, message, kind: "Spelling", suggestions: ["received"] });

// Character offsets of `word` in `text`, as a checker counts them.
function charsOf(text: string, word: string): [number, number] {
  const at = [...text.slice(0, text.indexOf(word))].length;
  return [at, at + [...word].length];
}

afterEach(() => forgetIgnored());

describe("complaints become issues", () => {
  it("maps characters to the page's units, so an emoji before a word leaves the range on the word", () => {
    const text = "😀 She recieved 😀😀 the recieved letter.";
    const first = charsOf(text, "recieved");
    const second = [...text].length - [..."recieved letter."].length;
    const issues = blockIssues(10, text.length + 2, text, "", [spelling(...first), spelling(second, second + 8)]);
    expect(issues.map((i) => i.phrase)).toEqual(["recieved", "recieved"]);
    expect(issues.map((i) => [i.from, i.to])).toEqual([
      [11 + text.indexOf("recieved"), 11 + text.indexOf("recieved") + 8],
      [11 + text.lastIndexOf("recieved"), 11 + text.lastIndexOf("recieved") + 8],
    ]);
    expect(issues[0]).toMatchObject({ kind: "spelling", text, suggestions: ["received"] });
  });

  it("drops complaints in the lead and counts the rest from the block's start", () => {
    const lead = "Teh 😀 title. ";
    const text = "She recieved it.";
    const issues = blockIssues(0, text.length + 2, text, lead, [spelling(0, 3), spelling(...charsOf(lead + text, "recieved"))]);
    expect(issues.map((i) => [i.from, i.to, i.phrase])).toEqual([[5, 13, "recieved"]]);
  });

  it("keeps positions inside the block and leaves out ranges over objects", () => {
    const text = "Let \uFFFC be oddd";
    const issues = blockIssues(0, text.length + 2, text, "", [spelling(4, 7), spelling(9, 20), { ...spelling(0, 3), args: {} }]);
    expect(issues.map((i) => [i.from, i.to, i.phrase])).toEqual([[10, 14, "oddd"], [1, 4, "Let"]]);
    expect(issues[1].args).toBeUndefined();
  });

  it("leaves out what lies in a written key chord, the user's words and ignored issues", () => {
    const text = "Press Ctrl+Shift+P to open the palete with Tessarel.";
    const complaints = [spelling(...charsOf(text, "Ctrl+Shift+P")), spelling(...charsOf(text, "Shift")),
      spelling(...charsOf(text, "palete")), spelling(...charsOf(text, "Tessarel"))];
    expect(blockIssues(0, 100, text, "", complaints).map((i) => i.phrase)).toEqual(["palete", "Tessarel"]);
    addWord(" tessarel ");
    const shown = blockIssues(0, 100, text, "", complaints);
    expect(shown.map((i) => i.phrase)).toEqual(["palete"]);
    ignoreForNow(shown[0]);
    expect(blockIssues(0, 100, text, "", complaints)).toEqual([]);
    expect(blockIssues(0, 100, text, "", [spelling(...charsOf(text, "palete"), "Another message.")])).toHaveLength(1);
    loadUserWords();
  });
});

describe("written key chords", () => {
  const text = "Use Ctrl+S, Cmd+Shift+F12, Alt+Enter or Shift+PageDown; not Ctrlx+S nor Ctrl alone or Ctrl+Foo.";
  it.each([
    ["Ctrl+S", true],
    ["Cmd+Shift+F12", true],
    ["Shift+F12", true],
    ["Alt+Enter", true],
    ["Shift+PageDown", true],
    ["Ctrlx+S", false],
    ["Ctrl alone", false],
    ["Ctrl+Foo", false],
    ["Use Ctrl", false],
  ])("%s lies in a chord: %s", (part, inside) => {
    const at = text.indexOf(part);
    expect(inKeyChord(text, at, at + part.length)).toBe(inside);
  });
});
