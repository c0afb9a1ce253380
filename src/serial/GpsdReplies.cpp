/*
 * Turns the byte stream of a gpsd watch into NMEA sentences and a verdict on whether the watch
 * goes on. Feed cuts the bytes at line feeds and keeps an unfinished line in Pending_ for the next
 * call. Line passes sentences on and hands device and error replies to Reply, whose returned text
 * ends the watch. The set of active devices lives across calls, so one object serves one
 * connection and needs its bytes in order.
 */
#include "serial/GpsdReplies.h"

#include <nlohmann/json.hpp>

#include "serial/NetworkSource.h"

namespace tavgps {
namespace {

std::string DeviceName(const nlohmann::json& reply) {
  const auto path = reply.find("path");
  return path != reply.end() && path->is_string() ? path->get<std::string>() : std::string();
}

// gpsd marks a device closed with "activated": 0 (a time stamp while it is open).
bool Deactivated(const nlohmann::json& reply) {
  // A reply without the field, or with a time text in it, counts as active; only a numeric zero
  // means closed.
  const auto activated = reply.find("activated");
  return activated != reply.end() && activated->is_number() && activated->get<double>() == 0;
}

}  // namespace

TGpsdReplies::TGpsdReplies(std::string device) : Device_(std::move(device)) {}

std::string TGpsdReplies::WatchRequest() const {
  // gpsd tells only its JSON watchers of a device that went away; the JSON reports that come
  // with it are skipped unread.
  nlohmann::json watch = {{"enable", true}, {"json", true}, {"nmea", true}};
  if (!Device_.empty()) watch["device"] = Device_;
  return "?WATCH=" + watch.dump() + "\n";
}

std::optional<std::string> TGpsdReplies::Feed(std::string_view bytes, std::string& nmea) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view part = bytes.substr(0, end);
    if (!Skipping_) {
      // Checked before appending, so Pending_ never exceeds MaxLineBytes: with 16000 bytes held, a
      // part of 400 would make 16400 > 16384, and the line is dropped and counted once.
      if (Pending_.size() + part.size() > MaxLineBytes) {
        Pending_.clear();
        Skipping_ = true;
        ++OverlongLines_;
      } else {
        Pending_.append(part);
      }
    }
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    if (Skipping_) {
      // Pending_ was emptied when the skip began, so the next line starts fresh.
      Skipping_ = false;
      continue;
    }
    std::optional<std::string> over = Line(Pending_, nmea);
    Pending_.clear();
    if (over) return over;
  }
  return std::nullopt;
}

std::optional<std::string> TGpsdReplies::Line(std::string_view line, std::string& nmea) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  if (line.front() == '$' || line.front() == '!') {
    nmea.append(line);
    nmea.append("\r\n");
    return std::nullopt;
  }
  // gpsd writes the class first; the reports of every fix are not parsed at all.
  constexpr std::string_view Device = "{\"class\":\"DEVICE", Error = "{\"class\":\"ERROR";
  // The prefixes lack the closing quote, so the first one lets both DEVICE and DEVICES through;
  // Reply compares the full name.
  if (line.substr(0, Device.size()) == Device || line.substr(0, Error.size()) == Error)
    return Reply(line);
  return std::nullopt;
}

std::optional<std::string> TGpsdReplies::Reply(std::string_view json) {
  // With exceptions off, malformed JSON gives a discarded value, which is not an object and so is
  // ignored.
  const nlohmann::json reply = nlohmann::json::parse(json, nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  const auto kind = reply.find("class");
  if (kind == reply.end() || !kind->is_string()) return std::nullopt;
  const std::string& name = kind->get_ref<const std::string&>();
  if (name == "ERROR") {
    const auto message = reply.find("message");
    const std::string text = message != reply.end() && message->is_string()
                                 ? message->get<std::string>()
                                 : std::string("no reason given");
    return "gpsd reported an error: " + EscapedPeerText(text);
  }
  if (name == "DEVICES") {
    const auto devices = reply.find("devices");
    if (devices == reply.end() || !devices->is_array()) return std::nullopt;
    for (const nlohmann::json& device : *devices) {
      if (!device.is_object()) continue;
      const std::string path = DeviceName(device);
      if (path.empty() || Deactivated(device)) continue;
      Active_.insert(path);
      SawActive_ = true;
    }
    return std::nullopt;
  }
  if (name != "DEVICE") return std::nullopt;
  const std::string path = DeviceName(reply);
  if (path.empty()) return std::nullopt;
  if (!Deactivated(reply)) {
    Active_.insert(path);
    SawActive_ = true;
    return std::nullopt;
  }
  // SawActive_ keeps a closed device from ending a watch on all devices before one was active.
  // With A and B active, closing A leaves B and the watch goes on; closing B empties the set and
  // ends it.
  Active_.erase(path);
  // Watching one device: that one is gone. Watching all: the last one is.
  if ((!Device_.empty() && path == Device_) || (Device_.empty() && SawActive_ && Active_.empty()))
    return "gpsd's device " + EscapedPeerText(path) + " went away.";
  return std::nullopt;
}

}  // namespace tavgps
