/*
 * Drives buttons and scroll views with pointer events and checks which calls arrive, in what
 * order, and whether the interface takes an event or leaves it to the game. Most tests load one
 * scene whose counters append the name of each call to a list. The click hook writes to such a
 * list too, so its place among the calls can be compared. A gesture is spread over frames, from
 * press through drag to release, and a list has to be cleared before a second gesture is compared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using Kind = engine::PointerEvent::Kind;
using Order = std::vector<std::string>;
using uitest::UiFixture;
using uitest::UiTestCounter;

const glm::vec2 kPlay{640, 360};    // centre of the play button
const glm::vec2 kCell{100, 100};    // the first carousel cell
const glm::vec2 kOk{640, 560};      // the dialog's button
const glm::vec2 kNothing{100, 600};

// The hook holds a pointer to this fixture, so the fixture must stay where it was built for as
// long as the interface can call it.
struct PointerFixture : UiFixture {
  UiTestCounter *counter, *scroll, *dialog;
  PointerFixture() {
    Load("ui/pointer.json");
    counter = Find("Counter").GetComponent<UiTestCounter>();
    scroll = Find("ScrollCounter").GetComponent<UiTestCounter>();
    dialog = Find("DialogCounter").GetComponent<UiTestCounter>();
    ui->clickHook = [this](engine::UIButton& b) { counter->order.push_back("hook:" + b.entity().name); };
  }
};

TEST(UIButton, ClickCallsTheHookThenTheOperationBoundByName) {
  PointerFixture f;
  EXPECT_TRUE(f.Tap(kPlay));
  EXPECT_EQ(f.counter->order, (Order{"Down", "Up", "hook:Play", "Count"}));
  // A press on nothing is left for the game.
  EXPECT_FALSE(f.Tap(kNothing));
  EXPECT_EQ(f.counter->Calls("Count"), 1);
}

TEST(UIButton, ScriptedTouchOnTheButtonClicksItAndIsConsumed) {
  PointerFixture f;
  f.ui->SetPointerSource(nullptr);  // the Input subsystem's events, as in the game
  engine::Input* input = engine::RegisterInput(*f.engine, true);
  // Script positions are fractions of the screen, so 0.5 0.5 lands on the play button's centre at
  // 640, 360. The second touch is never released, because only the consumed flag of its press
  // matters.
  f.engine->SetInputScript(engine::InputScript::Parse(
      "0.05 touch down 3 0.5 0.5\n0.10 touch up 3 0.5 0.5\n0.20 touch down 4 0.1 0.1\n", "tap.txt"));
  bool sawConsumedDown = false, sawFreeDown = false;
  for (int i = 0; i < 20; ++i) {
    f.engine->Frame();
    // Read after the frame, once the interface has had its chance to mark the press as consumed.
    for (const auto& ev : input->pointerEvents())
      if (ev.kind == Kind::Down) (ev.consumed ? sawConsumedDown : sawFreeDown) = true;
  }
  EXPECT_EQ(f.counter->order, (Order{"Down", "Up", "hook:Play", "Count"}));
  EXPECT_TRUE(sawConsumedDown) << "the game sees the press on the button as taken";
  EXPECT_TRUE(sawFreeDown) << "and a press on nothing as its own";
}

TEST(UiSystem, TraceListsTheTextsOnScreen) {
  PointerFixture f;
  testsupport::TempDir dir;
  f.engine->EnableTrace(dir.File("trace.jsonl"));
  f.Frame();
  f.Find("Dialog").SetActive(true);
  f.Find("Ok").AddComponent<engine::UIText>()->SetText("确定");
  f.Find("Label").GetComponent<engine::UIText>()->color.a = 0;  // faded out: not on screen
  f.Frame();
  std::string text = testsupport::ReadFile(dir.File("trace.jsonl"));
  // The trace gets one line of JSON per frame, so the two frames run since EnableTrace make two
  // lines. A third frame would make the second parse fail, as it takes all the text that is left.
  size_t split = text.find('\n');
  ASSERT_NE(split, std::string::npos);
  auto first = nlohmann::json::parse(text.substr(0, split));
  auto second = nlohmann::json::parse(text.substr(split + 1));
  EXPECT_EQ(first["ui"]["texts"], nlohmann::json::array({"PLAY"}));
  EXPECT_EQ(second["ui"]["texts"], nlohmann::json::array({"确定"}));
  EXPECT_GT(second["ui"]["quads"].get<int>(), 3);
}

TEST(UIButton, NoClickWhenReleasedElsewhereOrNotInteractable) {
  PointerFixture f;
  f.Frame({UiFixture::Event(Kind::Down, kPlay)});
  f.Frame({UiFixture::Event(Kind::Drag, kNothing)});
  // The button that got the press still hears the release, though the pointer has left it, but no
  // click follows.
  f.Frame({UiFixture::Event(Kind::Up, kNothing)});
  EXPECT_EQ(f.counter->order, (Order{"Down", "Up"}));

  f.counter->order.clear();
  f.Find("Play").GetComponent<engine::UIButton>()->SetInteractable(false);
  EXPECT_TRUE(f.Tap(kPlay)) << "a disabled button still covers what is under it";
  EXPECT_TRUE(f.counter->order.empty());
}

TEST(UIButton, ModalPanelKeepsTheClickFromTheButtonUnderIt) {
  PointerFixture f;
  f.Find("Dialog").SetActive(true);
  EXPECT_TRUE(f.Tap(kPlay));
  EXPECT_TRUE(f.Tap(kNothing)) << "nothing below an open dialog sees the pointer";
  // Sent as separate frames so that the release event itself can be checked for its consumed flag.
  f.Frame({UiFixture::Event(Kind::Down, kNothing)});
  EXPECT_TRUE(f.Frame({UiFixture::Event(Kind::Up, kNothing)})[0].consumed) << "nor the release of that press";
  EXPECT_EQ(f.counter->Calls("Count"), 0);
  EXPECT_EQ(f.counter->Calls("Down"), 0);
  f.Tap(kOk);
  EXPECT_EQ(f.dialog->Calls("Count"), 1);
  // Closed again, the screen below answers.
  f.Find("Dialog").SetActive(false);
  f.Tap(kPlay);
  EXPECT_EQ(f.counter->Calls("Count"), 1);
}

TEST(UIScrollView, DragMovesTheContentAndReportsItsPhases) {
  PointerFixture f;
  auto* content = f.Find("Content").GetComponent<engine::RectTransform>();
  float x0 = content->anchoredPosition().x;
  f.Frame({UiFixture::Event(Kind::Down, kCell)});
  f.Frame({UiFixture::Event(Kind::Drag, kCell + glm::vec2(4, 0))});  // inside the threshold: still a press
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, x0);
  f.Frame({UiFixture::Event(Kind::Drag, kCell + glm::vec2(150, 3))});
  f.Frame({UiFixture::Event(Kind::Drag, kCell + glm::vec2(200, 3))});
  // The content follows the whole distance from the press, 200, including the 4 moved before the
  // threshold was passed. The 3 in y are ignored.
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, x0 + 200) << "horizontal only, and nothing of the press lost";
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  EXPECT_TRUE(f.Find("Carousel").GetComponent<engine::UIScrollView>()->dragging());
  f.Frame({UiFixture::Event(Kind::Up, kCell + glm::vec2(200, 3))});
  EXPECT_EQ(f.scroll->order, (Order{"Down", "BeginDrag", "EndDrag", "Up"})) << "a drag is no click on the cell";

  // A short press on a cell inside the scroll view is a click, and the scroll view still hears it.
  f.scroll->order.clear();
  // Brings the first cell back under kCell, since the drag carried it away.
  content->SetAnchoredPosition({x0, 0});
  f.Tap(kCell);
  EXPECT_EQ(f.scroll->order, (Order{"Down", "Count", "Up"}));
}

// Cells scrolled out of the viewport are neither drawn nor pressed there.
TEST(UIScrollView, ContentOutsideTheViewportIsClippedForDrawingAndPointer) {
  UiFixture f;
  engine::Entity* root = f.engine->CreateEntity("Canvas");
  root->AddComponent<engine::Canvas>();
  auto element = [&](const char* name, engine::Entity* parent, glm::vec2 pos, glm::vec2 size) {
    engine::Entity* e = f.engine->CreateEntity(name, parent);
    auto* rt = e->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return e;
  };
  engine::Entity* view = element("View", root, {0, 0}, {400, 200});  // 440..840 x 260..460
  auto* scroll = view->AddComponent<engine::UIScrollView>();
  engine::Entity* content = element("Content", view, {0, 0}, {400, 200});
  scroll->content = content->GetComponent<engine::RectTransform>();
  engine::UIButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    // The centres stand at 640 - 100 = 540, then 840 and 1140. The viewport ends at 840, so the
    // second cell shows only its left half, 740 to 840.
    engine::Entity* cell = element("Cell", content, {-100.0f + 300 * i, 0}, {200, 200});  // lefts 440, 740, 1040
    cell->AddComponent<engine::UIImage>();
    buttons[i] = cell->AddComponent<engine::UIButton>();
  }
  f.Frame();
  const auto& quads = f.ui->drawList().quads();
  // The view and the content have no image, so just the cells can add quads.
  ASSERT_EQ(quads.size(), 2u) << "the third cell lies wholly outside";
  EXPECT_EQ(quads[1].clip, glm::vec4(440, 260, 400, 200)) << "the second is cut at the viewport's edge";
  UiTestCounter* counter = f.Find("Canvas").AddComponent<UiTestCounter>();
  engine::OperationRef count;
  count.target = counter;
  // The cast is unchecked, so target has to be a UiTestCounter.
  count.call = [](engine::Component& c) { static_cast<UiTestCounter&>(c).Count(); };
  buttons[1]->onClick.push_back(count);
  // The second cell's full rectangle runs from 740 to 940, so 900 is inside it but past the
  // viewport's edge, while 800 is in the half that shows.
  EXPECT_FALSE(f.Tap({900, 360})) << "the part of the cell beyond the viewport is not there";
  EXPECT_TRUE(f.Tap({800, 360}));
  EXPECT_EQ(counter->Calls("Count"), 1);
}

}  // namespace
