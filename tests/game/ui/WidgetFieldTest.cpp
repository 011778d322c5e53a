// The widget tables against the built screen: the wiring names each widget's object from the
// table, scripts touch and press it by that name, and the snapshot lists it under the field's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/stats/Statistics.h"
#include "game/ui/SaveTransferController.h"
#include "game/ui/UIController.h"
#include "game/ui/WindowSwitches.h"
#include "game/upgrades/BulkBuy.h"
#include "tests/GameFixture.h"

namespace {

using App::Testing::GameFixture;
using nlohmann::json;

/// Every field of `owner`'s table points at the widget of the object its table names, the first
/// object of that name in the scene, and the snapshot lists it under the field's name; no key is
/// listed by two fields.
template <class Owner>
void ExpectWired(const Owner& owner, const Engine::Scene& scene, const json& widgets, std::set<std::string>& keys) {
  for (const auto& field : Owner::Widgets) {
    const std::string name(field.Name);
    SCOPED_TRACE(name);
    const Engine::Component* widget = field.Of(owner);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Object().Name(), field.Object);
    EXPECT_EQ(scene.Find(field.Object), &widget->Object());
    ASSERT_TRUE(widgets.contains(name));
    EXPECT_FALSE(widgets[name].contains("missing"));
    EXPECT_TRUE(keys.insert(name).second) << "listed twice";
  }
}

TEST(WidgetFieldTest, EveryFieldIsWiredToTheObjectItsTableNames) {
  GameFixture f;
  f.Run("frames 1");
  Engine::Scene& scene = f.AppRef().Scene();
  const json widgets = f.Snap()["widgets"];
  std::set<std::string> keys;
  ExpectWired(f.Ui(), scene, widgets, keys);
  ExpectWired(*scene.FindComponentWithTag<Vendrisk::Statistics>("Statistics"), scene, widgets, keys);
  Vendrisk::BulkBuy* bulk = nullptr;
  scene.ForEach<Vendrisk::BulkBuy>([&bulk](Vendrisk::BulkBuy& b) { bulk = &b; });
  ASSERT_NE(bulk, nullptr);
  ExpectWired(*bulk, scene, widgets, keys);
  ExpectWired(*f.AppRef().Handles().saveTransfer, scene, widgets, keys);
  Vendrisk::WindowSwitches* switches = nullptr;
  scene.ForEach<Vendrisk::WindowSwitches>([&switches](Vendrisk::WindowSwitches& w) { switches = &w; });
  ASSERT_NE(switches, nullptr);
  ExpectWired(*switches, scene, widgets, keys);
  // The rest of the snapshot's widgets are the statistics' numbered rows.
  for (const auto& [name, widget] : widgets.items()) {
    if (keys.count(name) == 0) {
      EXPECT_EQ(name.rfind("TextStatistics", 0), 0u) << name;
    }
  }
  EXPECT_EQ(keys.size(), 94u + 4 + 3 + 7 + 6);
}

}  // namespace
