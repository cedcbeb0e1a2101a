/*
 * Tests the grid of tiles that is moved along under the player. A cycle shifts the borders by one
 * tile and carries the trailing row of tiles to the front. WorldGrid loads a 3 x 3 scene and
 * either moves a locator onto a border, so that physics starts the cycle, or calls CycleWorld
 * itself. WorldInCode builds small worlds by hand, switching the root on last. The final test
 * changes one part of a valid scene at a time and reads the load error.
 */
#include "game/world/WorldTileManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/world/WorldCycle.h"
#include "game/world/WorldFixedObject.h"
#include "game/world/WorldTile.h"
#include "tests/game/world/WorldFixture.h"

namespace worldtest {
namespace {

using game::DataTypes;
using game::WorldTile;
using game::WorldTileManager;

// world_grid: 3 x 3 tiles of 40 at x, z in {-40, 0, 40}, borders at +-32, the
// player's locator (r 0.25) and a camera locator (20 x 20) at the origin.
class WorldGrid : public WorldTest {
 protected:
  void SetUp() override {
    Start("world_grid");
    world = engine->FindComponent<WorldTileManager>();
    ASSERT_NE(world, nullptr);
    Frames(1);  // the tiles register before the first frame
  }
  // Keyed by entity name, so a tile can be followed across a cycle; this needs distinct names,
  // since two tiles sharing one would merge into a single entry.
  std::map<std::string, glm::vec3> TilePlaces() const {
    std::map<std::string, glm::vec3> out;
    for (int i = 0; i < world->tilesCount; ++i) {
      const WorldTile* t = world->tiles[static_cast<size_t>(i)].Get();
      out[t->entity().name] = t->transform().position();
    }
    return out;
  }
  std::map<std::string, glm::vec3> BorderPlaces() const {
    std::map<std::string, glm::vec3> out;
    for (auto& b : world->borders) out[b->name] = b->transform().position();
    return out;
  }
  // Every tile on its own cell, on whole multiples of the tile size, the
  // cells a full columns x rows block.
  void ExpectWholeGrid() const {
    // Nine distinct cells spanning two steps on both axes can only be a full 3 x 3 block. A tile
    // at x 80 is cell 2; one at 81 gives 2.025 and fails the exact comparison, and two tiles on
    // one cell leave eight entries.
    std::set<std::pair<int, int>> cells;
    for (const auto& [name, p] : TilePlaces()) {
      const float cx = p.x / world->tileSize, cz = p.z / world->tileSize;
      EXPECT_EQ(cx, std::floor(cx)) << name << " x " << p.x;
      EXPECT_EQ(cz, std::floor(cz)) << name << " z " << p.z;
      cells.emplace(static_cast<int>(cx), static_cast<int>(cz));
    }
    ASSERT_EQ(cells.size(), 9u);
    int loX = 1 << 20, hiX = -(1 << 20), loZ = 1 << 20, hiZ = -(1 << 20);
    for (auto [x, z] : cells) {
      loX = std::min(loX, x), hiX = std::max(hiX, x), loZ = std::min(loZ, z), hiZ = std::max(hiZ, z);
    }
    EXPECT_EQ(hiX - loX, 2);
    EXPECT_EQ(hiZ - loZ, 2);
  }
  engine::Entity& PlayerLocator() const { return *Named("Player Locator"); }
  engine::Entity& CameraLocator() const { return *Named("Camera Locator"); }

  WorldTileManager* world = nullptr;
};

TEST_F(WorldGrid, ThePlayerCrossingABorderMovesTheFrameAndExactlyTheTrailingRowAcross) {
  struct Case {
    glm::vec3 to;        // where the player's locator goes: onto one border
    glm::vec3 frame;     // how far the borders move
    char axis;           // the tiles that move are those whose ...
    float trailing;      // ... coordinate on this axis is this before the move
    glm::vec3 carried;   // and they move this far
  };
  // At 31.9 the locator of radius 0.25 reaches 32.15, over the border at 32. The frame moves one
  // tile, 40, while the trailing row moves three, 120: from -40 it lands at 80, just beyond the
  // old front row at 40.
  const Case cases[] = {
      {{0, 0, 31.9f}, {0, 0, 40}, 'z', -40, {0, 0, 120}},
      {{0, 0, -31.9f}, {0, 0, -40}, 'z', 40, {0, 0, -120}},
      {{-31.9f, 0, 0}, {-40, 0, 0}, 'x', 40, {-120, 0, 0}},
      {{31.9f, 0, 0}, {40, 0, 0}, 'x', -40, {120, 0, 0}},
  };
  for (const Case& c : cases) {
    // Start builds a new engine, so each case begins from the untouched grid; `world` is found
    // again, and entity pointers from the previous round are dead.
    SetUp();
    Frames(5);
    const auto tiles = TilePlaces();
    const auto borders = BorderPlaces();
    // Nothing may have cycled while the locator rested at the origin, or the places just recorded
    // would not be the starting ones.
    ASSERT_EQ(world->shifts(), 0);
    PlayerLocator().transform().SetPosition(c.to);
    Frames(3);
    EXPECT_EQ(world->shifts(), 1) << c.to.x << "," << c.to.z;
    for (const auto& [name, was] : BorderPlaces()) EXPECT_EQ(was, borders.at(name) + c.frame) << name;
    int carried = 0;
    for (const auto& [name, now] : TilePlaces()) {
      const glm::vec3 was = tiles.at(name);
      const bool trailing = (c.axis == 'z' ? was.z : was.x) == c.trailing;
      EXPECT_EQ(now, trailing ? was + c.carried : was) << name;
      carried += trailing;
    }
    EXPECT_EQ(carried, 3);
    // The trailing border, one tile nearer now, misses the player: nothing more happens.
    Frames(10);
    // The trailing border went from 32 behind the origin to 8 in front of it, which leaves it 23.9
    // short of the locator.
    EXPECT_EQ(world->shifts(), 1);
    ExpectWholeGrid();
  }
}

TEST_F(WorldGrid, TheGridStaysWholeThroughAWalkAndThroughRandomCycles) {
  // Flying a square of 160 a side: four cycles along each side.
  const glm::vec3 legs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  glm::vec3 at(0.0f);
  // A leg is 80 steps of 2, so 160 units or four tiles. Going out along z the border is met near
  // 32, 72, 112 and 152; on the way back the opposite one is met near 128, 88, 48 and 8.
  for (const glm::vec3& leg : legs)
    for (int step = 0; step < 80; ++step) {
      at += leg * 2.0f;
      PlayerLocator().transform().SetPosition(at);
      // Two frames for each step give physics a chance to see the locator there before it moves
      // on.
      Frames(2);
    }
  EXPECT_EQ(world->shifts(), 16);
  ExpectWholeGrid();
  ExpectVec(BorderPlaces().at("Border Top"), {0, 0, 32});  // back where it began

  // From here the cycles are called directly and no frames run, so the locator plays no part; the
  // borders' present places are the new base.
  std::map<std::string, glm::vec3> borders = BorderPlaces();
  glm::vec3 frame(0.0f);
  // Indexed by the same number that is cast to Direction, so these entries must stand in the
  // enum's numeric order.
  const glm::vec3 step[] = {{0, 0, 40}, {0, 0, -40}, {-40, 0, 0}, {40, 0, 0}};
  for (int i = 0; i < 400; ++i) {
    const int d = engine->random().Range(0, 4);
    world->CycleWorld(static_cast<DataTypes::Direction>(d));
    frame += step[d];
    if (i % 50 == 0) ExpectWholeGrid();
  }
  ExpectWholeGrid();
  for (const auto& [name, p] : BorderPlaces()) EXPECT_EQ(p, borders.at(name) + frame) << name;
  // The tiles' block stays centred on the frame.
  glm::vec3 mean(0.0f);
  for (const auto& [name, p] : TilePlaces()) mean += p / 9.0f;
  // The top border lies 32 ahead of the frame's centre, hence the subtraction. The height is taken
  // from the mean itself, so just x and z are really compared.
  ExpectVec(mean, BorderPlaces().at("Border Top") - glm::vec3(0, 0, 32) + glm::vec3(0, mean.y, 0));
  // A side that is no side moves nothing.
  const auto before = TilePlaces();
  world->CycleWorld(static_cast<DataTypes::Direction>(7));
  EXPECT_EQ(TilePlaces(), before);
}

TEST_F(WorldGrid, TilesTurnOnlyAsTheirDesignAllowsAndFixedObjectsKeepTheirHeading) {
  std::set<int> seen[3];
  for (int round = 0; round < 60; ++round) {
    world->RotateAllTiles();
    for (int i = 0; i < 3; ++i) {
      WorldTile* t = world->tiles[static_cast<size_t>(i)].Get();
      // Rounding absorbs float error in the angle, and the remainder folds a full turn onto zero:
      // 359.9999 rounds to 360 and counts as 0.
      seen[i].insert(static_cast<int>(std::lround(t->transform().eulerAngles().y)) % 360);
    }
  }
  EXPECT_EQ(seen[0], (std::set<int>{0, 90, 180, 270}));
  // The heading marker of every tile points where it pointed at load.
  for (int i = 0; i < world->tilesCount; ++i) {
    const engine::Entity* marker = world->tiles[static_cast<size_t>(i)]->entity().FindChild("Heading");
    // The marker hangs below a tile that has been turned many times, so an unrotated world heading
    // means the tile's turn was undone for it.
    testsupport::ExpectRotation(marker->transform().rotation(), glm::quat(1, 0, 0, 0));
  }
}

TEST_F(WorldGrid, TheCameraVolumeShowsTilesAtOnceAtFirstThenAfterAShortDelayAndHidesThemAfterIt) {
  auto tile = [&](const char* name) { return Named(name)->GetComponent<WorldTile>(); };
  // The first physics step, inside the first quarter second: the tile under
  // the camera shows in that very frame, the others stay hidden.
  Frames(1);
  EXPECT_TRUE(tile("Tile 0 0")->tileModelVisible);
  EXPECT_TRUE(tile("Tile 0 0")->tileModel->activeSelf());
  EXPECT_FALSE(tile("Tile 40 0")->tileModelVisible);
  EXPECT_FALSE(tile("Tile 40 0")->tileModel->activeSelf());

  // Gets past the first quarter second, so that the move below meets the delayed show and not the
  // immediate one.
  Seconds(0.5);
  CameraLocator().transform().SetPosition({40, 0, 0});
  // -1 stands for not seen yet; if the change never comes, it stays -1 and fails the lower bound
  // below.
  int showFrame = -1, hideFrame = -1;
  for (int f = 0; f < 12; ++f) {
    Frames(1);
    if (showFrame < 0 && tile("Tile 40 0")->tileModelVisible) showFrame = f;
    if (hideFrame < 0 && !tile("Tile 0 0")->tileModelVisible) hideFrame = f;
  }
  // The contact comes with the first step (frame 0 or 1); the delay is 0..0.1 s.
  EXPECT_GE(showFrame, 1);
  // Contact by frame 1 plus at most 0.1 s, six frames, makes 7; the bound leaves one frame to
  // spare.
  EXPECT_LE(showFrame, 8);
  EXPECT_GE(hideFrame, 1);
  EXPECT_LE(hideFrame, 8);

  // Out and back in before the hide comes: it is cancelled and the tile stays.
  WorldTile* t = tile("Tile 40 0");
  t->HideRandomlyDelayed();
  t->ShowRandomlyDelayed();
  // Twelve frames are 0.2 s, twice the longest delay, so a hide still pending would have struck
  // within the loop.
  for (int f = 0; f < 12; ++f) {
    Frames(1);
    EXPECT_TRUE(t->tileModelVisible) << f;
  }
  // A show at once also cancels a pending hide.
  t->HideRandomlyDelayed();
  t->Show();
  Seconds(0.2);
  EXPECT_TRUE(t->tileModelVisible);
}

TEST_F(WorldGrid, BirthPlacesAreTileCentresAtTheFlightLevel) {
  // Halfway between the tiles at x 0 and x 40: the earlier registered wins.
  ExpectVec(world->GetClosestAIPlaceBirthPlace({20, 0, 0}), {0, 30, 0});
  // `vec` keeps the picked tile's own place on the ground, while the returned point has the flight
  // level of 30 as its height.
  ExpectVec(world->vec, {0, 0, 0});
  // The point is 8 and 4 away from the tile at (40, -40), on x and z.
  ExpectVec(world->GetClosestAIPlaceBirthPlace({48, 0, -36}), {40, 30, -40});
  std::set<std::pair<int, int>> picked;
  for (int i = 0; i < 200; ++i) {
    const glm::vec3 p = world->GetRandomAIPlaneBirthPlace();
    EXPECT_EQ(p.y, 30.0f);
    picked.emplace(static_cast<int>(p.x), static_cast<int>(p.z));
  }
  // 200 draws are plenty for nine tiles, so a tile that could never be picked would show up as a
  // missing entry.
  EXPECT_EQ(picked.size(), 9u);
}

TEST_F(WorldGrid, TheTraceTellsTheTileUnderThePlayerAndTheCycles) {
  // Builds a fresh trace line at each call; `w` is a snapshot and has to be taken again after the
  // world changes.
  auto section = [&] {
    nlohmann::json j;
    engine->BuildTraceLine(&j);
    return j["world"];
  };
  nlohmann::json w = section();
  EXPECT_EQ(w["tiles"], 9);
  EXPECT_EQ(w["centreTile"], nlohmann::json({0, 0}));
  EXPECT_EQ(w["shifts"], 0);
  EXPECT_EQ(w["collapsedStructures"], 0);
  EXPECT_EQ(w["raining"], false);
  EXPECT_TRUE(w["fogColor"].get<std::string>().size() == 7 && w["fogColor"].get<std::string>()[0] == '#');
  EXPECT_TRUE(w.contains("curvature"));
  PlayerLocator().transform().SetPosition({0, 0, 31.9f});
  Frames(3);
  w = section();
  EXPECT_EQ(w["shifts"], 1);
  // The centre tile is given as cell numbers, x then z: 31.9 lies nearer the tile at 40 than the
  // one at 0, so z is cell 1.
  EXPECT_EQ(w["centreTile"], nlohmann::json({0, 1}));
  // Tiles reach 60 on x, and no frame runs before the trace is taken, so the grid cannot follow
  // and no tile lies under the player.
  PlayerLocator().transform().SetPosition({500, 0, 0});
  EXPECT_TRUE(section()["centreTile"].is_null());
}

// Worlds made in code, where no loader checks them.
class WorldInCode : public WorldTest {
 protected:
  void SetUp() override { StartText(R"({ "entities": [] })"); }
  // A world root, still switched off so that its fields are set before its hooks run.
  WorldTileManager* MakeWorld(int columns, int rows) {
    // The root stays off when this returns: add tiles and borders first, then activate it, since
    // registration reads the size and the children.
    engine::Entity* root = engine->CreateEntity("World");
    root->SetActive(false);
    auto* m = root->AddComponent<WorldTileManager>();
    m->tileSize = 10;
    m->columns = columns;
    m->rows = rows;
    return m;
  }
  // Call it while the root is still off, because `tileModel` is set after the component has been
  // added.
  WorldTile* AddTile(WorldTileManager* m, glm::vec3 at) {
    engine::Entity* t = engine->CreateEntity("Tile", &m->entity());
    t->transform().SetLocalPosition(at);
    engine::Entity* model = engine->CreateEntity("Model", t);
    auto* tile = t->AddComponent<WorldTile>();
    tile->tileModel = model;
    return tile;
  }
  engine::Entity* AddBorder(WorldTileManager* m, DataTypes::Direction side, glm::vec3 at) {
    engine::Entity* b = engine->CreateEntity("Border", &m->entity());
    b->tag = "WorldBorder";
    b->transform().SetLocalPosition(at);
    b->AddComponent<game::WorldCycle>()->thisBorderPosition = side;
    // No loader fills the manager's list here, so the border is appended by hand. It gets no
    // collider from this code; the tests call CycleWorld themselves.
    m->borders.emplace_back(b);
    return b;
  }
};

TEST_F(WorldInCode, OnlyTilesAreRegisteredUpToTheGridsSizeAndTheSurplusIsToldOnce) {
  // Must exist before the root is activated, or the message about surplus tiles could be logged
  // before anything captures it.
  testsupport::DebugCapture debug;
  WorldTileManager* m = MakeWorld(1, 2);
  AddTile(m, {0, 0, 0});
  engine->CreateEntity("Rain", &m->entity());  // no tile
  AddTile(m, {0, 0, 10});
  AddTile(m, {0, 0, 20});
  AddTile(m, {0, 0, 30});
  m->entity().SetActive(true);
  Frames(3);
  EXPECT_EQ(m->tilesCount, 2);
  // Showing and cycling run with the two surplus tiles still below the root; neither may register
  // them or repeat the message.
  m->ShowAllTiles();
  m->CycleWorld(DataTypes::Direction::Top);
  Frames(2);
  int surplus = 0;
  for (const auto& t : debug.Texts()) surplus += t.find("more tiles than columns x rows") != std::string::npos;
  EXPECT_EQ(surplus, 1);
}

TEST_F(WorldInCode, WithoutTilesAndWithFewerBordersTheFrameStillMoves) {
  WorldTileManager* m = MakeWorld(3, 3);
  engine::Entity* top = AddBorder(m, DataTypes::Direction::Top, {0, 0, 8});
  engine::Entity* right = AddBorder(m, DataTypes::Direction::Right, {8, 0, 0});
  m->entity().SetActive(true);
  Frames(2);
  m->CycleWorld(DataTypes::Direction::Top);
  m->CycleWorld(DataTypes::Direction::Left);
  // Top adds 10 on z and Left takes 10 off x: (0, 0, 8) becomes (-10, 0, 18). That no border
  // exists for the left side does not stop the move.
  ExpectVec(top->transform().position(), {-10, 0, 18});
  ExpectVec(right->transform().position(), {-2, 0, 10});
  EXPECT_EQ(m->shifts(), 2);
  // No tile to pick: the last place picked comes back.
  m->vec = {3, 4, 5};
  ExpectVec(m->GetRandomAIPlaneBirthPlace(), {3, 4, 5});
  ExpectVec(m->GetClosestAIPlaceBirthPlace({100, 0, 0}), {3, 4, 5});
}

TEST_F(WorldInCode, AFixedObjectSwitchedOffAtLoadKeepsTheHeadingItWasLoadedWith) {
  WorldTileManager* m = MakeWorld(1, 1);
  WorldTile* tile = AddTile(m, {0, 0, 0});
  engine::Entity* dormant = engine->CreateEntity("Dormant", tile->tileModel.Get());
  dormant->transform().SetLocalEulerAngles({0, 30, 0});
  // Switched off before the component is added, so the object is still dormant when the tile
  // turns. A heading first read on activation would be 90 + 30 = 120 and not the 30 it was loaded
  // with.
  dormant->SetActive(false);
  dormant->AddComponent<game::WorldFixedObject>();
  // A single allowed angle makes the turn certain.
  tile->specifiedRotationAngles = {90};  // the tile turns at registration
  m->entity().SetActive(true);
  Frames(2);
  // Without this the final check would prove nothing, as an unturned tile leaves the object at 30
  // anyway.
  EXPECT_NEAR(tile->transform().eulerAngles().y, 90, 1e-3);
  // The object sits inside the tile's model, so the model has to be shown before activating the
  // object can take effect.
  tile->Show();
  dormant->SetActive(true);
  m->CycleWorld(DataTypes::Direction::Top);
  EXPECT_NEAR(dormant->transform().eulerAngles().y, 30, 1e-3);
}

TEST_F(WorldTest, ABrokenWorldFailsAtLoadNamingWhatItExpected) {
  // A world of 2 x 2 tiles of 10, the four borders; each case changes one thing.
  const std::string good = R"({ "layers": ["Locators"], "entities": [ { "id": "w", "components": [ { "type": "WorldTileManager",
      "tileSize": @SIZE@, "columns": @COLS@, "rows": 2, "borders": [@BORDERS@] } ],
    "children": [ @TILES@
      { "id": "bt", "tag": "WorldBorder", "components": [{ "type": "WorldCycle", "thisBorderPosition": "Top" }] },
      { "id": "bb", "tag": "WorldBorder", "components": [{ "type": "WorldCycle", "thisBorderPosition": "@BOTTOM@" }] },
      { "id": "bl", "tag": "WorldBorder", "components": [{ "type": "WorldCycle", "thisBorderPosition": "Left" }] },
      { "id": "br", "tag": "@TAG@", "components": [{ "type": "WorldCycle", "thisBorderPosition": "Right" }] } ] } ] })";
  // Ends in a comma because the borders follow in the same array; a case that replaces the tiles
  // has to do the same.
  const std::string tiles = R"({ "template": "world_grid_tile", "position": [0, 0, 0] },
      { "template": "world_grid_tile", "position": [10, 0, 0] },
      { "template": "world_grid_tile", "position": [0, 0, 10] },
      { "template": "world_grid_tile", "position": [10, 0, 10] },)";
  // Takes the valid values, overwrites those named in `changes` and puts them in place of the
  // marks. A mark missing from the text would make find return npos and replace throw.
  auto scene = [&](std::map<std::string, std::string> changes) {
    std::map<std::string, std::string> v = {{"@SIZE@", "10"}, {"@COLS@", "2"},      {"@BORDERS@", R"("#bt", "#bb", "#bl", "#br")"},
                                            {"@TILES@", tiles},  {"@BOTTOM@", "Bottom"}, {"@TAG@", "WorldBorder"}};
    for (auto& [k, x] : changes) v[k] = x;
    std::string s = good;
    for (auto& [k, x] : v) s.replace(s.find(k), k.size(), x);
    return s;
  };
  // The unchanged scene has to load first, otherwise the errors below could come from something
  // other than the changed part.
  EXPECT_EQ(LoadError(scene({})), "");
  struct Case {
    std::map<std::string, std::string> change;
    const char* message;
  };
  // The numbers follow from 2 x 2 tiles of 10: one column leaves room for 2 of the 4 tiles, and
  // tiles at x 0 and 20 span three columns. The borders' indexes follow the list order bottom 1,
  // right 3.
  const Case cases[] = {
      {{{"@SIZE@", "10.5"}}, "tileSize must be a whole number > 0"},
      {{{"@SIZE@", "0"}}, "tileSize must be a whole number > 0"},
      {{{"@COLS@", "0"}}, "columns and rows must be >= 1"},
      {{{"@COLS@", "1"}}, "holds 4 tiles, more than columns x rows (2)"},
      {{{"@TILES@", R"({ "template": "world_grid_tile", "position": [5, 0, 0] },)"}}, "must sit on whole multiples of tileSize"},
      {{{"@TILES@", R"({ "template": "world_grid_tile" }, { "template": "world_grid_tile" },)"}}, "shares its cell"},
      {{{"@TILES@", R"({ "template": "world_grid_tile" }, { "template": "world_grid_tile", "position": [20, 0, 0] },)"}},
       "tiles must fit in columns x rows cells"},
      {{{"@BOTTOM@", "Top"}}, "borders[1] ('Entity') is a side another border already is"},
      {{{"@TAG@", "Untagged"}}, "borders[3] ('Entity') must be tagged \"WorldBorder\""},
      {{{"@TILES@", R"({ "template": "world_grid_tile", "rotation": [0, 0, 0], "scale": [1, 1, 1] },
                     { "position": [10, 0, 0], "components": [{ "type": "WorldTile" }] },)"}},
       "WorldTile: tileModel must name an entity below the tile"},
      {{{"@TILES@", R"({ "id": "t", "components": [{ "type": "WorldTile", "tileModel": "#m" }],
                       "children": [{ "id": "m", "children": [{ "components": [{ "type": "WorldTileLocator" }] }] }] },)"}},
       "WorldTile: the tile needs a WorldTileLocator on a child outside its tileModel"},
  };
  for (const Case& c : cases) {
    const std::string error = LoadError(scene(c.change));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The error must also say where in the scene it arose, at the root entity or below it.
    EXPECT_NE(error.find("bad.json: /entities/0"), std::string::npos) << error;
  }
  // The root placed off the origin breaks the exact comparisons.
  std::string moved = scene({});
  // Ten is the length of the replaced text, the id with its comma. The tiles keep whole local
  // positions, so the root's offset is the one thing wrong.
  moved.replace(moved.find("\"id\": \"w\","), 10, "\"id\": \"w\", \"position\": [0.5, 0, 0],");
  EXPECT_NE(LoadError(moved).find("the world's root must sit at the origin"), std::string::npos) << LoadError(moved);
}

}  // namespace
}  // namespace worldtest
