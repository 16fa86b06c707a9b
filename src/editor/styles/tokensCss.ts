// The tokens sheet as text, for pages that carry their own styles (the
// exported page is printed without the running interface's sheets).
import sheet from "./tokens.css?raw";

/** The text of the tokens sheet. */
export const tokensCss: string = sheet;
