// One typing scenario for both browsers: English, then Hebrew, then a digit
// on a line of its own, then a list typed with a Hebrew letter's marker.
// `steps` are texts to type and "Enter"; `drawn` is the `dir` every
// paragraph, list and item of the text must then carry, in document order.
export const steps = ["Hello", "Enter", "שלום", "Enter", "3", "Enter", "א. ", "ב"];

export const drawn = ["p:ltr", "p:rtl", "p:rtl", "ol:rtl", "li:rtl", "p:rtl"];

// A script for the page: the `dir` of the shown text's blocks, as above.
export const drawnDirs = `
  const view = document.querySelector(".document:not([hidden]) .ProseMirror");
  return view ? Array.from(view.querySelectorAll("p, ol, ul, li"), (e) => e.tagName.toLowerCase() + ":" + e.getAttribute("dir")) : null;`;
