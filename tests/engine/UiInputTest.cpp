#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace Engine
