#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "engine/Widgets.h"
#include "tests/engine/EngineFixture.h"

namespace Engine {
namespace {

using Testing::EngineFixture;

TEST(UiInputTest, HiddenOrDisabledButtonsIgnoreClicks) {
  EngineFixture f;
  int clicks = 0;
  GameObject& canvas = f.scene->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = f.scene->CreateObject("Panel", &canvas);
  GameObject& button = f.scene->CreateObject("Go", &panel);
  button.SetPosition({100, 100, 0});
  button.SetSize({50, 50});
  auto& b = button.AddComponent<Button>();
  b.onClick = [&clicks] { ++clicks; };
  f.scene->Load();

  struct Case {
    bool panelActive;
    bool interactable;
    int expected;
  };
  for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
    clicks = 0;
    panel.SetActive(c.panelActive);
    b.interactable = c.interactable;
    EXPECT_TRUE(f.scene->QueuePress("Go"));
    f.scene->QueueClick({110, 90});
    f.scene->Frame(0.016f);
    EXPECT_EQ(clicks, 2 * c.expected) << "panel " << c.panelActive << " interactable " << c.interactable;
  }
  EXPECT_FALSE(f.scene->QueuePress("Nothing"));
  clicks = 0;
  panel.SetActive(true);
  b.interactable = true;
  f.scene->QueueClick({300, 300});
  f.scene->Frame(0.016f);
  EXPECT_EQ(clicks, 0) << "a click beside the button";
}

// A column of two buttons over a picture, 400 tall, in a 200-tall window (y 100 to 300): A at its
// top, B at its bottom.
TEST(UiInputTest, AScrollViewMovesItsColumnByDragWheelAndKeyAndShowsOnlyWholeControlsToPresses) {
  EngineFixture f;
  GameObject& canvas = f.scene->CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& viewObject = f.scene->CreateObject("View", &canvas);
  viewObject.SetPosition({100, 200, 0});
  viewObject.SetSize({200, 200});
  GameObject& column = f.scene->CreateObject("Column", &viewObject);
  column.SetSize({200, 400});
  column.AddComponent<ImageWidget>();
  auto& view = viewObject.AddComponent<ScrollView>();
  view.content = &column;
  std::vector<std::string> clicked;
  for (const auto& [name, y] : {std::pair{"A", 150.0f}, std::pair{"B", -150.0f}}) {
    GameObject& o = f.scene->CreateObject(name, &column);
    o.SetLocalPosition({0, y, 0});
    o.SetSize({80, 80});
    o.AddComponent<Button>().onClick = [&clicked, n = std::string(name)] { clicked.push_back(n); };
  }
  // A shade over the window when shown, as a panel is.
  GameObject& shade = f.scene->CreateObject("Shade", &canvas);
  shade.SetPosition({100, 200, 0});
  shade.SetSize({720, 1280});
  shade.AddComponent<ImageWidget>();
  shade.SetActive(false);
  f.scene->Keys().Press(Key::Digit1, "B");
  f.scene->Load();
  view.ScrollTo(0);
  EXPECT_EQ(view.MostOffset(), 200);
  auto frame = [&f] {
    f.scene->Frame(0.016f);
    f.input.NextFrame();
  };
  auto press = [&](Vec2 p) {
    f.input.mouseButtonDown = f.input.mouseButtonHeld = true;
    f.input.mousePosition = p;
    f.scene->QueueClick(p);
    frame();
  };
  auto drag = [&](Vec2 from, float dy) {
    press(from);
    f.input.mousePosition = {from.x, from.y + dy};
    frame();
    f.input.mouseButtonHeld = false;
    frame();
  };
  auto top = [](const GameObject& o) { return o.Position().y + o.Size().y / 2; };

  // At the top A shows whole and takes its press; a press on it moves nothing.
  EXPECT_EQ(top(column), 300);
  drag({100, 250}, 120);
  EXPECT_EQ(clicked, std::vector<std::string>{"A"});
  EXPECT_EQ(view.Offset(), 0) << "a drag that begins on a control";
  // Dragged up 120 by the picture: B shows in part (y 30 to 110) and takes no press there.
  drag({100, 150}, 120);
  EXPECT_EQ(view.Offset(), 120);
  EXPECT_EQ(top(column), 420);
  press({100, 105});
  EXPECT_EQ(clicked.size(), 1u) << "a press on the part of B that shows";
  EXPECT_EQ(f.scene->ButtonAt({100, 105}), nullptr);
  // The wheel turned towards the player moves the column up, no further than its end.
  f.input.mousePosition = {100, 200};
  f.input.wheel = -5;
  frame();
  EXPECT_EQ(view.Offset(), 200);
  press({100, 150});
  EXPECT_EQ(clicked.back(), "B");
  // Down again and past its top: the top shows; the key bound to B brings it up and presses it.
  drag({20, 150}, -1000);
  EXPECT_EQ(view.Offset(), 0);
  f.input.keys.push_back({Key::Digit1, false});
  frame();
  EXPECT_EQ(clicked.size(), 3u);
  EXPECT_EQ(clicked.back(), "B");
  EXPECT_EQ(view.Offset(), 190) << "the least move that shows B whole";
  // Under a shade neither a drag nor the wheel moves it.
  shade.SetActive(true);
  drag({20, 150}, -100);
  f.input.wheel = 3;
  frame();
  EXPECT_EQ(view.Offset(), 190);
}

}  // namespace
}  // namespace Engine
