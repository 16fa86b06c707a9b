/// The text face the application ships: Gelasio, which takes Georgia's room
/// letter for letter. A document set in Georgia (every new document is) is
/// drawn in Georgia where the computer has it and in Gelasio where it has
/// not, so its lines break alike on both; before, such a page fell through
/// to the Hebrew faces at the end of its stack, whose Latin letters are
/// small and whose digits are heavy, and the printing browser, which finds
/// the computer's faces by rules of its own, set it in yet another face.
///
/// The faces are written as `@font-face` rules from one list of files, in
/// two ways: with the addresses the running page serves the files from
/// (`declareTextFaces`), and with each file inlined as a data URL for the
/// printed page (the export's styles), so the window and the printing
/// browser draw from the very same files and the printed page needs no
/// network and no folder beside it.
import subsets from "@fontsource/gelasio/unicode.json";

/// One file of a shipped face: the letters of one subset in one weight and slope.
export interface TextFaceFile {
  family: string;
  /// The file's name ("gelasio-latin-400-normal.woff2").
  file: string;
  weight: number;
  italic: boolean;
  /// The code points the file holds, as a CSS `unicode-range` value.
  range: string;
}

/// The family the page stacks after Georgia.
export const TEXT_FACE = "Gelasio";

const WEIGHTS = [400, 500, 600, 700];

/// Every file of the shipped text face, upright before italic, lighter
/// before heavier.
export const textFaceFiles: readonly TextFaceFile[] = [false, true].flatMap((italic) =>
  WEIGHTS.flatMap((weight) =>
    Object.entries(subsets as Record<string, string>).map(([subset, range]) => ({
      family: TEXT_FACE,
      file: `gelasio-${subset}-${weight}-${italic ? "italic" : "normal"}.woff2`,
      weight,
      italic,
      range,
    })),
  ),
);

/// The `@font-face` rules of the shipped faces, one a line, each file at
/// the address `address` gives for its name. A file without an address
/// gets no rule: a rule the page cannot load would only hold its drawing
/// back.
export function textFaceRules(address: (file: string) => string | undefined): string {
  const rules: string[] = [];
  for (const f of textFaceFiles) {
    const url = address(f.file);
    if (!url) continue;
    rules.push(
      `@font-face { font-family: '${f.family}'; src: url(${url}) format("woff2"); font-weight: ${f.weight};` +
        ` font-style: ${f.italic ? "italic" : "normal"}; unicode-range: ${f.range}; font-display: swap; }`,
    );
  }
  return rules.join("\n");
}

/// The addresses the page serves the shipped files from, by file name.
function servedAddresses(): ReadonlyMap<string, string> {
  const served = import.meta.glob<string>("../../../node_modules/@fontsource/gelasio/files/*.woff2", {
    query: "?url",
    import: "default",
    eager: true,
  });
  return new Map(Object.entries(served).map(([path, url]) => [path.slice(path.lastIndexOf("/") + 1), url]));
}

/// The id of the page's style element of shipped faces.
export const TEXT_FACES_ID = "tessarel-font-faces";

/// Declares the shipped faces to the page `doc`, once: a style element in
/// its head holding their rules with the served addresses. Calling it again
/// adds nothing.
export function declareTextFaces(doc: Document): void {
  if (doc.getElementById(TEXT_FACES_ID)) return;
  const style = doc.createElement("style");
  style.id = TEXT_FACES_ID;
  const addresses = servedAddresses();
  style.textContent = textFaceRules((file) => addresses.get(file));
  doc.head.append(style);
}

/// A face nearly every page draws from its first frame, with the file
/// `index.html` asks for ahead (its `preload` link): the shipped text face
/// in the weights and slope of body text, and the formulas' two faces.
export interface FirstFace {
  /// The face as the `font` shorthand names it to `FontFaceSet.load`.
  font: string;
  /// The file the face is drawn from, under `node_modules/`.
  file: string;
}

export const FIRST_FACES: readonly FirstFace[] = [
  { font: `400 1em ${TEXT_FACE}`, file: "@fontsource/gelasio/files/gelasio-latin-400-normal.woff2" },
  { font: `italic 400 1em ${TEXT_FACE}`, file: "@fontsource/gelasio/files/gelasio-latin-400-italic.woff2" },
  { font: `700 1em ${TEXT_FACE}`, file: "@fontsource/gelasio/files/gelasio-latin-700-normal.woff2" },
  { font: "1em KaTeX_Main", file: "katex/dist/fonts/KaTeX_Main-Regular.woff2" },
  { font: "italic 1em KaTeX_Math", file: "katex/dist/fonts/KaTeX_Math-Italic.woff2" },
];

/// Loads the first faces into `doc`, resolving once each has loaded or
/// failed. A face the page lays out before it has loaded is drawn in the
/// next face of its stack and then drawn again, the pages laid out anew,
/// when it arrives; loaded before the first drawing, the document's text
/// is set once, in its own face. Their files are on their way from the
/// page's head on, so this waits for little more than their decoding.
/// The mark "tessarel:faces" tells, when they are in, how many loaded.
export function loadFirstFaces(doc: Document): Promise<void> {
  const fonts = doc.fonts;
  if (!fonts || typeof fonts.load !== "function") return Promise.resolve();
  const loads = FIRST_FACES.map((f) =>
    fonts.load(f.font).then(
      (faces) => faces.some((face) => face.status === "loaded"),
      () => false,
    ),
  );
  return Promise.all(loads).then((loaded) => {
    performance.mark("tessarel:faces", { detail: { loaded: loaded.filter(Boolean).length, of: loaded.length } });
  });
}
