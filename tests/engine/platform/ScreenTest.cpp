#include "engine/platform/Screen.h"

#include "engine/platform/SdlScreen.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScreenTest, SafeAreaIsTheScreenLessTheInsets) {
  engine::Screen s(2000, 1000);
  engine::PixelRect r = s.safeArea();
  EXPECT_EQ(r.xMin(), 0);
  EXPECT_EQ(r.yMin(), 0);
  EXPECT_EQ(r.xMax(), 2000);
  EXPECT_EQ(r.yMax(), 1000);

  s.SetInsets(engine::ParseScreenInsets("100,20,50,0"));
  r = s.safeArea();
  EXPECT_EQ(r.xMin(), 100);
  EXPECT_EQ(r.yMin(), 20);
  EXPECT_EQ(r.xMax(), 1950);
  EXPECT_EQ(r.yMax(), 1000);

  // Insets larger than the screen leave an empty area inside it, never a negative one.
  s.SetInsets({1500, 0, 1500, 2000});
  r = s.safeArea();
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.height, 0);
  EXPECT_LE(r.xMin(), 2000);

  // A minimised window's zero size is not taken.
  s.SetSize(0, 0);
  EXPECT_EQ(s.width(), 2000);
  EXPECT_EQ(s.height(), 1000);
}

TEST(ScreenTest, HeadlessDefaultSize) {
  engine::Screen s;
  EXPECT_EQ(s.width(), 1280);
  EXPECT_EQ(s.height(), 720);
}

TEST(ScreenTest, InsetsParseOrFailClearly) {
  const engine::ScreenInsets ok = engine::ParseScreenInsets("80, 0 ,0,12.5");
  EXPECT_EQ(ok.left, 80);
  EXPECT_EQ(ok.top, 12.5f);
  EXPECT_EQ(engine::ParseScreenInsets("").left, 0);
  for (const char* bad : {"80,0,0", "80,0,0,0,", "80,0,0,0,1", "a,0,0,0", "-1,0,0,0", "1,,2,3", "nan,0,0,0", "5x,0,0,0"}) {
    try {
      engine::ParseScreenInsets(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("L,B,R,T"), std::string::npos) << e.what();
    }
  }
}

TEST(ScreenTest, DesktopScreenFollowsItsSizeSourceAndKeepsTheInsets) {
  int w = 1920, h = 1080;
  bool has = true;
  engine::SdlScreen s(nullptr, {100, 0, 0, 0}, [&](int& width, int& height) {
    width = w;
    height = h;
    return has;
  });
  EXPECT_EQ(s.width(), 1920);
  w = 2400;
  has = false;  // nothing to say this frame: the last size stays
  s.Refresh();
  EXPECT_EQ(s.width(), 1920);
  has = true;
  s.Refresh();
  EXPECT_EQ(s.width(), 2400);
  EXPECT_EQ(s.safeArea().xMin(), 100);
  EXPECT_EQ(s.safeArea().width, 2300);

  // Without SDL video and without a source it is the default screen.
  engine::SdlScreen bare;
  EXPECT_EQ(bare.width(), engine::Screen::kDefaultWidth);
}

}  // namespace
