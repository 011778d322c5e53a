/*
 * Builds, at compile time, the one table through which UIController's widgets are reached by name.
 * Two hand-written lists, the captions and the other widgets, are joined, and then a third list
 * replaces the object names that differ from their field names. ForEachWidget and WidgetObject
 * read the result, while UpdateUIByLanguage indexes the caption list directly. The member pointers
 * need the complete class, so UIController.h includes this header at its end; with the include
 * guards on both sides, either header may be included first.
 */
#pragma once
// The UI controller's widget table, UIController::Widgets (included by UIController.h).
#include <array>
#include <cstddef>

#include "game/ui/LocalisedTexts.h"
#include "game/ui/UIController.h"
#include "game/ui/WidgetField.h"

namespace Vendrisk {

/// The 41 caption fields, in the order of CaptionWidgetNames (and of every language's captions).
inline constexpr std::array<Engine::Text* UIController::*, CaptionCount> UIControllerCaptions{
    &UIController::TextMusic,
    &UIController::TextSound,
    &UIController::TextLanguage,
    &UIController::TextTitleAscend,
    &UIController::TextInfoRedGem,
    &UIController::TextWinOneRedGem,
    &UIController::TextWinTwoRedGem,
    &UIController::TextTitleMinerProduction,
    &UIController::TextTitleMinerProductionLevel,
    &UIController::TextTitleMinerContratationProduction,
    &UIController::TextTitleIncreaseMinerProduction,
    &UIController::TextTitleIncreaseMinerProductionPrice,
    &UIController::TextTitleTouchProduction,
    &UIController::TextTitleTouchProductionLevel,
    &UIController::TextTitleTouchProductionUI,
    &UIController::TextTitleIncreaseTouchProduction,
    &UIController::TextTitleIncreaseTouchProductionPrice,
    &UIController::TextTitleMaxMinerContratation,
    &UIController::TextTitleMaxMinerContratationLevel,
    &UIController::TextTitleMaxMinerContratationProduction,
    &UIController::TextTitleIncreaseMaxMinerContratation,
    &UIController::TextTitleIncreaseMaxMinerContratationPrice,
    &UIController::TextTitleRedGemAvailable,
    &UIController::TextTitleTouch,
    &UIController::TextTitleLevelTouch,
    &UIController::TextTitlePriceTouch,
    &UIController::TextTitleContratation,
    &UIController::TextTitleNumberMiners,
    &UIController::TextTitlePriceContratationMinerUI,
    &UIController::TextTitleSpeed,
    &UIController::TextTitleLevelSpeed,
    &UIController::TextTitlePriceLevelSpeedUI,
    &UIController::TextTitleGoldGain,
    &UIController::TextTitleLevelGoldGain,
    &UIController::TextTitlePriceLevelGoldGain,
    &UIController::TextTitleMiningSpeed,
    &UIController::TextTitleLevelMiningSpeed,
    &UIController::TextTitlePriceLevelMiningSpeedUI,
    &UIController::TextAscendUI,
    &UIController::TextButtonGooglePlay,
    &UIController::TextGooglePlay,
};

/// The UI controller's other widget fields.
inline constexpr std::array<WidgetField<UIController>, UIController::WidgetCount - CaptionCount> UIControllerOthers{{
    {"PanelSettings", &UIController::PanelSettings},
    {"PanelAscend", &UIController::PanelAscend},
    {"PanelRedGems", &UIController::PanelRedGems},
    {"PanelScore", &UIController::PanelScore},
    {"CanvasMain", &UIController::CanvasMain},
    {"ImageRedGem", &UIController::ImageRedGem},
    {"ImageFlagLanguage", &UIController::ImageFlagLanguage},
    {"TextPercentageRedGem", &UIController::TextPercentageRedGem},
    {"TextGoldGems", &UIController::TextGoldGems},
    {"TextLevelTouch", &UIController::TextLevelTouch},
    {"TextPriceTouch", &UIController::TextPriceTouch},
    {"TextNumberMiners", &UIController::TextNumberMiners},
    {"TextPriceContratationMiner", &UIController::TextPriceContratationMiner},
    {"TextLevelSpeed", &UIController::TextLevelSpeed},
    {"TextPriceLevelSpeed", &UIController::TextPriceLevelSpeed},
    {"TextLevelGoldGain", &UIController::TextLevelGoldGain},
    {"TextPriceLevelGoldGain", &UIController::TextPriceLevelGoldGain},
    {"TextLevelMiningSpeed", &UIController::TextLevelMiningSpeed},
    {"TextPriceLevelMiningSpeed", &UIController::TextPriceLevelMiningSpeed},
    {"TextAscend", &UIController::TextAscend},
    {"TextRedGemAvailable", &UIController::TextRedGemAvailable},
    {"TextTouchProductionLevel", &UIController::TextTouchProductionLevel},
    {"TextTouchProduction", &UIController::TextTouchProduction},
    {"TextMaxMinerContratationLevel", &UIController::TextMaxMinerContratationLevel},
    {"TextMaxMinerContratationProduction", &UIController::TextMaxMinerContratationProduction},
    {"TextMinerProductionLevel", &UIController::TextMinerProductionLevel},
    {"TextMinerContratationProduction", &UIController::TextMinerContratationProduction},
    {"TextIncreaseMinerProductionPrice", &UIController::TextIncreaseMinerProductionPrice},
    {"TextIncreaseTouchProductionPrice", &UIController::TextIncreaseTouchProductionPrice},
    {"TextIncreaseMaxMinerContratationPrice", &UIController::TextIncreaseMaxMinerContratationPrice},
    {"TextTitlePriceContratationMiner", &UIController::TextTitlePriceContratationMiner},
    {"TextTitlePriceLevelSpeed", &UIController::TextTitlePriceLevelSpeed},
    {"TextTitlePriceLevelMiningSpeed", &UIController::TextTitlePriceLevelMiningSpeed},
    {"TextVersion", &UIController::TextVersion},
    {"ButtonSettings", &UIController::ButtonSettings},
    {"ButtonAscend", &UIController::ButtonAscend},
    {"ButtonVideoAscend", &UIController::ButtonVideoAscend},
    {"ButtonRedGems", &UIController::ButtonRedGems},
    {"ButtonLeaderboard", &UIController::ButtonLeaderboard},
    {"ButtonAchievements", &UIController::ButtonAchievements},
    {"ButtonImproveTouch", &UIController::ButtonImproveTouch},
    {"ButtonContratationMiner", &UIController::ButtonContratationMiner},
    {"ButtonMinerSpeed", &UIController::ButtonMinerSpeed},
    {"ButtonMinerGoldChain", &UIController::ButtonMinerGoldChain},
    {"ButtonMiningSpeed", &UIController::ButtonMiningSpeed},
    {"ButtonIncreaseMinerProduction", &UIController::ButtonIncreaseMinerProduction},
    {"ButtonIncreaseTouchProduction", &UIController::ButtonIncreaseTouchProduction},
    {"ButtonIncreaseMaxMinerContratation", &UIController::ButtonIncreaseMaxMinerContratation},
    {"ImageGoldGemContratationMiner", &UIController::ImageGoldGemContratationMiner},
    {"ImageGoldGemWalkMiner", &UIController::ImageGoldGemWalkMiner},
    {"ImageGoldGemMiningMiner", &UIController::ImageGoldGemMiningMiner},
    {"ImageMusic", &UIController::ImageMusic},
    {"ImageSound", &UIController::ImageSound},
}};

/// The widgets whose objects are not named as their fields: the red-gem panel's, named after
/// their box.
struct ObjectName {
  // Identifies the field to rename. Only text widgets can be listed, because the type is fixed to
  // Engine::Text; renaming a button's or an image's object would need a wider type here.
  Engine::Text* UIController::*Member;
  // Replaces the object name only. The field's own name, which is the snapshot's key, stays the
  // same, so a change here does not alter that key.
  std::string_view Object;
};
// The first nine entries are captions and the last nine come from the other widgets, so the list
// can be applied only once both are in the table. The order of the rows does not matter, as they
// are matched by member. An object name chosen here must not be the name of another field that
// keeps its own, since the two objects would then share it.
inline constexpr std::array<ObjectName, 18> UIControllerObjectNames{{
    {&UIController::TextTitleMinerContratationProduction, "TextTitleMinerProductionEffect"},
    {&UIController::TextTitleIncreaseMinerProduction, "ButtonIncreaseMinerProductionCaption"},
    {&UIController::TextTitleIncreaseMinerProductionPrice, "TextTitleMinerProductionPrice"},
    {&UIController::TextTitleTouchProductionUI, "TextTitleTouchProductionEffect"},
    {&UIController::TextTitleIncreaseTouchProduction, "ButtonIncreaseTouchProductionCaption"},
    {&UIController::TextTitleIncreaseTouchProductionPrice, "TextTitleTouchProductionPrice"},
    {&UIController::TextTitleMaxMinerContratationProduction, "TextTitleMaxMinerContratationEffect"},
    {&UIController::TextTitleIncreaseMaxMinerContratation, "ButtonIncreaseMaxMinerContratationCaption"},
    {&UIController::TextTitleIncreaseMaxMinerContratationPrice, "TextTitleMaxMinerContratationPrice"},
    {&UIController::TextTouchProductionLevel, "TextTouchProductionLevelValue"},
    {&UIController::TextTouchProduction, "TextTouchProductionEffectValue"},
    {&UIController::TextMaxMinerContratationLevel, "TextMaxMinerContratationLevelValue"},
    {&UIController::TextMaxMinerContratationProduction, "TextMaxMinerContratationEffectValue"},
    {&UIController::TextMinerProductionLevel, "TextMinerProductionLevelValue"},
    {&UIController::TextMinerContratationProduction, "TextMinerProductionEffectValue"},
    {&UIController::TextIncreaseMinerProductionPrice, "TextMinerProductionPriceValue"},
    {&UIController::TextIncreaseTouchProductionPrice, "TextTouchProductionPriceValue"},
    {&UIController::TextIncreaseMaxMinerContratationPrice, "TextMaxMinerContratationPriceValue"},
}};

/// The 53 others, then the 41 captions named as CaptionWidgetNames names them.
inline constexpr std::array<WidgetField<UIController>, UIController::WidgetCount> UIController::Widgets = [] {
  // Slots start with empty names and are all filled below: 53 + 41 = 94. A new non-caption widget
  // needs its row in UIControllerOthers and the 53 in WidgetCount raised with it; a row too many
  // does not compile.
  std::array<WidgetField<UIController>, WidgetCount> all{};
  std::size_t n = 0;
  // Fills slots 0 to 52 and leaves n at 53, where the captions go on. This order is also the one
  // in which ForEachWidget visits the widgets.
  for (const auto& f : UIControllerOthers) all[n++] = f;
  for (std::size_t i = 0; i < CaptionCount; ++i) {
    // Name and member are paired by index alone, so caption 0 lands in slot 53 and caption 40 in
    // slot 93. If the two lists differ in order, a name points at the wrong widget, and the
    // distinctness check below does not notice, because the names themselves are still all
    // different. The constructor also sets the object name to the field name, which is what the
    // next loop starts from.
    all[n++] = {CaptionWidgetNames[i], UIControllerCaptions[i]};
  }
  for (auto& f : all) {
    for (const ObjectName& o : UIControllerObjectNames) {
      // Is compares the member pointer and not the name, and gives false for a field of another
      // widget type, so canvases, images and buttons pass through unchanged. For example, the
      // field TextTouchProduction keeps that name but its object becomes
      // TextTouchProductionEffectValue. A field without an entry keeps its own name for its
      // object.
      if (f.Is(o.Member)) f.Object = o.Object;
    }
  }
  return all;
}();
// Stops the build if two fields share a name or two objects share one. A repeated name would make
// two widgets answer to one snapshot key, and a repeated object name would leave scripts unable to
// tell the two apart. It is checked on the finished table, so the replaced object names are
// covered too.
static_assert(NamesDistinct(UIController::Widgets));

}  // namespace Vendrisk
