// The game's shipped sound recipes: every clip a scene can name exists, renders
// cleanly and measures like what it is called.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/synth/Measure.h"
#include "tools/synth/Recipe.h"
#include "tools/synth/Synth.h"
#include "tools/synth/Wav.h"

namespace {

enum class Kind {
  burst,  // gunfire, impacts, clicks, blips: percussive, over in a moment
  boom,   // explosions and crashes: noise with most energy low down, ringing on
  tone,   // chimes, fanfares, cues: pitched, not noise
  loop,   // engines, ambience, the alert: repeat without a seam
};

struct Clip {
  const char* name;
  Kind kind;
  double minSeconds, maxSeconds;  // what the sound is meant to last
};

// Effects by their sound identifier, the nine engine clips, both ambience tracks
// and the missile alert.
const Clip kClips[] = {
    {"collectableItem", Kind::tone, 0.2, 1.0},
    {"parachute", Kind::tone, 0.3, 1.5},
    {"crash", Kind::boom, 1.0, 3.0},
    {"partImpact", Kind::burst, 0.1, 0.6},
    {"partImpactWater", Kind::burst, 0.2, 1.0},
    {"reactiveObjBreak", Kind::boom, 0.5, 2.5},
    {"bulletFire", Kind::burst, 0.05, 0.4},
    {"bulletFireTank", Kind::burst, 0.1, 0.6},
    {"bulletFireOpponent", Kind::burst, 0.05, 0.4},
    {"bulletAirExplo", Kind::burst, 0.1, 0.8},
    {"missileFire", Kind::burst, 0.3, 1.5},
    {"missileImpact", Kind::boom, 0.8, 3.0},
    {"hit", Kind::burst, 0.05, 0.4},
    {"gameBegin", Kind::tone, 0.5, 2.5},
    {"indicator", Kind::tone, 0.05, 0.5},
    {"indicatorBoss", Kind::tone, 0.1, 1.0},
    {"indicatorDown", Kind::burst, 0.05, 0.5},
    {"indicatorAlert", Kind::tone, 0.1, 1.0},
    {"levelUp", Kind::tone, 0.8, 3.0},
    {"screenshot", Kind::burst, 0.1, 0.6},
    {"planeSelect", Kind::tone, 0.05, 0.5},
    {"planePurchase", Kind::tone, 0.4, 2.0},
    {"guiClick", Kind::burst, 0.02, 0.15},
    {"guiPop", Kind::burst, 0.05, 0.4},
    {"guiSwoosh", Kind::burst, 0.15, 0.8},
    {"planePropeller", Kind::loop, 1.0, 4.0},
    {"planePropellerHigherPitch", Kind::loop, 1.0, 4.0},
    {"planePropellerLowerPitch", Kind::loop, 1.0, 4.0},
    {"planeJet", Kind::loop, 1.0, 4.0},
    {"planeJetLowerPitch", Kind::loop, 1.0, 4.0},
    {"planeJetSpace", Kind::loop, 1.0, 4.0},
    {"planeWind", Kind::loop, 1.0, 6.0},
    {"planeUfo", Kind::loop, 1.0, 4.0},
    {"planeHelicopter", Kind::loop, 1.0, 4.0},
    {"ambienceMenu", Kind::loop, 6.0, 30.0},
    {"ambienceGame", Kind::loop, 6.0, 30.0},
    {"missileAlert", Kind::loop, 0.1, 0.6},
};

std::string RecipePath(const std::string& name) { return std::string(WINGOVER_SOUND_RECIPES_DIR) + "/" + name + ".json"; }

TEST(SoundsTest, EveryClipRendersCleanlyAndMeasuresLikeItsName) {
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.name);
    const synth::Recipe recipe = synth::LoadRecipe(RecipePath(clip.name));
    const std::vector<int16_t> pcm = synth::ToPcm16(synth::Render(recipe));
    const synth::Measurement m = synth::Measure(pcm, recipe.sampleRate);

    EXPECT_EQ(recipe.loop, clip.kind == Kind::loop);
    EXPECT_NEAR(m.duration, recipe.duration, 1.0 / recipe.sampleRate);
    EXPECT_GE(m.duration, clip.minSeconds);
    EXPECT_LE(m.duration, clip.maxSeconds);
    EXPECT_LT(m.peakDb, -0.3);
    EXPECT_GT(m.peakDb, -12.0);  // audible next to the others at volume 1
    EXPECT_EQ(m.clipped, 0);
    EXPECT_LT(std::abs(m.dcOffset), 0.002);

    switch (clip.kind) {
      case Kind::loop:
        EXPECT_LE(m.JoinRatio(), 1.0);
        EXPECT_GT(m.rmsDb, -30.0);  // a loop carries sound all through
        break;
      case Kind::burst:
        EXPECT_LT(m.peakTime, 0.1);  // hits at once
        EXPECT_LT(m.ringTime, 0.8 * m.duration + 0.05);
        EXPECT_LT(m.tailDb, -60.0);
        break;
      case Kind::boom:
        EXPECT_LT(m.peakTime, 0.15);
        EXPECT_LT(m.tonality, 0.4);   // noise, not a tone
        EXPECT_GT(m.lowShare, 0.4);   // most of the energy in the low rumble
        EXPECT_GT(m.ringTime, 0.4);
        EXPECT_LT(m.tailDb, -60.0);
        break;
      case Kind::tone:
        EXPECT_GT(m.tonality, 0.6);  // pitched
        EXPECT_LT(m.tailDb, -60.0);
        break;
    }
  }
}

TEST(SoundsTest, EveryRecipeIsAKnownClip) {
  // A recipe nobody names is a typo of a name the game uses.
  for (const auto& entry : std::filesystem::directory_iterator(WINGOVER_SOUND_RECIPES_DIR)) {
    const std::string name = entry.path().stem().string();
    bool known = false;
    for (const Clip& clip : kClips) known = known || name == clip.name;
    EXPECT_TRUE(known) << entry.path();
  }
}

TEST(SoundsTest, BuiltClipsAreTheRecipesRenderedAgainByteForByte) {
  for (const Clip& clip : kClips) {
    SCOPED_TRACE(clip.name);
    const std::string built = std::string(WINGOVER_GENERATED_ASSETS_DIR) + "/sounds/" + clip.name + ".wav";
    const synth::Recipe recipe = synth::LoadRecipe(RecipePath(clip.name));
    synth::Wav wav;
    wav.sampleRate = recipe.sampleRate;
    wav.samples = synth::ToPcm16(synth::Render(recipe));
    EXPECT_EQ(testsupport::ReadFile(built), synth::EncodeWav(wav));
  }
}

// Runs wingover_synth with the arguments (no shell); returns its exit status and
// what it printed.
int RunSynth(const std::vector<std::string>& args, std::string& output) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<std::string> copy = args;
    std::string bin = WINGOVER_SYNTH_BINARY;
    std::vector<char*> argv{bin.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buffer[256];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundsTest, ToolRefusesAMalformedRecipeAndWritesNothing) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("broken.json"), R"({"duration": 0.5, "layers": [{"wave": "saw", "filter": {"q": "high"}}]})");
  const std::string out = dir.File("broken.wav");
  std::string output;
  EXPECT_EQ(RunSynth({dir.File("broken.json"), out}, output), 1);
  EXPECT_NE(output.find("broken.json: /layers/0/filter/q: expected a number"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
