/*
 * Records a run as a line-based text file and reads it back for replay, with state hashes that
 * show where the two runs part. The recorder writes the header when constructed, collects input
 * through an observer from Attach on, and writes each frame's events ahead of that frame's line in
 * EndFrame; Finish adds a last hash and the end line. Parse takes the same lines in the same
 * order, hands the input events to InputScript and keeps frames and hashes itself. HashState gives
 * one hash per named part of the engine's state, and FirstDifference names the first part that
 * disagrees.
 */
#include "engine/core/Replay.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// The recorder writes this as the first word and Parse demands it there, so changing it makes
// existing recordings unreadable.
constexpr const char* kMagic = "wingover-replay";

// FNV-1a, 64 bits: small, and the same everywhere.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }  // the terminator keeps "ab","c" from "a","bc"
  // Hashes the bit patterns, with no tolerance: even 0.0 and -0.0 give different hashes.
  void Floats(const float* f, size_t n) { Bytes(f, n * sizeof(float)); }
};

uint64_t HashText(const std::string& s) {
  Fnv f;
  f.Text(s);
  return f.h;
}

// Shortest text that reads back as the same double.
std::string Exact(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// Nine significant digits are enough to restore any finite float.
std::string Exact(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

// One event as an input-script line.
std::string FormatEvent(const InputEvent& e) {
  std::string s = Exact(e.time) + " ";
  const bool down = e.action == InputEvent::Action::Down;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      return s + "key " + (down ? "down " : "up ") + e.name;
    case InputEvent::Kind::Touch: {
      const char* action = down ? "down" : e.action == InputEvent::Action::Move ? "move" : "up";
      s += std::string("touch ") + action + " " + std::to_string(e.id) + " " + Exact(e.x) + " " + Exact(e.y);
      // A negative pressure means there is none, and the field is left off the line.
      if (e.pressure >= 0) s += " " + Exact(e.pressure);
      return s;
    }
    case InputEvent::Kind::PadAxis:
      return s + "pad axis " + e.name + " " + Exact(e.value);
    case InputEvent::Kind::PadButton:
      return s + "pad button " + (down ? "down " : "up ") + std::to_string(e.id);
    case InputEvent::Kind::Focus:
      return s + "focus " + (e.focused ? "gained" : "lost");
  }
  return s;
}

// Zero-padded to 16 digits, which with the terminator fills the buffer exactly; Parse reads it
// back in base 16.
std::string Hex(uint64_t h) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

}  // namespace

// Splits the trace line into its top-level keys and hashes each apart, so that a mismatch can be
// named. Entities and the random generator are hashed directly from the engine.
StateHashes HashState(Engine& engine) {
  StateHashes out;
  nlohmann::json line;
  engine.BuildTraceLine(&line);
  nlohmann::json clock = nlohmann::json::object();
  // These keys are gathered under "clock" and erased from the line, or the loop below would hash
  // them a second time. A key the line lacks goes in as null.
  for (const char* k : {"frame", "time", "sceneTime", "dt", "timeScale", "scene"}) {
    clock[k] = line[k];
    line.erase(k);
  }
  // Left out of the hashes, so a difference in real time or rendering does not count as a
  // divergence.
  line.erase("realTime");
  line.erase("render");
  // Text from a damaged store or data file may not be UTF-8: hashed replaced,
  // as the trace writes it.
  const auto text = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  out.emplace_back("clock", HashText(text(clock)));
  for (auto it = line.begin(); it != line.end(); ++it) out.emplace_back(it.key(), HashText(text(it.value())));

  Fnv entities;
  // The hash runs on from one entity to the next, so their order counts as well as their names and
  // poses. Null and inactive entries add nothing.
  for (const auto& e : engine.entities()) {
    if (!e || !e->activeInHierarchy()) continue;
    entities.Text(e->name);
    const glm::vec3 p = e->transform().position();
    const glm::quat q = e->transform().rotation();
    const float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
    entities.Floats(values, 7);
  }
  out.emplace_back("entities", entities.h);
  Fnv random;
  random.Bytes(engine.random().state(), 4 * sizeof(uint32_t));
  out.emplace_back("random", random.h);
  return out;
}

// Goes through the recorded parts in order, then looks for parts only the replay has; "" means
// equal. With clock=1 random=2 recorded and clock=1 random=3 replayed, the result is "random".
std::string FirstDifference(const StateHashes& recorded, const StateHashes& replayed) {
  for (const auto& [name, hash] : recorded) {
    bool same = false;
    for (const auto& [n, h] : replayed)
      if (n == name) same = h == hash;
    if (!same) return name;
  }
  for (const auto& [n, h] : replayed) {
    bool known = false;
    for (const auto& r : recorded) known |= r.first == n;
    if (!known) return n;
  }
  return "";
}

ReplayRecorder::ReplayRecorder(const std::string& path, const ReplayHeader& h) : path_(path) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) throw std::runtime_error(path + ": cannot write the replay");
  out_ << kMagic << ' ' << h.formatVersion << '\n'
       << "build " << h.build << '\n'
       << "seed " << h.seed << '\n'
       << "scene " << h.scene << '\n'
       << "level " << h.level << '\n'
       << "screen " << h.screenWidth << ' ' << h.screenHeight << '\n'
       << "safe-area " << Exact(h.safeArea[0]) << ' ' << Exact(h.safeArea[1]) << ' ' << Exact(h.safeArea[2]) << ' '
       << Exact(h.safeArea[3]) << '\n'
       << "prefs " << h.prefs << '\n';
  out_.flush();
  screenWidth_ = h.screenWidth;
  screenHeight_ = h.screenHeight;
}

void ReplayRecorder::Attach(Engine& engine, int screenWidth, int screenHeight) {
  screenWidth_ = screenWidth;
  screenHeight_ = screenHeight;
  // The observer holds this recorder's address, so the recorder must neither move nor be destroyed
  // before Finish removes it.
  engine.SetInputObserver([this](const InputEvent& e) { pending_.push_back(e); });
}

void ReplayRecorder::EndFrame(Engine& engine, int screenWidth, int screenHeight) {
  // The size the frame ran with, when it is new, goes before the frame's line.
  if (screenWidth != screenWidth_ || screenHeight != screenHeight_) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    out_ << "screen " << screenWidth << ' ' << screenHeight << '\n';
  }
  // Events stand before the line of the frame they belong to: Parse drops those that no frame line
  // follows.
  for (const InputEvent& e : pending_) out_ << FormatEvent(e) << '\n';
  pending_.clear();
  ++frames_;
  out_ << "frame " << frames_ << ' ' << Exact(engine.lastFrameDelta());
  // A window's background load builds what its measured budget allowed; the
  // replay builds as much in the same frame.
  if (engine.lastLoadPieces() > 0) out_ << " load " << engine.lastLoadPieces();
  out_ << '\n';
  // Must come after the frame line, since Parse refuses a hash for a frame it has not read yet.
  if (frames_ % kHashEvery == 0) WriteHashes(engine);
  // Flushes when the whole second changes, not on each frame: going from 3.98 to 4.01 flushes,
  // from 4.01 to 4.50 does not.
  const double second = std::floor(engine.time().realTime);
  if (second != flushedSecond_) {
    flushedSecond_ = second;
    out_.flush();
  }
}

void ReplayRecorder::Finish(Engine& engine) {
  engine.SetInputObserver(nullptr);
  // Hashes the final state unless the last frame already was. With no frames there is none, as
  // Parse rejects "hash 0".
  if (frames_ > 0 && hashedFrame_ != frames_) WriteHashes(engine);
  out_ << "end " << frames_ << '\n';
  out_.flush();
  // Stream errors stick, so this one test after the flush also catches earlier failed writes.
  if (!out_) throw std::runtime_error(path_ + ": the replay could not be written in full");
}

void ReplayRecorder::WriteHashes(Engine& engine) {
  hashedFrame_ = frames_;
  out_ << "hash " << frames_;
  for (const auto& [name, hash] : HashState(engine)) out_ << ' ' << name << '=' << Hex(hash);
  out_ << '\n';
}

Replay Replay::Load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error(path + ": cannot read the replay");
  std::ostringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path);
}

Replay Replay::Parse(const std::string& text, const std::string& fileName) {
  Replay r;
  // A last line without its newline was being written when the run stopped.
  std::vector<std::string> lines;
  // Only text ended by a newline becomes a line; a remainder is dropped without an error.
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  // Event lines go to the input-script reader at their own line numbers.
  std::string events;
  size_t eventsUpToLastFrame = 0;
  bool ended = false;
  // Carried over from frame to frame, so a screen size holds until the next screen line; delta and
  // loadPieces are set anew by each frame line.
  Frame next;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    auto fail = [&](const std::string& what) {
      throw std::runtime_error(fileName + ":" + std::to_string(i + 1) + ": " + what);
    };
    std::istringstream ls(line);
    std::string word;
    ls >> word;
    if (i == 0) {
      int version = 0;
      if (word != kMagic || !(ls >> version)) fail("expected '" + std::string(kMagic) + " <version>': not a replay");
      if (version != ReplayHeader::kFormatVersion)
        throw ReplayVersionError(fileName + ": a replay of format version " + std::to_string(version) +
                                 "; this build plays version " + std::to_string(ReplayHeader::kFormatVersion));
      r.header.formatVersion = version;
      events += '\n';
      continue;
    }
    if (ended) fail("nothing may follow the end line");
    // An event line starts with its time, hence a digit or a point; the other lines start with a
    // word.
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.')) {
      events += line;
      events += '\n';
      continue;
    }
    events += '\n';
    if (word == "frame") {
      uint64_t n = 0;
      // Frames must count up from 1 without gaps. Writing the test as !(delta >= 0) also refuses
      // NaN.
      if (!(ls >> n >> next.delta) || n != r.frames.size() + 1 || !(next.delta >= 0) || !std::isfinite(next.delta))
        fail("expected 'frame " + std::to_string(r.frames.size() + 1) + " <seconds>'");
      next.loadPieces = -1;
      if (std::string load; ls >> load) {
        int pieces = 0;
        if (load != "load" || !(ls >> pieces) || pieces < 1 || !(ls >> std::ws).eof())
          fail("expected 'frame " + std::to_string(n) + " <seconds>' or '... load <pieces>', pieces >= 1");
        next.loadPieces = pieces;
      }
      if (next.screenWidth == 0) {
        next.screenWidth = r.header.screenWidth;
        next.screenHeight = r.header.screenHeight;
      }
      r.frames.push_back(next);
      eventsUpToLastFrame = events.size();
    } else if (word == "screen") {
      int w = 0, h = 0;
      if (!(ls >> w >> h) || w <= 0 || h <= 0) fail("expected 'screen <width> <height>' in pixels");
      // Only the first size goes into the header. After "screen 1280 720", a "screen 1920 1080"
      // still ahead of frame 1 leaves the header alone and gives that frame 1920 by 1080.
      if (r.frames.empty() && r.header.screenWidth == 0) {
        r.header.screenWidth = w;
        r.header.screenHeight = h;
      }
      next.screenWidth = w;
      next.screenHeight = h;
    } else if (word == "hash") {
      uint64_t n = 0;
      if (!(ls >> n) || n == 0 || n > r.frames.size()) fail("expected 'hash <frame>' of a frame already read");
      StateHashes hashes;
      for (std::string pair; ls >> pair;) {
        const size_t eq = pair.find('=');
        // An empty value has to be caught here, because strtoull would turn it into 0 and stop at
        // the terminator as if all were well.
        if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size()) fail("expected <name>=<hex>, got '" + pair + "'");
        char* endp = nullptr;
        const std::string hex = pair.substr(eq + 1);
        const uint64_t h = std::strtoull(hex.c_str(), &endp, 16);
        if (*endp != '\0') fail("expected <name>=<hex>, got '" + pair + "'");
        hashes.emplace_back(pair.substr(0, eq), h);
      }
      r.hashes.emplace_back(n, std::move(hashes));
    } else if (word == "end") {
      uint64_t n = 0;
      if (!(ls >> n) || n != r.frames.size()) fail("expected 'end " + std::to_string(r.frames.size()) + "'");
      ended = true;
    } else if (word == "build" && r.frames.empty()) {
      // Header words count only before the first frame; later they end in the error for unknown
      // words. A missing build name is accepted.
      ls >> r.header.build;
    } else if (word == "seed" && r.frames.empty()) {
      if (!(ls >> r.header.seed)) fail("expected 'seed <n>'");
    } else if (word == "scene" && r.frames.empty()) {
      if (!(ls >> r.header.scene)) fail("expected 'scene <name>'");
    } else if (word == "level" && r.frames.empty()) {
      if (!(ls >> r.header.level) || r.header.level < 1) fail("expected 'level <n>', n from 1");
    } else if (word == "safe-area" && r.frames.empty()) {
      for (float& v : r.header.safeArea)
        if (!(ls >> v) || !(v >= 0)) fail("expected 'safe-area <left> <bottom> <right> <top>' in pixels");
    } else if (word == "prefs" && r.frames.empty()) {
      // Takes the whole rest of the line, so the prefs may contain spaces.
      std::getline(ls >> std::ws, r.header.prefs);
    } else if (!word.empty()) {
      fail("expected an input event, 'frame', 'hash', 'screen' or 'end', got '" + word + "'");
    }
  }
  if (lines.empty()) throw std::runtime_error(fileName + ": empty, not a replay");
  // Events after the last whole frame belong to one that never finished.
  events.resize(eventsUpToLastFrame);
  r.input = InputScript::Parse(events, fileName);
  // Without an end line the replay is still returned, playable up to its last whole frame, with
  // complete false.
  r.complete = ended;
  return r;
}

}  // namespace engine
