#pragma once
// Who may reach the bridge: only the application's own page, in its top
// frame. A frame of another origin can still send a POST to the app's
// scheme (only the answer is hidden from it), so this is decided from the
// request's headers before its body is read.

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tessarel {

/// The scheme and host the page is served from.
inline constexpr std::string_view kAppScheme = "tessarel";
inline constexpr std::string_view kAppHost = "app";
inline constexpr std::string_view kAppOrigin = "tessarel://app";
/// Path prefix of command requests.
inline constexpr std::string_view kCommandPrefix = "/ipc/";
/// Header that carries the top frame's bridge token.
inline constexpr std::string_view kTokenHeader = "x-tessarel-token";

/// The Content-Security-Policy every page of the application is served
/// with. Opening a document must reach no network, and an injected script
/// must find nothing to load or send: pictures, fonts, media and frames
/// come only from the application, `data:` and `blob:`; scripts only from
/// the application (never inline, never `eval`); connections only to the
/// bridge. Styles may also be inline, since the formula renderers set
/// their measures as style attributes; a style can load nothing the other
/// rules do not allow.
inline constexpr std::string_view kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
    "font-src 'self' data: blob:; media-src 'self' data: blob:; frame-src 'self' data: blob:; "
    "worker-src 'self' blob:; connect-src tessarel://app/ipc/; object-src 'none'; base-uri 'none'; "
    "form-action 'none'";

/// The environment variable that holds the account service's address. It
/// is a setting, never built in: a test run points it at its own server on
/// the loopback address.
inline constexpr const char* kAccountAddressVariable = "TESSAREL_ACCOUNT_ADDRESS";

/// The origin ("scheme://host" or "scheme://host:port", lower case) of a
/// service address, or an error when it is not an http or https address
/// with a host, or carries a user name, a password, a query, a fragment,
/// a bad port or characters a policy could be bent by. A path after the
/// origin is allowed and dropped.
Result<std::string> service_origin(std::string_view address);

/// `kPagePolicy`, with `extra_origin` (an answer of `service_origin`, or
/// empty for none) also allowed for connections.
std::string page_policy(std::string_view extra_origin);

/// Refuses a command request whose Origin header is present and not the
/// application's own (WebKit sends none for the page's own requests), or whose token is absent or wrong (the token is
/// given only to the top frame of the application's own page).
Status check_bridge_request(std::optional<std::string_view> origin,
                            std::optional<std::string_view> token, std::string_view expected_token);

/// Whether a navigation to `uri` stays on the application's own origin
/// (or is one of the empty documents a frame starts with).
bool navigation_allowed(std::string_view uri);

/// Whether the page at `uri` may read the clipboard when it asks: only the
/// application's own page (not an empty frame, not another origin).
bool clipboard_read_allowed(std::string_view uri);

/// The command name of a request path ("/ipc/plugin%3Adialog%7Copen" →
/// "plugin:dialog|open"), or nothing when the path is not a command path
/// or its name is empty or badly escaped.
std::optional<std::string> command_name_from_path(std::string_view path);

/// A fresh random token (64 hexadecimal digits).
std::string new_bridge_token();

}  // namespace tessarel
