// The shared icons: square, drawn on a 20 × 20 box in the text's colour,
// stroked 1.6 with round caps and joins unless an icon says otherwise; the
// filled ones carry "fi-icon".
import type { ReactNode } from "react";

interface IconProps {
  size?: number;
  className?: string;
}

interface Drawing {
  stroke?: number;
  filled?: boolean;
}

function make(name: string, paths: ReactNode, { stroke = 1.6, filled = false }: Drawing = {}) {
  const Icon = ({ size = 16, className }: IconProps) => (
    <svg
      width={size}
      height={size}
      viewBox="0 0 20 20"
      fill={filled ? "currentColor" : "none"}
      stroke={filled ? "none" : "currentColor"}
      strokeWidth={filled ? undefined : stroke}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      className={[filled ? "fi-icon" : "", className ?? ""].filter(Boolean).join(" ") || undefined}
    >
      {paths}
    </svg>
  );
  Icon.displayName = name;
  return Icon;
}

export const ChevronDownIcon = make("ChevronDownIcon", <path d="M6 8l4 4 4-4" />, { stroke: 1.7 });
export const ChevronUpIcon = make("ChevronUpIcon", <path d="M6 12l4-4 4 4" />, { stroke: 1.7 });
export const CheckIcon = make("CheckIcon", <path d="M4.5 10.5l3.5 3.5 7.5-8" />, { stroke: 2 });
export const StarIcon = make("StarIcon", <path d="M10 2.5l2.3 4.7 5.2.8-3.8 3.6.9 5.1L10 14.3l-4.6 2.4.9-5.1-3.8-3.6 5.2-.8z" />, { filled: true });
export const StopwatchIcon = make("StopwatchIcon", <><circle cx="10" cy="11" r="6" /><path d="M10 11V8M8.5 2.5h3M10 2.5V5M15 5.5l1.2-1.2" /></>);
export const TickIcon = make("TickIcon", <path d="M5 10.5l3 3 7-7" />, { stroke: 1.9 });
export const HighlighterIcon = make("HighlighterIcon", <><path d="M12.5 3.5l4 4-7 7H5.5v-4z" /><path d="M4 17h12" /></>);
export const BulletsIcon = make("BulletsIcon", <><circle cx="4.5" cy="5" r=".6" /><circle cx="4.5" cy="10" r=".6" /><circle cx="4.5" cy="15" r=".6" /><path d="M8 5h8M8 10h8M8 15h8" /></>);
export const NumberedIcon = make("NumberedIcon", <><path d="M3.5 3.5l1-.5v4M3 11.5c0-1 2-1.3 2 0 0 .8-2 1.5-2 2.5h2M3 15.5h2l-1 1c.8 0 1 .5 1 1s-.5 1-1 1H3" /><path d="M8 5h8M8 10h8M8 15h8" /></>);
export const SunIcon = make("SunIcon", <><circle cx="10" cy="10" r="3.3" /><path d="M10 2v2M10 16v2M2 10h2M16 10h2M4.3 4.3l1.4 1.4M14.3 14.3l1.4 1.4M4.3 15.7l1.4-1.4M14.3 5.7l1.4-1.4" /></>);
export const MoonIcon = make("MoonIcon", <path d="M15.5 12.5A6.5 6.5 0 0 1 7.5 4.5a6.5 6.5 0 1 0 8 8z" />);
export const OutlineIcon = make("OutlineIcon", <><path d="M3 5h14M7 10h10M7 15h10" /><circle cx="4" cy="10" r=".6" /></>);
export const CommentIcon = make("CommentIcon", <path d="M4 4h12a1.5 1.5 0 0 1 1.5 1.5v7A1.5 1.5 0 0 1 16 14H9l-4 3v-3H4a1.5 1.5 0 0 1-1.5-1.5v-7A1.5 1.5 0 0 1 4 4z" />, { stroke: 1.4 });
export const VersionsIcon = make("VersionsIcon", <><circle cx="6" cy="4.5" r="1.8" /><circle cx="6" cy="15.5" r="1.8" /><circle cx="14" cy="8" r="1.8" /><path d="M6 6.3v7.4M14 9.8c0 3-8 2-8 4" /></>, { stroke: 1.2 });
export const CloudIcon = make("CloudIcon", <path d="M6 15.5h8.5a3.5 3.5 0 0 0 .3-7A5 5 0 0 0 5.2 9 3.3 3.3 0 0 0 6 15.5z" />);
export const CloudUpIcon = make("CloudUpIcon", <><path d="M6.5 15.5H6a3.3 3.3 0 0 1-.8-6.5 5 5 0 0 1 9.6-.5 3.5 3.5 0 0 1-.3 7h-1" /><path d="M10 17.5v-6M7.8 13.5L10 11.3l2.2 2.2" /></>);
export const ClockIcon = make("ClockIcon", <><circle cx="10" cy="10" r="7" /><path d="M10 6v4l2.5 2" /></>);
export const NotebookIcon = make("NotebookIcon", <><rect x="5" y="2.5" width="11" height="15" rx="1.5" /><path d="M3.5 6h3M3.5 10h3M3.5 14h3" /></>);
export const FileFilledIcon = make("FileFilledIcon", <path d="M5.5 2h6l4 4v10.5a1.5 1.5 0 0 1-1.5 1.5h-8.5A1.5 1.5 0 0 1 4 16.5v-13A1.5 1.5 0 0 1 5.5 2zM11.5 2v4h4z" />, { filled: true });
export const PeopleIcon = make("PeopleIcon", <><circle cx="7.5" cy="7" r="2.6" /><circle cx="14" cy="8" r="2" /><path d="M2.5 16.5c.5-3 2.5-4.5 5-4.5s4.5 1.5 5 4.5M13 12.3c2 0 3.8 1.2 4.4 3.7" /></>);
export const FolderFilledIcon = make("FolderFilledIcon", <path d="M2.5 5.5A1.5 1.5 0 0 1 4 4h4l2 2h6a1.5 1.5 0 0 1 1.5 1.5v7.5a1.5 1.5 0 0 1-1.5 1.5H4A1.5 1.5 0 0 1 2.5 15z" />, { filled: true });
export const NotebookFilledIcon = make("NotebookFilledIcon", <path fillRule="evenodd" d="M5.5 2.5h9A1.5 1.5 0 0 1 16 4v12a1.5 1.5 0 0 1-1.5 1.5h-9A1.5 1.5 0 0 1 4 16V4a1.5 1.5 0 0 1 1.5-1.5zM6.2 5a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6zm0 3.2a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6zm0 3.2a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6zm0 3.2a.8.8 0 1 0 0 1.6.8.8 0 0 0 0-1.6z" />, { filled: true });
export const NewFolderIcon = make("NewFolderIcon", <><path d="M2.5 5.5A1.5 1.5 0 0 1 4 4h4l2 2h6a1.5 1.5 0 0 1 1.5 1.5v7.5a1.5 1.5 0 0 1-1.5 1.5H4A1.5 1.5 0 0 1 2.5 15z" /><path d="M10 9v5M7.5 11.5h5" /></>);

const ALIGN: Record<string, string> = {
  left: "M3 5h14M3 8.5h9M3 12h14M3 15.5h9",
  right: "M3 5h14M8 8.5h9M3 12h14M8 15.5h9",
  center: "M3 5h14M5.5 8.5h9M3 12h14M5.5 15.5h9",
  justify: "M3 5h14M3 8.5h14M3 12h14M3 15.5h14",
};
const ALIGNED = Object.fromEntries(Object.entries(ALIGN).map(([k, d]) => [k, make("AlignIcon", <path d={d} />)]));
export function AlignIcon({ align, ...props }: IconProps & { align: "left" | "right" | "center" | "justify" }) {
  const Drawn = ALIGNED[align] ?? ALIGNED.left;
  return <Drawn {...props} />;
}

export const PlusIcon = make("PlusIcon", <path d="M10 5v10M5 10h10" />);
export const BulbIcon = make("BulbIcon", <><path d="M7.5 13.5c0-2-2.5-3-2.5-6a5 5 0 0 1 10 0c0 3-2.5 4-2.5 6z" /><path d="M8 16h4M8.8 18h2.4" /></>);
export const SearchIcon = make("SearchIcon", <><circle cx="8.5" cy="8.5" r="5" /><path d="M12.3 12.3L17 17" /></>);
export const SlidersIcon = make("SlidersIcon", <><path d="M3 6.5h14M3 13.5h14" /><circle cx="7" cy="6.5" r="1.8" /><circle cx="13" cy="13.5" r="1.8" /></>);
export const TableIcon = make("TableIcon", <><rect x="3" y="4" width="14" height="12" rx="1.5" /><path d="M3 8h14M3 12h14M8 8v8M12.5 8v8" /></>);
export const PictureIcon = make("PictureIcon", <><rect x="2.5" y="4" width="15" height="12" rx="1.5" /><circle cx="7" cy="8" r="1.3" /><path d="M2.5 14l4-3.5 3 2.5 3-3.5 5 4.5" /></>);
export const DiagramIcon = make("DiagramIcon", <><circle cx="5" cy="10" r="2.5" /><circle cx="15" cy="10" r="2.5" /><path d="M7.5 10h5M10.8 8.3l1.7 1.7-1.7 1.7" /></>);
export const ProofingIcon = make("ProofingIcon", <><path d="M2.5 9l2-5.5L6.5 9M3.2 7.2h2.6M8 9V3.5h1.8a1.3 1.3 0 0 1 0 2.7H8h2.2a1.4 1.4 0 0 1 0 2.8zM16 4.2a2.6 2.6 0 1 0 0 4" /><path d="M2.5 12.5c1.5-1 2.5 1 4 0s2.5 1 4 0M12 14.5l2 2 4-4.5" /></>);
export const GearIcon = make("GearIcon", <><circle cx="10" cy="10" r="2.5" /><path d="M10 2.5l1.3 2.1 2.4-.6.6 2.4 2.2 1.3-1.2 2.3 1.2 2.3-2.2 1.3-.6 2.4-2.4-.6L10 17.5l-1.3-2.1-2.4.6-.6-2.4-2.2-1.3 1.2-2.3-1.2-2.3 2.2-1.3.6-2.4 2.4.6z" /></>, { stroke: 1.3 });
export const ExportIcon = make("ExportIcon", <><path d="M11.5 2.5H6A1.5 1.5 0 0 0 4.5 4v12A1.5 1.5 0 0 0 6 17.5h8a1.5 1.5 0 0 0 1.5-1.5V6.5z" /><path d="M10 8v6M7.8 11.8L10 14l2.2-2.2" /></>);
export const MinusIcon = make("MinusIcon", <path d="M5 10h10" />);
export const ZoomPlusIcon = make("ZoomPlusIcon", <path d="M10 3.5v13M3.5 10h13" />);
export const CloseIcon = make("CloseIcon", <path d="M5.5 5.5l9 9M14.5 5.5l-9 9" />, { stroke: 1.9 });
export const CopyIcon = make("CopyIcon", <><rect x="7" y="7" width="10" height="10" rx="2" /><path d="M13 4.5V5a2 2 0 0 0-2-2H5a2 2 0 0 0-2 2v6a2 2 0 0 0 2 2h.5" /></>, { stroke: 1.5 });
export const PencilIcon = make("PencilIcon", <path d="M13.5 3.5l3 3-9 9-4 1 1-4zM11.5 5.5l3 3" />, { stroke: 1.5 });
export const TrashIcon = make("TrashIcon", <path d="M3.5 5.5h13M8 5.5V3.5h4v2M5 5.5l1 11a1.5 1.5 0 0 0 1.5 1.5h5a1.5 1.5 0 0 0 1.5-1.5l1-11M8.5 9v5.5M11.5 9v5.5" />, { stroke: 1.5 });
