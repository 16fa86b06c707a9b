#include "process/tex_view.h"

#include <system_error>

namespace tessarel {

ConfinedView tex_view(const std::filesystem::path& work_folder, const std::filesystem::path& program,
                      const std::optional<std::filesystem::path>& tools_dir, std::string purpose) {
  ConfinedView view;
  view.work_folder = work_folder;
  view.read_only = {"/etc/texmf",        "/var/lib/texmf",   "/etc/fonts", "/var/cache/fontconfig",
                    "/etc/ghostscript", "/var/lib/ghostscript"};
  // The program's folder is seen as the program sees it (a link resolved),
  // so that a TeX kept elsewhere finds its own driver beside it.
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(program, error);
  const std::filesystem::path folder = (error ? program : real).parent_path();
  view.read_only.push_back(folder);
  if (program.parent_path() != folder) view.read_only.push_back(program.parent_path());
  view.program_folders.push_back(program.parent_path());
  if (program.parent_path() != folder) view.program_folders.push_back(folder);
  if (tools_dir) view.read_only.push_back(*tools_dir);
  // A face the preamble asks after and the machine lacks is not made with
  // Metafont: TeX would run mktextfm for each miss (most of a second, for
  // nothing, since no Metafont source of a system face exists).
  view.environment = {{"openin_any", "p"}, {"openout_any", "p"}, {"MKTEXTFM", "0"}};
  view.purpose = std::move(purpose);
  return view;
}

}  // namespace tessarel
