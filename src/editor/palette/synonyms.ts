/// Words that mean the same thing to someone looking for a command, in
/// English, Hebrew and Arabic. Each group is headed by the word a command's
/// label is most likely to use; every word of a group finds the others.
export const synonymGroups: readonly (readonly string[])[] = Object.freeze([
  ["equation", "formula", "math", "maths", "mathematics", "משוואה", "נוסחה", "מתמטיקה", "מתמטי", "معادلة", "صيغة", "رياضيات"],
  ["display", "displayed", "centred", "centered", "own line", "block", "מרכזית", "בשורה נפרדת", "معروضة", "في سطر مستقل"],
  ["inline", "in the line", "in text", "within the line", "בתוך השורה", "בשורה", "ضمن السطر", "داخل السطر"],
  ["matrix", "matrices", "array", "grid", "מטריצה", "מטריצות", "מערך", "مصفوفة"],
  ["cases", "piecewise", "case", "brace", "מקרים", "פונקציה מפוצלת", "حالات"],
  ["fraction", "frac", "ratio", "divide", "over", "שבר", "מנה", "كسر"],
  ["subscript", "lower index", "index", "sub", "כתב תחתי", "אינדקס", "מציין", "منخفض", "دليل سفلي"],
  ["superscript", "exponent", "power", "sup", "כתב עילי", "חזקה", "מעריך", "مرتفع", "أس"],
  ["root", "square root", "sqrt", "radical", "שורש", "שורש ריבועי", "جذر"],
  ["integral", "integrate", "int", "antiderivative", "אינטגרל", "אינטגרציה", "تكامل"],
  ["derivative", "differentiate", "differential", "derive", "נגזרת", "גזירה", "דיפרנציאל", "مشتقة", "اشتقاق"],
  ["symbol", "sign", "glyph", "character", "special character", "סמל", "סימן", "תו", "رمز"],
  ["clockwise", "turn right", "rotate right", "עם כיוון השעון", "مع عقارب الساعة"],
  ["number", "numbering", "numbered", "count", "מספר", "מספור", "ממוספר", "رقم", "ترقيم"],
  ["figure", "image", "picture", "photo", "graphic", "איור", "תמונה", "שרטוט", "صورة", "شكل"],
  ["table", "tabular", "grid of cells", "טבלה", "טבלאות", "جدول"],
  ["footnote", "foot note", "note at the foot", "הערת שוליים", "הערה בתחתית", "حاشية سفلية"],
  ["note", "comment", "remark", "annotation", "margin note", "הערה", "הערת צד", "ملاحظة", "تعليق"],
  ["link", "hyperlink", "url", "web address", "href", "קישור", "כתובת", "רשת", "رابط"],
  ["reference", "cross-reference", "cross reference", "ref", "refer", "הפניה", "הפניה צולבת", "إحالة", "مرجع"],
  ["citation", "cite", "bibliography", "source", "ציטוט", "מקור", "ביבליוגרפיה", "اقتباس", "استشهاد"],
  ["label", "tag", "anchor", "name it", "תווית", "תג", "عنوان مرجعي", "وسم"],
  ["caption", "title of the figure", "legend", "כיתוב", "כותרת איור", "تسمية توضيحية"],
  ["macro", "newcommand", "command of your own", "definition", "מאקרו", "פקודה משלך", "ماكرو"],
  ["default", "reset", "standard", "usual", "ברירת מחדל", "איפוס", "רגיל", "افتراضي"],
  ["font", "typeface", "face", "type", "גופן", "גופנים", "פונט", "خط"],
  ["code", "program", "listing", "source code", "snippet", "קוד", "תוכנית", "תכנית", "קוד מקור", "شيفرة", "برنامج"],
  ["drawing", "diagram", "sketch", "tikz", "plot", "ציור", "תרשים", "סקיצה", "رسم", "مخطط"],
  ["box", "frame", "framed", "border", "מסגרת", "תיבה", "إطار", "صندوق"],
  ["shaded", "shading", "background", "fill", "highlight", "מוצלל", "רקע", "הצללה", "مظلل", "تظليل"],
  ["shadow", "drop shadow", "צל", "ظل"],
  ["field", "placeholder", "variable", "שדה", "משתנה", "حقل"],
  ["date", "today", "day", "תאריך", "היום", "تاريخ"],
  ["time", "clock", "hour", "now", "שעה", "זמן", "وقت", "ساعة"],
  ["file", "document", "קובץ", "מסמך", "ملف", "مستند"],
  ["section", "heading", "chapter", "title", "part", "סעיף", "כותרת", "פרק", "קטע", "قسم", "عنوان", "فصل"],
  ["list", "items", "רשימה", "פריטים", "قائمة"],
  ["bullet", "bulleted", "bullets", "itemize", "unordered", "תבליט", "תבליטים", "نقطية", "تعداد نقطي"],
  ["ordered", "enumerate", "numbered list", "ממוספרת", "רשימה ממוספרת", "مرقمة", "قائمة مرقمة"],
  ["theorem", "lemma", "proposition", "corollary", "claim", "משפט", "למה", "טענה", "מסקנה", "مبرهنة", "نظرية"],
  ["column", "columns", "two columns", "טור", "טורים", "עמודה", "عمود", "أعمدة"],
  ["page", "sheet", "paper", "עמוד", "דף", "صفحة"],
  ["break", "new page", "page break", "line break", "שבירה", "מעבר", "מעבר עמוד", "فاصل"],
  ["space", "spacing", "gap", "blank", "whitespace", "רווח", "ריווח", "מרווח", "مسافة", "تباعد"],
  ["line", "row", "שורה", "קו", "سطر", "خط أفقي"],
  ["horizontal", "across", "sideways", "אופקי", "אופקית", "أفقي"],
  ["vertical", "up and down", "upright", "אנכי", "אנכית", "עמודי", "عمودي", "رأسي"],
  ["paragraph", "para", "block of text", "פסקה", "פסקאות", "فقرة"],
  ["insert", "add", "put", "new", "place", "הוספה", "הוסף", "להוסיף", "שים", "חדש", "إدراج", "أضف"],
  ["delete", "remove", "erase", "clear", "discard", "מחיקה", "מחק", "הסר", "להסיר", "حذف", "إزالة"],
  ["find", "search", "look for", "locate", "where is", "חיפוש", "חפש", "מצא", "איתור", "بحث", "ابحث"],
  ["replace", "substitute", "swap", "change to", "החלפה", "החלף", "استبدال"],
  ["save", "store", "keep", "write to disk", "שמירה", "שמור", "לשמור", "حفظ", "احفظ"],
  ["open", "load", "read", "browse", "פתיחה", "פתח", "טעינה", "فتح", "افتح"],
  ["export", "output", "print", "pdf", "convert", "ייצוא", "יצא", "הדפסה", "تصدير", "طباعة"],
  ["bold", "strong", "heavy", "thick", "מודגש", "הדגשה", "עבה", "عريض", "غامق"],
  ["italic", "italics", "slanted", "oblique", "emphasis", "emph", "נטוי", "כתב נטוי", "מוטה", "مائل"],
  ["underline", "underlined", "underscore", "קו תחתון", "מתוח קו", "تسطير", "خط تحتي"],
  ["uppercase", "upper case", "capitals", "caps", "all caps", "אותיות גדולות", "אותיות רישיות", "أحرف كبيرة"],
  ["lowercase", "lower case", "small letters", "אותיות קטנות", "אותיות זעירות", "أحرف صغيرة"],
  ["zoom", "magnify", "enlarge", "scale", "bigger", "smaller", "זום", "הגדלה", "הקטנה", "תקריב", "تكبير", "تصغير"],
  ["settings", "preferences", "options", "configuration", "setup", "הגדרות", "העדפות", "אפשרויות", "إعدادات", "تفضيلات"],
  ["language", "locale", "direction", "שפה", "שפות", "כיוון", "لغة"],
  ["theme", "dark", "light", "dark mode", "colors", "appearance", "ערכת נושא", "מצב כהה", "כהה", "בהיר", "مظهر", "سمة"],
]);

/// Each word (lower-cased) with every other word of the groups it is in.
export const synonymsOf: ReadonlyMap<string, readonly string[]> = (() => {
  const map = new Map<string, Set<string>>();
  for (const group of synonymGroups) {
    for (const word of group) {
      const key = word.toLowerCase();
      const others = map.get(key) ?? new Set<string>();
      for (const other of group) if (other.toLowerCase() !== key) others.add(other.toLowerCase());
      map.set(key, others);
    }
  }
  return new Map([...map].map(([k, v]) => [k, [...v]]));
})();

/// English words a query's words are found without.
export const paletteStopWords: ReadonlySet<string> = new Set([
  "and", "are", "the", "this", "that", "these", "those", "into", "for", "from", "with", "was", "were", "been", "being", "its", "it's",
  "you", "your", "our", "his", "her", "their", "them", "they", "there", "here", "what", "when", "where", "which", "who", "why", "how",
  "can", "could", "should", "would", "will", "want", "wants", "need", "needs", "please", "some", "any", "all", "thing", "things", "one",
  "let", "let's", "just", "now", "not", "but", "have", "has", "had", "does", "did", "doing", "about", "over", "than", "then", "too",
  "very", "also", "more", "most", "own", "same", "such",
]);
