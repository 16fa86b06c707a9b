/// Proofing as the user writes: the editor plugin, the checkers, the
/// user's words and ignored issues, and the commands on issues.
export { writingPlugin, recheckAll, type WritingOptions } from "./writingPlugin";
export { checker, hebrewSpeller, forgetSpeller, type Checker, type SpellerStatus } from "./checkers";
export {
  writingKey, writingStateOf, writingIssues, issuesAt, headIssuesOf, writingDecorationsFresh,
  MATH_CHECK_OFF, DROP_IGNORED, type WritingState,
} from "./writingState";
export { applySuggestion, dropIgnored } from "./issueCommands";
export { addWord, loadUserWords, userWords } from "./userWords";
export { ignoreIssue, ignoreForNow, forgetIgnored, loadIgnored, rememberedCount, isIgnored } from "./ignored";
export { inKeyChord } from "./keyChords";
export { documentHasHebrew, documentHasArabic } from "./documentLanguages";
export type { Issue, Answer, Complaint, HeadPlace } from "./issue";
