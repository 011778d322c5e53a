#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vendrisk {

/// Number of caption text widgets on the main screen.
inline constexpr std::size_t CaptionCount = 41;

/// Field names of the 41 caption widgets, in the UIController declaration order.
inline constexpr std::array<std::string_view, CaptionCount> CaptionWidgetNames = {
    "TextMusic",
    "TextSound",
    "TextLanguage",
    "TextTitleAscend",
    "TextInfoRedGem",
    "TextWinOneRedGem",
    "TextWinTwoRedGem",
    "TextTitleMinerProduction",
    "TextTitleMinerProductionLevel",
    "TextTitleMinerContratationProduction",
    "TextTitleIncreaseMinerProduction",
    "TextTitleIncreaseMinerProductionPrice",
    "TextTitleTouchProduction",
    "TextTitleTouchProductionLevel",
    "TextTitleTouchProductionUI",
    "TextTitleIncreaseTouchProduction",
    "TextTitleIncreaseTouchProductionPrice",
    "TextTitleMaxMinerContratation",
    "TextTitleMaxMinerContratationLevel",
    "TextTitleMaxMinerContratationProduction",
    "TextTitleIncreaseMaxMinerContratation",
    "TextTitleIncreaseMaxMinerContratationPrice",
    "TextTitleRedGemAvailable",
    "TextTitleTouch",
    "TextTitleLevelTouch",
    "TextTitlePriceTouch",
    "TextTitleContratation",
    "TextTitleNumberMiners",
    "TextTitlePriceContratationMinerUI",
    "TextTitleSpeed",
    "TextTitleLevelSpeed",
    "TextTitlePriceLevelSpeedUI",
    "TextTitleGoldGain",
    "TextTitleLevelGoldGain",
    "TextTitlePriceLevelGoldGain",
    "TextTitleMiningSpeed",
    "TextTitleLevelMiningSpeed",
    "TextTitlePriceLevelMiningSpeedUI",
    "TextAscendUI",
    "TextButtonGooglePlay",
    "TextGooglePlay",
};

/// The captions of one language (0 English .. 5 France), in the same order; nullptr for a value outside 0..5.
/// Strings are UTF-8; two German texts hold pairs of U+200B (zero-width space) on purpose.
const std::array<std::string_view, CaptionCount>* CaptionsFor(int32_t language);

}  // namespace Vendrisk
