import { describe, expect, it } from "vitest";
import { cleanField, parseBibtex, readPerson } from "./bibtex";

describe("parseBibtex", () => {
  it("expands @string macros (any case) and joins parts with #", () => {
    const { entries, problems } = parseBibtex(`
      @String{ jnt = "Journal of Number Theory" }
      @STRING(pre = {Proc. })
      @article{halvek1907, author = {Halvek, Ada}, journal = JNT, title = pre # "of the " # {Society}, year = 1907}`);
    expect(problems).toEqual([]);
    expect(entries).toHaveLength(1);
    expect(entries[0]).toMatchObject({
      key: "halvek1907",
      type: "article",
      fields: { journal: "Journal of Number Theory", title: "Proc. of the Society", year: "1907" },
      people: [{ last: "Halvek", first: "Ada" }],
    });
  });

  it("keeps a bare word that names no macro, skips comments and preambles, and reads (…) bodies", () => {
    const { entries } = parseBibtex(`@comment{ @article{not, title={no}} } @preamble{"\\newcommand{\\x}{}"}
      @misc(k1, month = jun, note = "a {"}quoted{"} note")`);
    expect(entries.map((e) => e.key)).toEqual(["k1"]);
    expect(entries[0].fields).toEqual({ month: "jun", note: 'a "quoted" note' });
  });

  it("gives the entry's place in the text", () => {
    const text = "junk @book{b, title={T}} tail";
    const [e] = parseBibtex(text).entries;
    expect(text.slice(e.span.start, e.span.end)).toBe("@book{b, title={T}}");
  });

  it.each([
    {
      name: "a field with no value",
      text: "@article{a, title = , year = 2001}",
      problem: "the field “title” of a has no value",
      issue: { kind: "no-value", field: "title", key: "a", type: "article", position: 0 },
      keys: ["a"],
    },
    {
      name: "an entry with no key",
      text: "@book{ title = {Orphan} } @book{b, title={Kept}}",
      problem: "an @book entry with no citation key",
      issue: { kind: "no-key", type: "book", position: 0 },
      keys: ["b"],
    },
    {
      name: "two entries with one key",
      text: "@book{same, title={First}}\n@article{same, title={Second}}",
      problem: "two entries share the key “same” — the first was kept",
      issue: { kind: "same-key", key: "same", type: "article", position: 27 },
      keys: ["same"],
    },
    {
      name: "a body that is not closed",
      text: "@book{ok, title={A}}\n@article{open, title={B}",
      problem: "@article at character 22 is not closed",
      issue: { kind: "unclosed", type: "article", position: 21 },
      keys: ["ok"],
    },
  ])("reports $name", ({ text, problem, issue, keys }) => {
    const parsed = parseBibtex(text);
    expect(parsed.problems).toEqual([problem]);
    expect(parsed.issues).toEqual([issue]);
    expect(parsed.entries.map((e) => e.key)).toEqual(keys);
  });

  it("keeps the first of two entries with one key", () => {
    const { entries } = parseBibtex("@book{same, title={First}} @book{same, title={Second}}");
    expect(entries[0].fields.title).toBe("First");
  });

  it("stops at a body that is not closed, reading nothing after it", () => {
    const { entries } = parseBibtex("@book{open, title={x} @book{later, title={y}}");
    expect(entries).toEqual([]);
  });
});

describe("person names", () => {
  it.each([
    ["Ada Halvek", { last: "Halvek", first: "Ada" }],
    ["Ludwig van Beethoven", { last: "van Beethoven", first: "Ludwig" }],
    ["Jean de la Fontaine", { last: "de la Fontaine", first: "Jean" }],
    ["van der Waals, Johannes Diderik", { last: "van der Waals", first: "Johannes Diderik" }],
    ["Ford, Jr., Henry", { last: "Ford", suffix: "Jr.", first: "Henry" }],
    ["{World Health Organization}", { last: "World Health Organization", first: "" }],
    ["{\\'E}mile Zola", { last: "Zola", first: "Émile" }],
    ["משה כהן", { last: "כהן", first: "משה" }],
  ])("%s", (raw, person) => {
    expect(readPerson(raw)).toEqual(person);
  });

  it("splits authors at “and” outside braces only", () => {
    const [e] = parseBibtex("@book{k, author = {{Barnes and Noble} and Ada Halvek and Bo Brennick}}").entries;
    expect(e.people.map((p) => p.last)).toEqual(["Barnes and Noble", "Halvek", "Brennick"]);
  });
});

describe("field cleaning", () => {
  it.each([
    ["accents with and without braces", "Erd\\H{o}s, G\\\"odel, \\'{e}t\\'e, \\c{c}a, \\v Cech, na\\\"\\i ve", "Erdős, Gödel, été, ça, Čech, naïve"],
    ["letters and escaped marks", "Stra\\ss e \\o re \\AE sir 50\\% \\& \\$5 \\#1 a\\_b", "Straße øre Æsir 50% & $5 #1 a_b"],
    ["font commands replaced by their argument", "\\emph{On} \\textbf{the {Big}} \\mbox{Thing}", "On the Big Thing"],
    ["links", "\\href{https://x.org}{the site} at \\url{https://y.org}", "the site at https://y.org"],
    ["dashes, braces and spaces", "pages {12}--{34}   and\n  more", "pages 12–34 and more"],
    ["maths kept as written", "The {$\\zeta$} function $\\{x\\}--y$ \\emph{now}", "The $\\zeta$ function $\\{x\\}--y$ now"],
  ])("%s", (_, raw, clean) => {
    expect(cleanField(raw)).toBe(clean);
  });
});
