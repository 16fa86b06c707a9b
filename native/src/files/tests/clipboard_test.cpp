// The real GTK clipboard, under a virtual X server: files put there read
// back as a file manager's cut with their URIs.

#include <gtk/gtk.h>

#include <string>

#include <gtest/gtest.h>

#include "files/desktop.h"
#include "temp_folder.h"

namespace tessarel::testing {
namespace {

std::string contents_of(const char* target) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // Runs the main loop until the owner answers; null means the clipboard does not offer this
  // target.
  GtkSelectionData* data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern(target, FALSE));
  if (data == nullptr) return "(nothing)";
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  gtk_selection_data_free(data);
  return text;
}

// Reads the clipboard back through GTK itself, so the formats are checked as another program would
// receive them.
TEST(Clipboard, ACutOfTwoFilesReadsBackAsCutWithTheirUris) {
  TempFolder folder;
  auto a = folder.write("a.tsrl", "x");
  auto b = folder.write("b.png", "x");
  GtkFileClipboard clipboard;
  ASSERT_TRUE(copy_files_to_clipboard({a.string(), b.string()}, true, "a.tsrl", clipboard));
  std::string base = "file://" + folder.path().string();
  // This format starts with the verb and has no newline at the end, whereas the URI list below
  // ends each line with "\r\n".
  EXPECT_EQ(contents_of("x-special/gnome-copied-files"), "cut\n" + base + "/a.tsrl\n" + base + "/b.png");
  EXPECT_EQ(contents_of("text/uri-list"), base + "/a.tsrl\r\n" + base + "/b.png\r\n");
  GtkClipboard* system = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  // GTK hands over a newly allocated string, hence the `g_free` below.
  gchar* label = gtk_clipboard_wait_for_text(system);
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(label, "a.tsrl");
  g_free(label);

  // A second copy must replace the first offer completely: one file, and "copy" instead of "cut".
  ASSERT_TRUE(copy_files_to_clipboard({a.string()}, false, "a.tsrl", clipboard));
  EXPECT_EQ(contents_of("x-special/gnome-copied-files"), "copy\n" + base + "/a.tsrl");
}

}  // namespace
}  // namespace tessarel::testing

int main(int argc, char** argv) {
  // Unlike `gtk_init`, this returns false without a display, so the run ends with a plain message
  // and status 1.
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "no display to open\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
