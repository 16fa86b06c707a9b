/// Bookmarks, links and revealing a position, offered to `editing/`, `provider/`, `view/` and `boot/`.
export {
  bookmarkNumbers, bookmarksKey, bookmarksOf, bookmarksPlugin, clearBookmarks, goToBookmark, rememberJumpStart, setBookmark,
  type BookmarkMeta, type BookmarkSlots,
} from "./bookmarks";
export { isWebAddress, linkAt, openedAddress, pasteAddressOverSelection, removeLink, setLink, storedAddress, type LinkSpan } from "./links";
export { askForLink, linkBarKey, linkBarPlugin, stopAsking, type LinkBarState } from "./linkBarState";
export { linkClicksPlugin, opensLink } from "./linkClicks";
export { revealDuration, revealEasing, revealPosition, revealTarget, scrollToPos, scrollerOf } from "./reveal";
export { flashPlace, navFlashKey, navFlashMs, navFlashPlugin } from "./navFlash";
export { LinkBar, type LinkBarProps } from "./LinkBar";
