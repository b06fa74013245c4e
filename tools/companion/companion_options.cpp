/*
 * Turns the companion's arguments into an action and its options, and holds the matching help
 * text. Parsing starts from the defaults and walks the arguments once from left to right, so a
 * repeated option keeps its last value. The first help, version or faulty argument ends the walk,
 * and whatever follows it is not looked at. Nothing is printed here: the caller gets the action
 * and, on failure, the error line.
 */
#include "companion/companion_options.h"

#include <charconv>

#include "irlink/companion_protocol.h"

namespace companion {
namespace {

constexpr unsigned MAX_PORT = 65535;

}  // namespace

std::optional<net::Endpoint> ParseListenAddress(std::string_view text) {
  // Splitting at the last colon leaves any earlier colons in the host part.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view portText = text.substr(colon + 1);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // The number has to fill the whole text after the colon: "80x" stops early, "-1" does not parse
  // as unsigned, and 65536 is over the limit. The limit also keeps the later cast to 16 bits from
  // wrapping.
  if (portText.empty() || error != std::errc{} || end != portText.data() + portText.size() || port > MAX_PORT)
    return std::nullopt;
  // The host is read as the analyzer reads it; only the port's range is wider here.
  std::optional<net::Endpoint> endpoint = net::Endpoint::Parse(std::string(text.substr(0, colon)) + ":1");
  if (endpoint) endpoint->port = static_cast<std::uint16_t>(port);
  return endpoint;
}

CompanionCommandLine ParseCompanionCommandLine(const std::vector<std::string_view>& args) {
  CompanionCommandLine result;
  result.options.listen = {irlink::DEFAULT_COMPANION_HOST, irlink::DEFAULT_COMPANION_PORT};
  // Sets the action and message on the shared result and returns a copy, so options read before
  // the error are still in it.
  auto fail = [&result](std::string error) {
    result.action = CompanionAction::Fail;
    result.error = std::move(error) + " (try --help)";
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.action = CompanionAction::Help;
      return result;
    }
    if (arg == "--version") {
      result.action = CompanionAction::Version;
      return result;
    }
    if (arg == "--json") {
      result.options.json = true;
    } else if (arg == "--listen") {
      if (i + 1 == args.size()) return fail("--listen wants HOST:PORT");
      const std::string_view value = args[++i];
      const std::optional<net::Endpoint> listen = ParseListenAddress(value);
      if (!listen) return fail("--listen wants HOST:PORT, not '" + std::string(value) + "'");
      result.options.listen = *listen;
    } else if (arg == "--idle-timeout") {
      // A missing value becomes an empty one, so it fails the check below with the same message as
      // a malformed number such as "10s".
      const std::string_view value = i + 1 < args.size() ? args[++i] : std::string_view{};
      int seconds = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (value.empty() || error != std::errc{} || end != value.data() + value.size() || seconds < 1 ||
          seconds > MAX_IDLE_TIMEOUT_SECONDS)
        return fail("--idle-timeout wants whole seconds from 1 to " + std::to_string(MAX_IDLE_TIMEOUT_SECONDS) +
                    ", not '" + std::string(value) + "'");
      result.options.idleTimeoutSeconds = seconds;
    } else {
      return fail("unknown option '" + std::string(arg) + "'");
    }
  }
  return result;
}

// The default address shown comes from DEFAULT_COMPANION, while the parser starts from
// DEFAULT_COMPANION_HOST and DEFAULT_COMPANION_PORT; these must agree for the help to be true.
std::string CompanionUsageText() {
  return std::string("Usage: kq3-companion [--listen HOST:PORT] [--json] [--idle-timeout SECONDS]\n"
                     "The companion display's side of the analyzer's companion link: offers the\n"
                     "\"IRServer\" service and prints every record the analyzer sends, one line each:\n"
                     "the GPS date, time and position, then the forward text.\n"
                     "  --listen HOST:PORT  where the service listens (default ") +
         irlink::DEFAULT_COMPANION +
         "; port 0: any free port)\n"
         "  --json              one JSON object per line instead\n"
         "  --idle-timeout SECONDS  close a connection that sends nothing for that long (default " +
         std::to_string(DEFAULT_IDLE_TIMEOUT_SECONDS) + ")\n"
         "  --help              this text\n"
         "  --version           the program's version\n"
         "The address it listens on and every record it cannot read are told on stderr.\n";
}

}  // namespace companion
