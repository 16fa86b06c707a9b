#include "window/renderer_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// A folder of device names for one test, gone afterwards.
struct Devices {
  explicit Devices(std::initializer_list<const char*> names) {
    fs::create_directories(dir);
    for (const char* name : names) std::ofstream(dir / name) << "";
  }
  ~Devices() { fs::remove_all(dir); }
  fs::path dir = fs::temp_directory_path() / ("tessarel-dri-" + std::to_string(getpid()));
};

// The variable as it was, put back afterwards.
struct SavedVariable {
  SavedVariable() {
    if (const char* v = std::getenv(kName)) before = v;
    unsetenv(kName);
  }
  ~SavedVariable() {
    if (before) setenv(kName, before->c_str(), 1);
    else unsetenv(kName);
  }
  static constexpr const char* kName = "WEBKIT_DISABLE_DMABUF_RENDERER";
  std::optional<std::string> before;
};

TEST(RendererChoice, OnlyARenderNodeCounts) {
  const struct {
    std::initializer_list<const char*> names;
    bool render_node;
  } cases[] = {
      {{}, false},
      {{"card0"}, false},              // a display the program does not own
      {{"renderD"}, false},            // no number
      {{"renderDx1"}, false},
      {{"card0", "renderD128"}, true},
      {{"renderD129"}, true},
  };
  for (const auto& c : cases) {
    Devices devices(c.names);
    EXPECT_EQ(has_render_node(devices.dir), c.render_node) << (c.names.size() ? *(c.names.end() - 1) : "(none)");
  }
  EXPECT_FALSE(has_render_node(fs::temp_directory_path() / "tessarel-no-such-folder"));
}

TEST(RendererChoice, WithoutARenderNodeTheSharedMemoryRendererIsChosen) {
  {
    SavedVariable saved;
    Devices devices({"card0"});
    choose_renderer(devices.dir);
    ASSERT_NE(std::getenv(SavedVariable::kName), nullptr);
    EXPECT_STREQ(std::getenv(SavedVariable::kName), "1");
  }
  {
    SavedVariable saved;
    Devices devices({"card0", "renderD128"});
    choose_renderer(devices.dir);
    EXPECT_EQ(std::getenv(SavedVariable::kName), nullptr);
  }
  {
    // The user's own setting stays, whatever it is.
    SavedVariable saved;
    setenv(SavedVariable::kName, "", 1);
    Devices devices({});
    choose_renderer(devices.dir);
    EXPECT_STREQ(std::getenv(SavedVariable::kName), "");
  }
}

}  // namespace
}  // namespace tessarel
