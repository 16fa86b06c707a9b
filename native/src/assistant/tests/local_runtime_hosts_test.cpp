// The local model servers' ports, with listening and closed loopback ports
// of this test's own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

#include <gtest/gtest.h>

#include "assistant/local_runtime_hosts.h"
#include "base/descriptor.h"

namespace tessarel {
namespace {

// A loopback socket bound to a port the system picks, listening or not.
struct LoopbackPort {
  Descriptor socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  std::uint16_t port = 0;

  explicit LoopbackPort(bool listening) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    if (listening) {
      EXPECT_EQ(::listen(socket.get(), 4), 0);
    }
  }
};

TEST(LocalRuntimeHosts, AnyListeningPortIsEnough) {
  LoopbackPort closed_a(false), closed_b(false), open(true);
  struct Case {
    const char* label;
    std::vector<std::uint16_t> ports;
    bool answers;
  } cases[] = {
      {"none listens", {closed_a.port, closed_b.port}, false},
      {"the last listens", {closed_a.port, closed_b.port, open.port}, true},
      {"the first listens", {open.port, closed_a.port}, true},
      {"no ports", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(local_runtime_hosts(c.ports), c.answers) << c.label;
}

}  // namespace
}  // namespace tessarel
