/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once from left to right, checking numbers, scene names and insets as it reads them,
 * and tests the flags against each other only after the last one. The first thing wrong ends it
 * with std::invalid_argument, whose message main prints above Usage before returning 2. Paths are
 * only stored here.
 */
#include "app/Options.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Screen.h"

namespace app {

const char* Usage() {
  return "usage: wingover [options]\n"
         "  --headless            run without a window or sound (null renderer and audio)\n"
         "  --seed N              seed of the random numbers (default 1)\n"
         "  --seconds S           stop after S seconds of real time\n"
         "  --frames N            stop after N frames\n"
         "  --input-script FILE   play timed input from FILE instead of the devices\n"
         "  --trace FILE          write one JSON line per frame to FILE\n"
         "  --prefs PATH          preference store to use (default under the user's data folder)\n"
         "  --screenshot FILE     save the last frame as a PNG\n"
         "  --scene NAME          scene to start in (default: the start-up, init)\n"
         "  --safe-area L,B,R,T   simulate a screen notch, insets in pixels\n"
         "  --record FILE         write a replay of the run (its input, frame times and state checks) to FILE\n"
         "  --replay FILE         play a replay back headless and check that every state matches;\n"
         "                        prints 'replay verified: N frames', or exits 3 at the first difference\n"
         "  --window              show a replay in a window instead\n"
         "  --render-scale S      draw the 3D picture at S (0.5 to 1) of the window's pixels, scaled up\n"
         "  --level N             start every new game at level N (1 to 6)\n"
         "  --help                show this text\n";
}

// A flag given twice keeps its last value: --seed 3 --seed 5 leaves 5.
Options ParseOptions(int argc, char** argv) {
  Options o;
  bool seedGiven = false;
  bool levelGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      // An empty value would quietly mean the default.
      if (!*argv[i + 1]) throw std::invalid_argument(a + " needs a value, got an empty one");
      // Moves the loop's own index, so the value is not read again as an option. The next argument
      // is taken whatever it looks like: --trace --headless names a trace file "--headless".
      return argv[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still ends in an error.
      o.help = true;
    } else if (a == "--seed") {
      // The default seed is 1, so --seed 1 would look the same as no --seed; the replay check
      // below needs to know.
      seedGiven = true;
      // Read outside the try, or the catch would replace the message about a missing value.
      std::string v = value();
      try {
        size_t used = 0;
        o.seed = std::stoull(v, &used);
        // stoull stops at the first character it can't use: "12x" sets used to 2 of 3 and is
        // refused. It also takes a minus sign and wraps, turning "-1" into the largest 64-bit
        // value, hence the test of the first character.
        if (used != v.size() || v[0] == '-') throw std::invalid_argument(v);
      } catch (...) {
        // Catches the throw above as well as stoull's own for no digits or overflow, so each gives
        // the same message.
        throw std::invalid_argument("--seed needs a whole number >= 0, got '" + v + "'");
      }
    } else if (a == "--seconds") {
      std::string v = value();
      try {
        size_t used = 0;
        double s = std::stod(v, &used);
        // stod also reads "nan" and "inf": !(s > 0) refuses the first, where s <= 0 would let it
        // by, and isfinite the second.
        if (used != v.size() || !(s > 0) || !std::isfinite(s)) throw std::invalid_argument(v);
        o.seconds = s;
      } catch (...) {
        throw std::invalid_argument("--seconds needs a number > 0, got '" + v + "'");
      }
    } else if (a == "--frames") {
      std::string v = value();
      try {
        size_t used = 0;
        long long n = std::stoll(v, &used);
        // "1e3" is refused here, as stoll uses only the "1"; --seconds takes it as 1000.
        if (used != v.size() || n <= 0) throw std::invalid_argument(v);
        o.frames = n;
      } catch (...) {
        throw std::invalid_argument("--frames needs a whole number > 0, got '" + v + "'");
      }
    } else if (a == "--input-script") {
      o.inputScript = value();
    } else if (a == "--trace") {
      o.trace = value();
    } else if (a == "--prefs") {
      o.prefs = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--scene") {
      o.scene = value();
      if (!engine::SceneLoader::IsSceneName(o.scene))
        throw std::invalid_argument("--scene needs the name of a file in assets/scenes (without .json), got " +
                                    engine::Excerpt(o.scene));
    } else if (a == "--safe-area") {
      o.safeArea = value();
      // Called for its check alone; the text itself is kept and handed on.
      engine::ParseScreenInsets(o.safeArea);  // throws the message for the user
    } else if (a == "--record") {
      o.record = value();
    } else if (a == "--replay") {
      o.replay = value();
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--render-scale") {
      std::string v = value();
      try {
        size_t used = 0;
        double s = std::stod(v, &used);
        // Both ends are allowed, and the negated range refuses NaN too. The 0 that stands for the
        // platform's default can't be given by hand.
        if (used != v.size() || !(s >= 0.5 && s <= 1)) throw std::invalid_argument(v);
        o.renderScale = static_cast<float>(s);
      } catch (...) {
        throw std::invalid_argument("--render-scale needs a number from 0.5 to 1, got '" + v + "'");
      }
    } else if (a == "--level") {
      std::string v = value();
      try {
        size_t used = 0;
        const int n = std::stoi(v, &used);
        if (used != v.size() || n < 1 || n > Options::kMaxLevel) throw std::invalid_argument(v);
        o.level = n;
      } catch (...) {
        // The 6 is written out here and in Usage, so both texts must change along with kMaxLevel.
        throw std::invalid_argument("--level needs a whole number from 1 to 6, got " + engine::Excerpt(v));
      }
      levelGiven = true;
    } else {
      throw std::invalid_argument("unknown option " + engine::Excerpt(a));
    }
  }
  // Tested after the loop, so the order of the flags makes no difference.
  if (o.seconds && o.frames) throw std::invalid_argument("give --seconds or --frames, not both");
  if (o.window && o.replay.empty()) throw std::invalid_argument("--window goes with --replay");
  if (!o.replay.empty()) {
    // The recording fixes everything the run depends on.
    if (!o.record.empty() || !o.inputScript.empty() || o.headless || o.seconds || o.frames || !o.scene.empty() ||
        !o.safeArea.empty() || seedGiven || levelGiven)
      throw std::invalid_argument(
          "--replay takes its seed, scene, screen, input and length from the recording; give only --window, "
          "--trace or --prefs with it");
  }
  return o;
}

}  // namespace app
