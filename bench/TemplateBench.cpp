// Making an entity from a template at run time, as an AI plane comes into play
// or the player's plane respawns: time and heap allocations per Instantiate of
// a template shaped like an AI plane (a flying root with its sound, a model
// volume that ignores its launcher, four parts on their own layer, wing trails,
// smoke, a look-ahead volume and a propeller), placed and made live.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/Allocations.h"
#include "bench/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"

namespace {

constexpr const char* kAIPlaneLike = R"({
  "tag": "AIPlane",
  "components": [
    { "type": "FlightModel", "forwardSpeed": 18, "turnSpeed": 1.2, "tiltSpeed": 110, "tiltReturnSpeed": 80,
      "tiltMax": 50, "spinOnBoost": false, "decreasedLeveling": true },
    { "type": "AudioSource", "clip": "sound:planePropeller", "volume": 0.6, "pitch": 1.1, "loop": true },
    { "type": "Rigidbody", "isKinematic": true, "useGravity": false }
  ],
  "children": [
    { "id": "model", "name": "Model", "tag": "AIPlane",
      "components": [
        { "type": "MeshRenderer", "mesh": "mesh:plane_03_gannet", "color": "#C04020" },
        { "type": "BoxCollider", "size": [3, 1, 4], "isTrigger": true },
        { "type": "IgnoreCollision", "ignoreList": ["#launcher/CapsuleCollider"] }
      ],
      "children": [
        { "name": "Part L", "layer": "AI Plane Part", "position": [-1.5, 0, 0], "components": [
          { "type": "MeshRenderer", "mesh": "mesh:debris_piece" }, { "type": "BoxCollider", "size": [1.5, 0.2, 1] } ] },
        { "name": "Part R", "layer": "AI Plane Part", "position": [1.5, 0, 0], "components": [
          { "type": "MeshRenderer", "mesh": "mesh:debris_piece" }, { "type": "BoxCollider", "size": [1.5, 0.2, 1] } ] },
        { "name": "Part Tail", "layer": "AI Plane Part", "position": [0, 0.3, 1.8], "components": [
          { "type": "MeshRenderer", "mesh": "mesh:debris_piece" }, { "type": "BoxCollider", "size": [1, 0.8, 0.6] } ] },
        { "name": "Part Nose", "layer": "AI Plane Part", "position": [0, 0, -1.8], "components": [
          { "type": "MeshRenderer", "mesh": "mesh:debris_piece" }, { "type": "BoxCollider", "size": [0.6, 0.6, 0.8] } ] }
      ]
    },
    { "id": "launcher", "name": "Launcher", "position": [0, -0.4, 0], "components": [
      { "type": "CapsuleCollider", "radius": 0.2, "height": 1.2, "direction": 2, "isTrigger": true } ] },
    { "id": "trailL", "name": "Trail L", "position": [-2.8, 0, 0.3], "components": [
      { "type": "TrailRenderer", "time": 0.6, "startWidth": 0.15, "endWidth": 0, "startColor": [1, 1, 1, 0.6],
        "endColor": [1, 1, 1, 0], "maxPoints": 64 },
      { "type": "TrailOrder", "layerName": "Default", "sortingOrder": 2 } ] },
    { "id": "trailR", "name": "Trail R", "position": [2.8, 0, 0.3], "components": [
      { "type": "TrailRenderer", "time": 0.6, "startWidth": 0.15, "endWidth": 0, "startColor": [1, 1, 1, 0.6],
        "endColor": [1, 1, 1, 0], "maxPoints": 64 },
      { "type": "TrailOrder", "layerName": "Default", "sortingOrder": 2 } ] },
    { "name": "Smoke", "position": [0, 0.2, 1.5], "components": [
      { "type": "ParticleEmitter", "maxParticles": 48, "looping": true, "playOnAwake": false, "emissionRate": 20,
        "startLifetime": 1.2, "startSpeed": 1, "startSize": 0.4, "endSize": 1.6, "startColor": [0.3, 0.3, 0.3, 0.8],
        "endColor": [0.3, 0.3, 0.3, 0] } ] },
    { "name": "Predict", "tag": "CollisionPredict", "position": [0, 0, -12], "components": [
      { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
      { "type": "SphereCollider", "radius": 4, "isTrigger": true } ] },
    { "name": "Propeller", "position": [0, 0, -2.1], "components": [
      { "type": "Rotate", "speedZ": 900 }, { "type": "MeshRenderer", "mesh": "mesh:cube", "color": "#202020" } ] }
  ]
})";

std::unique_ptr<engine::Engine> MakeEngine() {
  auto e = bench::MakeGameEngine(
      R"({ "layers": ["AI Plane Part"], "entities": [ { "name": "Camera", "tag": "MainCamera" } ] })");
  e->assets().Put("template", "ai_plane_like",
                  engine::SceneLoader::ParseTemplate(*e, "ai_plane_like", kAIPlaneLike, "ai_plane_like.json"));
  e->RunFrames(2);
  return e;
}

// One plane made per iteration; the planes are destroyed outside the timing,
// a batch at a time, so the figure is the making alone. Argument 1 makes the
// copy only (Template::Build), without the creation hooks that make it live:
// what is left of an Instantiate once its components have set themselves up.
void BM_InstantiateAIPlaneLikeTemplate(benchmark::State& state) {
  const bool copyOnly = state.range(0) == 1;
  auto e = MakeEngine();
  auto t = e->assets().Get<engine::Template>("ai_plane_like");
  constexpr size_t kBatch = 64;
  std::vector<engine::Entity*> made;
  made.reserve(kBatch);
  uint64_t allocations = 0, count = 0;
  glm::vec3 at(0, 20, 0);
  for (auto _ : state) {
    const uint64_t before = bench::AllocationCount();
    made.push_back(copyOnly ? t->Build(*e, e->layers()) : e->Instantiate(*t, at));
    allocations += bench::AllocationCount() - before;
    ++count;
    at.x += 10;
    if (made.size() == kBatch) {
      state.PauseTiming();
      for (engine::Entity* p : made) e->DestroyImmediate(p);
      made.clear();
      e->Frame();
      state.ResumeTiming();
    }
  }
  for (engine::Entity* p : made) e->DestroyImmediate(p);
  state.counters["allocs/instantiate"] = static_cast<double>(allocations) / static_cast<double>(count ? count : 1);
}

}  // namespace

BENCHMARK(BM_InstantiateAIPlaneLikeTemplate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
