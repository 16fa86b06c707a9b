/// Checkers count characters (Unicode scalar values); the page counts
/// UTF-16 units. Offsets cross over here only.

/// A function taking a character offset in `text` to its UTF-16 offset;
/// offsets past the end give the text's length.
export function unitsOfCharacters(text: string): (chars: number) => number {
  const starts: number[] = [];
  for (let i = 0; i < text.length; i++) {
    starts.push(i);
    const c = text.charCodeAt(i);
    if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.length) {
      const d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) i++;
    }
  }
  return (chars) => (chars < 0 ? 0 : chars < starts.length ? starts[chars] : text.length);
}
