// The message a later launch sends the running instance, read as the
// running instance reads it, and a command line written as a later launch
// writes it: whatever comes in, a message read back is the message sent,
// and the documents it names are sorted without a fault.

#include "harness.h"
#include "app/launch_document.h"
#include "launch/single_instance.h"

#include <nlohmann/json.hpp>

using namespace tessarel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));

  // As heard on the socket.
  if (auto message = decode_launch_message(text)) {
    FUZZ_CHECK(decode_launch_message(encode_launch_message(*message)) == *message);
    const LaunchDocuments launch = launch_documents(message->arguments);
    FUZZ_CHECK(launch.documents.size() + launch.missing.size() <= message->arguments.size());
    FUZZ_CHECK(nlohmann::json::parse(launch_documents_json(launch), nullptr, false).is_array());
  }

  // As written by a later launch: the parts between NULs are its arguments
  // (any bytes at all, as a file name may be), the last its working folder.
  auto parts = fuzz::split_at_nul(text);
  LaunchMessage sent;
  sent.working_dir = parts.back();
  parts.pop_back();
  sent.arguments = std::move(parts);
  const auto heard = decode_launch_message(encode_launch_message(sent));
  FUZZ_CHECK(heard.has_value());
  FUZZ_CHECK(heard->arguments.size() == sent.arguments.size());
  return 0;
}
