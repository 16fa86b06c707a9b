#pragma once
// Whether a local model server answers on this machine.

#include <chrono>
#include <cstdint>
#include <span>

namespace tessarel {

/// The loopback ports of the three local model servers, in the order they
/// are tried: Ollama, llama.cpp, LM Studio.
inline constexpr std::uint16_t kLocalRuntimePorts[] = {11434, 8080, 1234};

/// How long one connection attempt may take.
inline constexpr std::chrono::milliseconds kRuntimeConnectLimit{700};

/// Whether 127.0.0.1 accepts a TCP connection on `port` within `limit`;
/// a connection made is closed at once. Never fails: any error is false.
bool loopback_accepts(std::uint16_t port, std::chrono::milliseconds limit = kRuntimeConnectLimit);

/// Whether one of the local model servers answers: `loopback_accepts` on
/// each of `ports` in turn (the editor passes `kLocalRuntimePorts`; tests
/// give ports of their own), stopping at the first that does.
bool local_runtime_hosts(std::span<const std::uint16_t> ports = kLocalRuntimePorts,
                         std::chrono::milliseconds limit = kRuntimeConnectLimit);

}  // namespace tessarel
