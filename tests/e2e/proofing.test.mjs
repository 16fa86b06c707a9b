// Proofing as the user writes, in Debian's Chromium against the real
// `check_text` and `check_hebrew` (through the test build's loopback
// bridge): underlines come after the pause and the batching, go while the
// user types in their paragraph and come back with its new answer.
import { after, before, test } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;

before(async () => {
  opened = await openBridgedPage("proofing-page");
  page = opened.page;
});

after(async () => {
  await opened?.close();
});

async function fresh(texts) {
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.proofTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((t) => {
    window.checksSent.length = 0;
    window.proofTest.load(t);
    window.loadedAt = performance.now();
  }, texts);
}

// The underlines shown, each as its kind's class and the text it covers.
const underlines = () =>
  page.evaluate(() =>
    Array.from(document.querySelectorAll(".ProseMirror .writing-issue")).map((el) => [
      [...el.classList].filter((c) => c !== "writing-issue").join(" "),
      el.textContent,
    ]));

const waitForUnderline = (word) =>
  page.waitForFunction(
    (w) => Array.from(document.querySelectorAll(".ProseMirror .writing-issue")).some((el) => el.textContent === w),
    word,
    { timeout: 20000 },
  );

test("a misspelt English word is underlined after the pause, goes while its paragraph is typed in, and comes back", async () => {
  await fresh(["She recieved the letter.", "The second paragraph is fine.", "So is the third one."]);
  await waitForUnderline("recieved");
  const waited = await page.evaluate(() => performance.now() - window.loadedAt);
  // The pause after a change, then the wait before answers are applied.
  assert.ok(waited >= 750, `underlined after ${waited} ms`);
  assert.deepEqual(await underlines(), [["writing-spelling", "recieved"]]);
  assert.deepEqual(await page.evaluate(() => window.checksSent), [
    ["check_text", "She recieved the letter."],
    ["check_text", "She recieved the letter. The second paragraph is fine."],
    ["check_text", "The second paragraph is fine. So is the third one."],
  ]);

  await page.evaluate(() => {
    window.checksSent.length = 0;
    window.proofTest.caretAtEnd(0);
  });
  await page.keyboard.type(" It", { delay: 30 });
  assert.deepEqual(await underlines(), [], "typing in the paragraph takes its underline away");
  await waitForUnderline("recieved");
  assert.deepEqual(await underlines(), [["writing-spelling", "recieved"]]);
  // Only the paragraph typed in, and the next one through the text before it.
  assert.deepEqual(await page.evaluate(() => window.checksSent), [
    ["check_text", "She recieved the letter. It"],
    ["check_text", "She recieved the letter. It The second paragraph is fine."],
  ]);
});

test("a word typed twice is underlined as a repetition", async () => {
  await fresh(["I saw"]);
  await page.evaluate(() => window.proofTest.caretAtEnd(0));
  await page.keyboard.type(" the the cat.", { delay: 30 });
  await waitForUnderline("the the");
  assert.deepEqual(await underlines(), [["writing-repetition", "the the"]]);
});

test("a broken fixed phrase is underlined as a word choice", async () => {
  await fresh(["We left"]);
  await page.evaluate(() => window.proofTest.caretAtEnd(0));
  await page.keyboard.type(" despite of the rain.", { delay: 30 });
  await waitForUnderline("despite of");
  assert.deepEqual(await underlines(), [["writing-wordchoice", "despite of"]]);
});

test("'every' written for 'ever' is underlined as a typo", async () => {
  await fresh(["Have you every been there?"]);
  await waitForUnderline("every");
  assert.deepEqual(await underlines(), [["writing-typo", "every"]]);
});

test("an article that does not fit the next word's sound is underlined", async () => {
  await fresh(["This is an mule."]);
  await waitForUnderline("an");
  assert.deepEqual(await underlines(), [["writing-miscellaneous", "an"]]);
});

test("a British word in American English is underlined as a regionalism", async () => {
  await fresh(["We filled the car with"]);
  await page.evaluate(() => window.proofTest.caretAtEnd(0));
  await page.keyboard.type(" petrol.", { delay: 30 });
  await waitForUnderline("petrol");
  assert.deepEqual(await underlines(), [["writing-regionalism", "petrol"]]);
});

test("a misheard set phrase is underlined as a typo", async () => {
  await fresh(["I will"]);
  await page.evaluate(() => window.proofTest.caretAtEnd(0));
  await page.keyboard.type(" through away the box.", { delay: 30 });
  await waitForUnderline("through");
  assert.deepEqual(await underlines(), [["writing-typo", "through"]]);
});

test("'jealous from' is underlined as a usage slip", async () => {
  await fresh(["She was jealous from her sister."]);
  await waitForUnderline("from");
  assert.deepEqual(await underlines(), [["writing-usage", "from"]]);
});

test("'further adieu' is underlined as an eggcorn", async () => {
  await fresh(["Without further adieu, we began."]);
  await waitForUnderline("further adieu");
  assert.deepEqual(await underlines(), [["writing-eggcorn", "further adieu"]]);
});

test("a misspelt Hebrew word is underlined", async () => {
  await fresh(["A heading-like English line.", "שלוםם לכולם חברים"]);
  await waitForUnderline("שלוםם");
  assert.deepEqual(await underlines(), [["writing-spelling", "שלוםם"]]);
  assert.deepEqual((await page.evaluate(() => window.checksSent)).map(([name]) => name), ["check_text", "check_hebrew"]);
});

test("an emoji before a misspelt word leaves the underline on the word", async () => {
  await fresh(["Smile 😀😀 she recieved it."]);
  await waitForUnderline("recieved");
  assert.deepEqual(await underlines(), [["writing-spelling", "recieved"]]);
});

test("a misspelt word in a program's title is painted in the title", async () => {
  const program = { type: "code_block", attrs: { head: { title: "Sorting the speling list" } }, content: [{ type: "text", text: "sort(words)" }] };
  await fresh(["The program below sorts words.", program]);
  await page.waitForFunction(() => CSS.highlights.get("writing-head")?.size > 0, null, { timeout: 20000 });
  const painted = await page.evaluate(() => ({
    ranges: [...CSS.highlights.get("writing-head")].map((r) => [r.startContainer.parentElement.className, r.toString()]),
    marked: Array.from(document.querySelectorAll(".ProseMirror .writing-in-head")).map((el) => el.className),
  }));
  assert.deepEqual(painted.ranges, [["doc-code-title", "speling"]]);
  assert.equal(painted.marked.length, 1);
  assert.match(painted.marked[0], /\bwriting-in-head writing-in-title\b/);
  // The highlight's rule reaches the title's text: the title drawn with the
  // highlight differs from the title drawn without it.
  const title = page.locator(".ProseMirror .doc-code-title");
  const withMark = await title.screenshot();
  await page.evaluate(() => CSS.highlights.delete("writing-head"));
  const without = await title.screenshot();
  assert.ok(!withMark.equals(without), "the misspelt word in the title is drawn without its mark");
});

test("\"then\" written for \"than\" after a comparative is underlined", async () => {
  await fresh(["I like it more then you."]);
  await waitForUnderline("then");
  assert.deepEqual(await underlines(), [["writing-miscellaneous", "then"]]);
});
