#pragma once
// TeX that writes without end into its work folder, as a shared document
// can: into one file, and into ever new files that each stay small. Each is
// a row of the tests that check a confined run is stopped at its cap.

namespace tessarel::testing {

struct WriteLoop {
  const char* label;
  const char* tex;  // for a preamble: it runs before anything is set
};

// A line of a thousand characters, written again and again.
#define TESSAREL_THOUSAND                                                                                  \
  "\\def\\ten{0123456789}\\def\\hundred{\\ten\\ten\\ten\\ten\\ten\\ten\\ten\\ten\\ten\\ten}"              \
  "\\def\\thousand{\\hundred\\hundred\\hundred\\hundred\\hundred\\hundred\\hundred\\hundred\\hundred\\hundred}\n"

inline constexpr WriteLoop kWriteLoops[] = {
    {"one file that grows without end",
     TESSAREL_THOUSAND
     "\\newwrite\\fill\\immediate\\openout\\fill=fill.txt\n"
     "\\loop\\immediate\\write\\fill{\\thousand}\\iftrue\\repeat\n"},
    {"ever new files that each stay small",
     TESSAREL_THOUSAND
     "\\newwrite\\fill\\newcount\\files\n"
     "\\loop\\immediate\\openout\\fill=fill\\the\\files.txt\n"
     "{\\count255=0 \\loop\\immediate\\write\\fill{\\thousand}\\advance\\count255 by 1 \\ifnum\\count255<200 \\repeat}\n"
     "\\immediate\\closeout\\fill\\advance\\files by 1 \\iftrue\\repeat\n"},
};

#undef TESSAREL_THOUSAND

}  // namespace tessarel::testing
