// The pagination benchmarks' document: a title, then paragraphs of three
// short lines (English and Hebrew in turn), ten to a page.
export const pagedDocument = (pages) => {
  const para = (i) => {
    const he = i % 2 === 1;
    const line = (k) => ({ type: "text", text: he ? `שורה ${k} של פסקה ${i}` : `Line ${k} of paragraph ${i}` });
    return { type: "paragraph", attrs: he ? { dir: "rtl" } : {}, content: [line(1), { type: "hard_break" }, line(2), { type: "hard_break" }, line(3)] };
  };
  return [{ type: "paragraph", attrs: { layout: "Title" }, content: [{ type: "text", text: "Bench" }] }, ...Array.from({ length: pages * 10 - 1 }, (_, i) => para(i))];
};
