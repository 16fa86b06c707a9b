/*
 * Assembles the start-up record from values compiled into the program, draws the window icon pixel
 * by pixel, and can run such a build on a thread with its own stack size. The worker leaves a
 * finished record or a failure flag in a job owned by the waiting caller. Failure to create the
 * thread aborts the process, while a failed build exits it.
 */
#include "app/built_in_context.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

namespace tessarel {

namespace {

constexpr std::size_t kContextStack = 8u * 1024u * 1024u;

// The update service checks the first address (with the platform and the
// processor filled in) and falls back on the second.
constexpr const char* kUpdateCheck = "https://tessarel.app/dl/check/{{target}}-{{arch}}.json";
constexpr const char* kUpdateLatest = "https://tessarel.app/dl/latest/latest.json";
// Base64 of the minisign public-key file that signs update downloads.
constexpr const char* kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXk6IEMzNzczMEVGNTY0RDhBMzEKUldReGlrMVc3ekIz"
    "dzMxb3FQVWNmTTd6d2pwb2FVWDhCV2pVTFFaem1rUjNBZ0tBR0ZwS2tndk8K";

// A purple ring on a dark slate-blue rounded square, shaded as a torus.
void draw_icon(std::array<std::uint8_t, kIconSide * kIconSide * 4>& rgba) {
  const double c = (kIconSide - 1) / 2.0;
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      std::uint8_t* p = &rgba[(y * kIconSide + x) * 4];
      // Rounded square with a corner radius of 6 pixels.
      const double qx = std::max(std::abs(x - c) - (c - 6), 0.0);
      const double qy = std::max(std::abs(y - c) - (c - 6), 0.0);
      const double corner = std::sqrt(qx * qx + qy * qy);
      // Distance past the inner square becomes coverage: 6 at the middle of an edge gives 0.5,
      // hence alpha 127, while a corner pixel at about 8.49 is clamped to 0 and stays transparent.
      const double inside = std::clamp(6.5 - corner, 0.0, 1.0);
      double r = 0x2b, g = 0x33, b = 0x5e;
      // Ring: tube of radius 3.6 around a circle of radius 9.
      const double d = std::hypot(x - c, y - c) - 9.0;
      const double tube = 3.6;
      if (std::abs(d) < tube) {
        // The root is the tube's rounded profile, 1 on its centre line and falling towards 0 at
        // its rim; the second factor dims it from 1 in the top row to 0.5 in the bottom row.
        const double light = std::sqrt(1 - (d / tube) * (d / tube)) * (0.75 + 0.25 * ((c - y) / c));
        r = 0x5a + 0x70 * light;
        g = 0x2d + 0x50 * light;
        b = 0x9c + 0x60 * light;
      }
      p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
      p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
      p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
      p[3] = static_cast<std::uint8_t>(255 * inside);
    }
  }
}

struct ThreadJob {
  const std::function<BuiltInContext()>* build;
  std::optional<BuiltInContext> result;
  bool failed = false;
};

void* context_thread_main(void* arg) {
  auto* job = static_cast<ThreadJob*>(arg);
  // An exception leaving a thread's start function would terminate the process, so it becomes a
  // flag the caller can act on.
  try {
    job->result = (*job->build)();
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

}  // namespace

SemVer parse_semver(const std::string& text) {
  SemVer v;
  char tail = 0;
  unsigned long long a = 0, b = 0, c = 0;
  // The extra %c catches trailing text: "1.7.0" converts three fields and passes, "1.7.0-beta"
  // converts four and "1.7" two, so both throw.
  if (std::sscanf(text.c_str(), "%llu.%llu.%llu%c", &a, &b, &c, &tail) != 3)
    throw std::invalid_argument("not a version: " + text);
  v.major = a;
  v.minor = b;
  v.patch = c;
  return v;
}

BuiltInContext build_context(const AssetTable* assets, const PermissionAuthority* permissions) {
  BuiltInContext ctx;
  ctx.product_name = "Tessarel";
  ctx.version = "1.7.0";
  ctx.identifier = "app.tessarel.editor";

  WindowConfig main;
  main.label = "main";
  main.title = "Tessarel";
  main.page = "index.html";
  main.width = 1280;
  main.height = 820;
  main.min_width = 300;
  main.min_height = 200;
  ctx.windows.push_back(main);

  ctx.plugins = nlohmann::json::object();
  ctx.plugins["updater"] = {
      {"endpoints", {kUpdateCheck, kUpdateLatest}},
      {"pubkey", kUpdatePublicKey},
      {"windows", {{"installMode", "passive"}}},
  };

  ctx.package.name = "Tessarel";
  // Needs ctx.version set first; both forms come from that one string.
  ctx.package.version = parse_semver(ctx.version);
  ctx.package.authors = "Tessarel";
  ctx.package.description = "Tessarel \u2014 a modern, RTL-first WYSIWYM LaTeX document editor";
  ctx.package.short_name = "tessarel";

  draw_icon(ctx.icon_rgba);
  ctx.assets = assets;
  ctx.permissions = permissions;
  return ctx;
}

BuiltInContext build_on_context_thread(const std::function<BuiltInContext()>& build) {
  ThreadJob job{&build, std::nullopt, false};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  // pthread_create returns its error number rather than setting errno, so err is what strerror
  // gets below.
  const int err = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(err));
    std::abort();
  }
  // The worker writes into job, which lives in this frame, so the join must come before the result
  // is read and before any return.
  pthread_join(thread, nullptr);
  if (job.failed || !job.result) {
    std::fprintf(stderr, "tessarel: the generated context failed during creation\n");
    std::exit(101);
  }
  return std::move(*job.result);
}

}  // namespace tessarel
