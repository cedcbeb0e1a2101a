/*
 * Turns the JSON text of an animation into a clip and reads a track's value at a given time. Parse
 * checks each part as it goes and throws at the first fault, so a caller gets a complete clip or
 * none. Values end up in a vec4 whatever the property, scalars repeated in its four components, so
 * Sample can blend them alike. Sample relies on the time order that Parse enforces.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine {

namespace {

using nlohmann::json;

struct Reader {
  const std::string& file;
  [[noreturn]] void Fail(const std::string& path, const std::string& expected) const {
    throw LoadError(file + ": " + path + ": expected " + expected);
  }
  float Number(const json& j, const std::string& path) const {
    if (!j.is_number()) Fail(path, "a number");
    return j.get<float>();
  }
};

// The array length ReadValue demands for a property; 1 means a plain number, or a boolean for
// Active.
int Components(AnimProperty p) {
  switch (p) {
    case AnimProperty::AnchoredPosition:
    case AnimProperty::SizeDelta: return 2;
    case AnimProperty::Position:
    case AnimProperty::Rotation:
    case AnimProperty::Scale: return 3;
    case AnimProperty::Color: return 4;
    default: return 1;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

glm::vec4 ReadValue(const Reader& r, const json& j, AnimProperty p, const std::string& path) {
  int n = Components(p);
  if (p == AnimProperty::Active) {
    if (!j.is_boolean()) r.Fail(path, "true or false");
    return glm::vec4(j.get<bool>() ? 1.0f : 0.0f);
  }
  if (n == 1) return glm::vec4(r.Number(j, path));
  if (p == AnimProperty::Color && j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      glm::vec4 c(1);
      bool ok = true;
      // Two digits make one channel: in "#FF8000" k runs 1, 3, 5 and fills channels 0, 1, 2 with
      // 1.0, 128/255 and 0. Alpha keeps the 1 it began with unless a fourth pair is given.
      for (size_t k = 1; k + 1 < s.size(); k += 2) {
        int hi = HexDigit(s[k]), lo = HexDigit(s[k + 1]);
        // A bad digit yields -1 and a meaningless channel, but ok then stays false and the colour
        // is dropped.
        ok &= hi >= 0 && lo >= 0;
        c[static_cast<int>(k / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return c;
    }
    r.Fail(path, "a colour \"#RRGGBB\" or \"#RRGGBBAA\" or [r, g, b, a]");
  }
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    r.Fail(path, "an array of " + std::to_string(n) + " numbers");
  glm::vec4 v(0);
  for (int i = 0; i < n; ++i) v[i] = r.Number(j[static_cast<size_t>(i)], path + "/" + std::to_string(i));
  return v;
}

}  // namespace

// Times outside the keys hold the first or last value, so nothing is extrapolated.
glm::vec4 AnimationTrack::Sample(float t) const {
  if (keys.empty()) return glm::vec4(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The first key later than t. The returns above leave t strictly between the first and last
  // times, so next is neither begin nor end and next - 1 exists. Where inner keys share a time, t
  // at that time takes the last of them, which lets a track jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  if (interpolation == AnimInterpolation::Step || property == AnimProperty::Active) return a.value;
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1;
  // Eases in and out: f = 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay put.
  if (interpolation == AnimInterpolation::Smooth) f = f * f * (3 - 2 * f);
  return a.value + (b.value - a.value) * f;
}

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const std::string& name, const std::string& text,
                                                          const std::string& file) {
  Reader r{file};
  json j;
  if (std::string error = ParseJson(text, j); !error.empty()) r.Fail("/", "valid JSON (" + error + ")");
  if (!j.is_object()) r.Fail("/", "an object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  // Latest key or event time seen so far, used as the clip's length when the file gives none.
  float last = 0;

  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) r.Fail("/loop", "true or false");
    clip->loop = j["loop"].get<bool>();
  }
  static const std::pair<const char*, AnimProperty> kProps[] = {
      {"anchoredPosition", AnimProperty::AnchoredPosition}, {"sizeDelta", AnimProperty::SizeDelta},
      {"position", AnimProperty::Position},                 {"rotation", AnimProperty::Rotation},
      {"scale", AnimProperty::Scale},                       {"color", AnimProperty::Color},
      {"alpha", AnimProperty::Alpha},                       {"fillAmount", AnimProperty::FillAmount},
      {"active", AnimProperty::Active}};
  if (j.contains("tracks")) {
    const json& tracks = j["tracks"];
    if (!tracks.is_array()) r.Fail("/tracks", "an array");
    for (size_t i = 0; i < tracks.size(); ++i) {
      std::string p = "/tracks/" + std::to_string(i);
      const json& t = tracks[i];
      if (!t.is_object()) r.Fail(p, "an object");
      AnimationTrack track;
      if (t.contains("path")) {
        if (!t["path"].is_string()) r.Fail(p + "/path", "a string");
        track.path = t["path"].get<std::string>();
      }
      // The property must be known before the keys are read, because ReadValue picks the accepted
      // value form from it.
      if (!t.contains("property") || !t["property"].is_string()) r.Fail(p + "/property", "a property name");
      std::string prop = t["property"].get<std::string>();
      bool known = false;
      for (const auto& [n, v] : kProps)
        if (prop == n) {
          track.property = v;
          known = true;
        }
      if (!known)
        r.Fail(p + "/property", "anchoredPosition, sizeDelta, position, rotation, scale, color, alpha, fillAmount or "
                                "active, not '" + prop + "'");
      if (t.contains("interpolation")) {
        std::string in = t["interpolation"].is_string() ? t["interpolation"].get<std::string>() : "";
        if (in == "linear") track.interpolation = AnimInterpolation::Linear;
        else if (in == "step") track.interpolation = AnimInterpolation::Step;
        else if (in == "smooth") track.interpolation = AnimInterpolation::Smooth;
        else r.Fail(p + "/interpolation", "\"linear\", \"step\" or \"smooth\"");
      }
      if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
        r.Fail(p + "/keys", "a non-empty array of keys");
      const json& keys = t["keys"];
      for (size_t k = 0; k < keys.size(); ++k) {
        std::string kp = p + "/keys/" + std::to_string(k);
        if (!keys[k].is_object() || !keys[k].contains("time") || !keys[k].contains("value"))
          r.Fail(kp, "{ \"time\": seconds, \"value\": ... }");
        AnimationKey key;
        key.time = r.Number(keys[k]["time"], kp + "/time");
        if (key.time < 0) r.Fail(kp + "/time", "a time >= 0");
        // Equal times pass; only a step back is refused, since Sample's binary search needs sorted
        // keys.
        if (!track.keys.empty() && key.time < track.keys.back().time) r.Fail(kp + "/time", "keys in time order");
        key.value = ReadValue(r, keys[k]["value"], track.property, kp + "/value");
        track.keys.push_back(key);
        last = std::max(last, key.time);
      }
      clip->tracks.push_back(std::move(track));
    }
  }
  if (j.contains("events")) {
    const json& events = j["events"];
    if (!events.is_array()) r.Fail("/events", "an array");
    for (size_t i = 0; i < events.size(); ++i) {
      std::string p = "/events/" + std::to_string(i);
      const json& e = events[i];
      if (!e.is_object() || !e.contains("time") || !e.contains("operation") || !e["operation"].is_string())
        r.Fail(p, "{ \"time\": seconds, \"operation\": \"Name\" }");
      AnimationEvent ev{r.Number(e["time"], p + "/time"), e["operation"].get<std::string>()};
      // The animator's event cursor starts at -1 and an event fires when its time is greater, so
      // times from 0 up can be reached.
      if (ev.time < 0) r.Fail(p + "/time", "a time >= 0");
      clip->events.push_back(std::move(ev));
      last = std::max(last, clip->events.back().time);
    }
    // FireEvents stops at the first event past its range, so the order matters; a stable sort
    // keeps events of equal time in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  clip->length = last;
  // An explicit length may be shorter than the last key or event; the animator then never gets to
  // those beyond it.
  if (j.contains("length")) {
    clip->length = r.Number(j["length"], "/length");
    if (clip->length < 0) r.Fail("/length", "a length >= 0");
  }
  // Advance subtracts the length until the time falls inside the clip, which would never end with
  // a length of 0.
  if (clip->loop && clip->length <= 0) r.Fail("/length", "a length > 0 for a looping clip");
  return clip;
}

}  // namespace engine
