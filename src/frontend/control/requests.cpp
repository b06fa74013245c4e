/*
 * Finds the handler for a request's "cmd" in a table and runs it on the target. A handler checks
 * the fields it needs before it calls the target, so a refused request has no effect there, and it
 * returns either an ErrorReply or an object with "ok" true. Nothing here changes between requests,
 * so connections served on different threads share only the target.
 */
#include "frontend/control/requests.h"

#include "frontend/control/control_server.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string_view>

namespace control {
namespace {

using nlohmann::json;

// The limits are exclusive, and Tap's error text repeats them as 0..239 and 0..269; change both
// together.
constexpr int kClientWidth = 240;
constexpr int kClientHeight = 270;
constexpr int kDefaultIdleTimeoutMs = 5000;

// The four arrow keys by the names the protocol uses, as the virtual keys the screens test.
std::optional<int> VirtualKey(std::string_view name) {
  if (name == "LEFT") return 0x25;
  if (name == "UP") return 0x26;
  if (name == "RIGHT") return 0x27;
  if (name == "DOWN") return 0x28;
  return std::nullopt;
}

json Ok() { return {{"ok", true}}; }

// A number beyond int is refused: converted, it would wrap into another value that may well pass
// the request's own range check (x 4294967301 would tap at x 5).
std::optional<int> IntField(const json& r, const char* name) {
  // An absent field and one of the wrong type both give nullopt, so a caller with an optional
  // field tests contains first. A number written as 3.0 is a float to the JSON library and is
  // refused too.
  if (!r.contains(name) || !r[name].is_number_integer()) return std::nullopt;
  const json& field = r[name];
  // Unsigned values are compared as unsigned: read as a signed 64-bit number, 18446744073709551615
  // would become -1 and pass the range check.
  if (field.is_number_unsigned()) {
    if (field.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
  } else {
    const auto value = field.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return field.get<int>();
}

json Tap(AutomationTarget& t, const json& r) {
  const auto x = IntField(r, "x"), y = IntField(r, "y");
  if (!x || !y) return ErrorReply("tap needs integer \"x\" and \"y\"");
  if (*x < 0 || *x >= kClientWidth || *y < 0 || *y >= kClientHeight)
    return ErrorReply("tap outside the client area (0..239, 0..269)");
  t.Tap(*x, *y);
  return Ok();
}

json Key(AutomationTarget& t, const json& r) {
  if (!r.contains("key") || !r["key"].is_string()) return ErrorReply("key needs \"key\": LEFT, UP, DOWN or RIGHT");
  const auto vk = VirtualKey(r["key"].get<std::string>());
  if (!vk) return ErrorReply("unknown key; use LEFT, UP, DOWN or RIGHT");
  t.Key(*vk);
  return Ok();
}

json Command(AutomationTarget& t, const json& r) {
  const auto id = IntField(r, "id");
  // An id must fit in 16 bits: 65535 passes, while 65536 gets the same reply as a missing id.
  if (!id || *id < 0 || *id > 0xFFFF) return ErrorReply("command needs an integer \"id\"");
  t.Command(*id);
  return Ok();
}

json Text(AutomationTarget& t, const json& r) {
  if (!r.contains("text") || !r["text"].is_string()) return ErrorReply("text needs a string \"text\"");
  t.Text(r["text"].get<std::string>());
  return Ok();
}

json Idle(AutomationTarget& t, const json& r) {
  int timeout = kDefaultIdleTimeoutMs;
  // Only an absent timeout_ms takes the default; a present but unusable one is an error. Zero is
  // accepted.
  if (r.contains("timeout_ms")) {
    const auto v = IntField(r, "timeout_ms");
    if (!v || *v < 0) return ErrorReply("timeout_ms must be a non-negative integer");
    timeout = *v;
  }
  if (!t.WaitIdle(timeout)) return ErrorReply("not idle within timeout_ms");
  return Ok();
}

json Screenshot(AutomationTarget& t, const json& r) {
  if (!r.contains("path") || !r["path"].is_string() || r["path"].get<std::string>().empty())
    return ErrorReply("screenshot needs a \"path\"");
  CaptureArea area = CaptureArea::Client;
  if (r.contains("area")) {
    // An area that isn't a string becomes a text matching neither name, so it is refused like an
    // unknown one.
    const std::string a = r["area"].is_string() ? r["area"].get<std::string>() : "";
    if (a == "display") {
      area = CaptureArea::Display;
    } else if (a != "client") {
      return ErrorReply("area is \"client\" or \"display\"");
    }
  }
  const auto image = t.Capture(area);
  if (!image) return ErrorReply("nothing has been drawn yet");
  const std::string path = r["path"].get<std::string>();
  if (auto error = png::WritePng(path, *image); !error.empty()) return ErrorReply(error);
  return {{"ok", true}, {"path", path}, {"width", image->width}, {"height", image->height}};
}

json State(AutomationTarget& t, const json&) {
  json answer = t.State();
  // Set last, so it replaces an "ok" that the target's state might already hold.
  answer["ok"] = true;
  return answer;
}

json Dialogs(AutomationTarget& t, const json&) { return {{"ok", true}, {"dialogs", t.Dialogs()}}; }

json Answer(AutomationTarget& t, const json& r) {
  if (!r.contains("button") || !r["button"].is_string()) return ErrorReply("answer needs \"button\": OK, YES or NO");
  const std::string button = r["button"].get<std::string>();
  if (button != "OK" && button != "YES" && button != "NO") return ErrorReply("button is OK, YES or NO");
  if (auto error = t.AnswerDialog(button); !error.empty()) return ErrorReply(error);
  return Ok();
}

json Controls(AutomationTarget& t, const json&) { return {{"ok", true}, {"controls", t.Controls()}}; }

json Control(AutomationTarget& t, const json& r) {
  const auto id = IntField(r, "id");
  if (!id) return ErrorReply("control needs an integer \"id\"");
  // Stays empty when the request has no "select", which tells the target that no item was named.
  // Neither number is range-checked here; a non-empty text from ClickControl becomes the error.
  std::optional<int> select;
  if (r.contains("select")) {
    select = IntField(r, "select");
    if (!select) return ErrorReply("select must be an integer");
  }
  if (auto error = t.ClickControl(*id, select); !error.empty()) return ErrorReply(error);
  return Ok();
}

json Quit(AutomationTarget& t, const json&) {
  // The answer is returned only after this call, so the client gets it only if Quit comes back.
  t.Quit();
  return Ok();
}

using Handler = json (*)(AutomationTarget&, const json&);

const std::map<std::string_view, Handler>& Handlers() {
  // Built once, on first use, and only read afterwards, so threads need no lock. The keys view
  // string literals, which outlive the map.
  static const std::map<std::string_view, Handler> table = {
      {"tap", Tap},         {"key", Key},         {"command", Command},   {"text", Text},
      {"idle", Idle},       {"screenshot", Screenshot}, {"state", State}, {"dialogs", Dialogs},
      {"answer", Answer},   {"controls", Controls}, {"control", Control}, {"quit", Quit},
  };
  return table;
}

}  // namespace

json HandleRequest(AutomationTarget& target, const json& request) {
  // Throws when the request is no object or "cmd" is no string; ControlServer::Answer rejects both
  // before it calls its handler.
  const std::string cmd = request.value("cmd", "");
  const auto it = Handlers().find(cmd);
  if (it == Handlers().end()) return ErrorReply("unknown cmd \"" + cmd + "\"");
  return it->second(target, request);
}

}  // namespace control
