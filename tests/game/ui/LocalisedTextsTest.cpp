/*
 * Checks the caption sets directly, with no game or scene running: which language numbers have a
 * set, the order of the widget names, the encoding and the exact wording. A caption is tied to its
 * widget by position alone: IndexOf turns a name into an index, CaptionsFor returns the set for a
 * language, and Caption joins the two. One slipped row would therefore shift texts to the wrong
 * widgets, and several tests look for just that. The last test compares each cell with a JSON
 * table. Including the tested header first also shows that it compiles on its own.
 */
#include "game/ui/LocalisedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/GameData.h"

namespace {

using Vendrisk::CaptionCount;
using Vendrisk::CaptionsFor;
using Vendrisk::CaptionWidgetNames;
using Language = GameData::Language;

// The last test picks from this array and from its list of JSON keys with one index, so both must
// keep the same order.
constexpr Language AllLanguages[] = {Language::English, Language::Spanish, Language::Portugal,
                                     Language::Italy,   Language::Germany, Language::France};

// U+200B ZERO WIDTH SPACE as UTF-8 bytes, spelled out so the check does not share the source escape.
constexpr std::string_view ZeroWidthSpace = "\xE2\x80\x8B";

// An unknown name gives the length of the array, as find then returns its end. Callers must
// compare the result with CaptionCount before using it.
std::size_t IndexOf(std::string_view widget) {
  const auto it = std::find(CaptionWidgetNames.begin(), CaptionWidgetNames.end(), widget);
  return static_cast<std::size_t>(it - CaptionWidgetNames.begin());
}

// An unknown widget or language records a failure and yields an empty view, so the remaining cases
// of a loop still run. ADD_FAILURE is used because the fatal ASSERT macros do not compile in a
// function that returns a value.
std::string_view Caption(Language language, std::string_view widget) {
  const auto* captions = CaptionsFor(static_cast<int32_t>(language));
  const std::size_t index = IndexOf(widget);
  if (captions == nullptr || index >= CaptionCount) {
    ADD_FAILURE() << "no caption for " << widget << " in language " << static_cast<int32_t>(language);
    return {};
  }
  return (*captions)[index];
}

// Counts occurrences that do not overlap, since each search resumes after the last match: a run of
// three zero-width spaces holds three singles but one pair. `part` must not be empty, or the
// search would find the same place forever.
std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Walks the text one character at a time: the lead byte gives the length, then each following byte
// must be a continuation byte. For "é", bytes C3 A9, the lead C3 gives length 2, A9 masked with C0
// gives 80, and the walk moves on by two.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80) {
      length = 1;
    } else if ((lead & 0xE0U) == 0xC0U && lead >= 0xC2U) {
      // Leads C0 and C1 are left out because they could only spell ASCII characters in an overlong
      // form.
      length = 2;
    } else if ((lead & 0xF0U) == 0xE0U) {
      length = 3;
    } else if ((lead & 0xF8U) == 0xF0U && lead <= 0xF4U) {
      // F4 is the highest lead, as F5 and above would lie beyond U+10FFFF, the last code point.
      length = 4;
    } else {
      // Also reached when a character starts with a continuation byte, 80 to BF.
      return false;
    }
    // Must come before the loop: a character cut off at the end of the text would otherwise be
    // read past its last byte.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0U) != 0x80U) return false;
    }
    i += length;
  }
  return true;
}

TEST(LocalisedTexts, WidgetNamesAreDistinctAndInDeclarationOrder) {
  const std::set<std::string_view> distinct(CaptionWidgetNames.begin(), CaptionWidgetNames.end());
  // With a duplicate name IndexOf would stop at the first one, and the second caption could not be
  // reached by name.
  EXPECT_EQ(distinct.size(), CaptionCount);
  for (const auto name : CaptionWidgetNames) {
    EXPECT_EQ(name.substr(0, 4), "Text") << name;
  }

  // Group boundaries of the declaration order: settings, ascension, red-gem and gold upgrades, rating.
  const struct {
    // Marks taken along the order rather than the whole list: a name lost at index 10 leaves the
    // entries up to 7 correct and breaks those from 13 on.
    std::size_t Index;
    std::string_view Name;
  } positions[] = {
      {0, "TextMusic"},
      {2, "TextLanguage"},
      {3, "TextTitleAscend"},
      {6, "TextWinTwoRedGem"},
      {7, "TextTitleMinerProduction"},
      {13, "TextTitleTouchProductionLevel"},
      {19, "TextTitleMaxMinerContratationProduction"},
      {22, "TextTitleRedGemAvailable"},
      {23, "TextTitleTouch"},
      {28, "TextTitlePriceContratationMinerUI"},
      {35, "TextTitleMiningSpeed"},
      {38, "TextAscendUI"},
      {39, "TextButtonGooglePlay"},
      {40, "TextGooglePlay"},
  };
  for (const auto& position : positions) {
    EXPECT_EQ(CaptionWidgetNames[position.Index], position.Name) << "index " << position.Index;
  }
}

TEST(LocalisedTexts, OnlyTheSixLanguagesHaveCaptions) {
  // Holds addresses, not texts: six different ones mean that no two languages share a set.
  std::set<const void*> sets;
  for (const Language language : AllLanguages) {
    const auto* captions = CaptionsFor(static_cast<int32_t>(language));
    ASSERT_NE(captions, nullptr) << static_cast<int32_t>(language);
    sets.insert(captions);
  }
  EXPECT_EQ(sets.size(), 6U);

  // 6 and -1 lie just outside the range; the two extremes would expose a lookup that narrows or
  // shifts the number before checking it.
  for (const int32_t value : {6, 7, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(CaptionsFor(value), nullptr) << value;
  }
}

TEST(LocalisedTexts, EveryCaptionIsNonEmptyTrimmedUtf8) {
  for (const Language language : AllLanguages) {
    // Dereferenced without a check, because AllLanguages lists only languages that have a set.
    const auto& captions = *CaptionsFor(static_cast<int32_t>(language));
    for (std::size_t i = 0; i < CaptionCount; ++i) {
      const std::string_view text = captions[i];
      SCOPED_TRACE(std::string(CaptionWidgetNames[i]) + " in language " +
                   std::to_string(static_cast<int32_t>(language)));
      // Fatal, because front and back below are undefined on an empty view.
      ASSERT_FALSE(text.empty());
      EXPECT_TRUE(IsValidUtf8(text));
      EXPECT_NE(text.front(), ' ');
      EXPECT_NE(text.back(), ' ');
    }
  }
}

TEST(LocalisedTexts, SharedCaptionsMatchWithinEachLanguage) {
  // Widgets that show one shared string; a row slipped by one position breaks a group.
  const std::vector<std::vector<std::string_view>> groups = {
      {"TextTitleIncreaseMinerProductionPrice", "TextTitleIncreaseTouchProductionPrice",
       "TextTitleIncreaseMaxMinerContratationPrice", "TextTitlePriceTouch", "TextTitlePriceContratationMinerUI",
       "TextTitlePriceLevelSpeedUI", "TextTitlePriceLevelGoldGain", "TextTitlePriceLevelMiningSpeedUI"},
      {"TextTitleLevelTouch", "TextTitleLevelSpeed", "TextTitleLevelGoldGain", "TextTitleLevelMiningSpeed"},
      {"TextTitleMinerContratationProduction", "TextTitleTouchProductionUI"},
      {"TextTitleAscend", "TextAscendUI"},
  };
  for (const Language language : AllLanguages) {
    for (const auto& group : groups) {
      for (const auto widget : group) {
        // Equality is asked for within one language only, and the first widget of the group is the
        // reference for the others.
        EXPECT_EQ(Caption(language, widget), Caption(language, group.front()))
            << widget << " in language " << static_cast<int32_t>(language);
      }
    }
  }
}

TEST(LocalisedTexts, SelectedCaptionsAreExactlyAsWritten) {
  // Many of these texts are irregular: capitals that vary between groups, an accent present in one
  // row and absent in the next, English words in a German set. They are expected exactly so, and
  // evening them out in the caption table fails here. Literals with zero-width spaces are split
  // after \x8B because a hex escape takes in as many hex digits as follow, and the "e" of
  // "erhalten" or the "a" of "ausgeben" would be read as one.
  const struct {
    Language Lang;
    std::string_view Widget;
    std::string_view Expected;
  } cases[] = {
      {Language::English, "TextMusic", "Music"},
      {Language::Spanish, "TextMusic", "Música"},
      {Language::Italy, "TextMusic", "Musica"},
      {Language::France, "TextSound", "Du son"},
      {Language::Portugal, "TextLanguage", "Língua"},
      {Language::France, "TextWinOneRedGem", "Gagnez une gemme rouge:"},
      {Language::Germany, "TextTitleMinerProduction", "ERHÖHEN SIE DIE BERGBAUPRODUKTION"},
      // Upper-case level captions: Portuguese touch level has no accent, the other two do.
      {Language::Portugal, "TextTitleMinerProductionLevel", "NÍVEL:"},
      {Language::Portugal, "TextTitleTouchProductionLevel", "NIVEL:"},
      {Language::Portugal, "TextTitleMaxMinerContratationLevel", "NÍVEL:"},
      {Language::Spanish, "TextTitleTouchProductionLevel", "NIVEL:"},
      // Level-up buttons differ in capitals from group to group.
      {Language::Spanish, "TextTitleIncreaseMinerProduction", "Aumentar nivel"},
      {Language::Spanish, "TextTitleIncreaseTouchProduction", "Aumentar Nivel"},
      {Language::Portugal, "TextTitleIncreaseMinerProduction", "Aumentar nível"},
      {Language::Portugal, "TextTitleIncreaseMaxMinerContratation", "Aumentar Nível"},
      {Language::Italy, "TextTitleIncreaseMinerProduction", "Aumentare il livello"},
      {Language::Italy, "TextTitleIncreaseTouchProduction", "Aumenta il livello"},
      {Language::Germany, "TextTitleIncreaseMinerProduction", "Level erhöhen"},
      {Language::Germany, "TextTitleIncreaseTouchProduction", "Level erhöhen"},
      {Language::Germany, "TextTitleIncreaseMaxMinerContratation", "Level Erhöhen"},
      {Language::Portugal, "TextTitleMaxMinerContratation", "AUMENTAR O NÚMERO MÁXIMO DE MENORES"},
      {Language::English, "TextTitleMaxMinerContratationProduction", "Max. Miners:"},
      {Language::Spanish, "TextTitleMaxMinerContratationProduction", "Máx. Mineros:"},
      {Language::Italy, "TextTitleMaxMinerContratationProduction", "Max. Minatori:"},
      {Language::Portugal, "TextTitlePriceTouch", "Preço:"},
      {Language::Germany, "TextTitleContratation", "HIRE MINER"},
      {Language::Portugal, "TextTitleContratation", "ALUGAR MINER"},
      {Language::Italy, "TextTitleSpeed", "VELOCITÀ DI MOVIMENTO"},
      {Language::Italy, "TextTitleGoldGain", "GUADAGNO D'ORO"},
      {Language::Germany, "TextTitleGoldGain", "GOLD GAIN"},
      {Language::Germany, "TextTitleMiningSpeed", "Bergbaugeschwindigkeit"},
      {Language::France, "TextTitleMiningSpeed", "VITESSE MINIÈRE"},
      {Language::France, "TextButtonGooglePlay", "BUT"},
      {Language::Portugal, "TextWinTwoRedGem",
       "Você pode ganhar uma gema vermelha extra gratuitamente assistindo a um vídeo:"},
      {Language::Portugal, "TextInfoRedGem",
       "Se você quiser obter pedras vermelhas, reinicie o progresso do jogo. Você pode gastar jóias vermelhas "
       "para obter atualizações permanentes."},
      {Language::Germany, "TextGooglePlay",
       "Hallo! Gefällt dir das spiel Sie können uns Ihre Meinung im Play Store hinterlassen, Sie werden uns "
       "helfen, uns zu verbessern. \nVielen Dank."},
      {Language::Spanish, "TextGooglePlay",
       "¡Hola! ¿Te está gustando el juego? Puedes dejarnos tu opinión en la Play Store, nos ayudarás a "
       "mejorar.\nMuchas gracias."},
      // Zero-width space pairs, compared byte for byte.
      {Language::Germany, "TextTitleRedGemAvailable",
       "Rote Edelsteine \xE2\x80\x8B\xE2\x80\x8B"
       "vorhanden:"},
      {Language::Germany, "TextInfoRedGem",
       "Wenn Sie rote Edelsteine \xE2\x80\x8B\xE2\x80\x8B"
       "erhalten möchten, müssen Sie den Spielfortschritt neu starten. Sie können rote Edelsteine "
       "\xE2\x80\x8B\xE2\x80\x8B"
       "ausgeben, um dauerhafte Upgrades zu erhalten."},
  };
  for (const auto& c : cases) {
    // Not fatal, so one run reports all the differing texts, each with its widget and language
    // number.
    EXPECT_EQ(Caption(c.Lang, c.Widget), c.Expected) << c.Widget << " in language " << static_cast<int32_t>(c.Lang);
  }
}

TEST(LocalisedTexts, ZeroWidthSpacesOnlyInTheTwoGermanTexts) {
  // Entries have the form "number:widget", so a zero-width space in the wrong language is told
  // apart from one in the wrong widget.
  std::vector<std::string> holders;
  std::size_t pairs = 0;
  for (const Language language : AllLanguages) {
    const auto& captions = *CaptionsFor(static_cast<int32_t>(language));
    for (std::size_t i = 0; i < CaptionCount; ++i) {
      const std::string_view text = captions[i];
      const std::size_t singles = CountOf(text, ZeroWidthSpace);
      if (singles == 0) continue;
      holders.push_back(std::to_string(static_cast<int32_t>(language)) + ":" + std::string(CaptionWidgetNames[i]));
      // Each occurrence is exactly one pair: no lone zero-width space, no run of three.
      const std::size_t textPairs = CountOf(text, std::string(ZeroWidthSpace) + std::string(ZeroWidthSpace));
      EXPECT_EQ(singles, 2 * textPairs) << holders.back();
      // The check above is not enough alone: a run of four has 4 singles and 2 pairs and would
      // pass it, but it contains one run of three and fails here.
      EXPECT_EQ(CountOf(text, std::string(ZeroWidthSpace) + std::string(ZeroWidthSpace) + std::string(ZeroWidthSpace)),
                0U)
          << holders.back();
      pairs += textPairs;
    }
  }
  const std::string germany = std::to_string(static_cast<int32_t>(Language::Germany));
  // Sorting makes the comparison independent of the order in which the widgets are declared.
  std::sort(holders.begin(), holders.end());
  EXPECT_EQ(holders, (std::vector<std::string>{germany + ":TextInfoRedGem", germany + ":TextTitleRedGemAvailable"}));
  // Two pairs in TextInfoRedGem and one in TextTitleRedGemAvailable, which the next two lines
  // confirm as 4 and 2 single characters.
  EXPECT_EQ(pairs, 3U);
  EXPECT_EQ(CountOf(Caption(Language::Germany, "TextInfoRedGem"), ZeroWidthSpace), 4U);
  EXPECT_EQ(CountOf(Caption(Language::Germany, "TextTitleRedGemAvailable"), ZeroWidthSpace), 2U);
}

TEST(LocalisedTexts, RatingTextHasOneLineFeedAfterABlankExceptInSpanish) {
  const std::size_t rating = IndexOf("TextGooglePlay");
  // An unknown name would give an index past the end, and `captions[rating]` would then read
  // outside the set.
  ASSERT_LT(rating, CaptionCount);
  for (const Language language : AllLanguages) {
    const auto& captions = *CaptionsFor(static_cast<int32_t>(language));
    SCOPED_TRACE(static_cast<int32_t>(language));
    for (std::size_t i = 0; i < CaptionCount; ++i) {
      if (i != rating) {
        // The rating text is the only caption allowed to break its line.
        EXPECT_EQ(captions[i].find('\n'), std::string_view::npos) << CaptionWidgetNames[i];
      }
    }
    const std::string_view text = captions[rating];
    ASSERT_EQ(CountOf(text, "\n"), 1U);
    const std::size_t feed = text.find('\n');
    // Both limits protect the reads below: with feed under 2, `feed - 2` would wrap around to a
    // huge unsigned position, and with the line feed last there would be no character at `feed +
    // 1`.
    ASSERT_GE(feed, 2U);
    ASSERT_LT(feed + 1, text.size());
    if (language == Language::Spanish) {
      // The Spanish text runs "mejorar.\nMuchas", with the full stop directly before the line
      // feed.
      EXPECT_EQ(text.substr(feed - 1, 2), ".\n");
    } else {
      // The others keep a blank between the two, as in the German "verbessern. \nVielen".
      EXPECT_EQ(text.substr(feed - 2, 3), ". \n");
    }
    EXPECT_NE(text[feed + 1], ' ');
  }
}

// Every cell of the caption table, compared with the texts transcribed by hand into a fixture
// of their own: a typo in either one shows.
TEST(LocalisedTexts, EveryCellMatchesTheTranscribedTable) {
  std::ifstream in(std::string(DV_TEST_DATA) + "/captions.json");
  // Stops before the parse, which would throw on a file that could not be opened.
  ASSERT_TRUE(in.good());
  const nlohmann::json table = nlohmann::json::parse(in);
  const char* names[] = {"English", "Spanish", "Portugal", "Italy", "Germany", "France"};
  ASSERT_EQ(table.size(), 6u);
  for (std::size_t l = 0; l < 6; ++l) {
    SCOPED_TRACE(names[l]);
    const nlohmann::json& texts = table.at(names[l]);
    // The loop below walks only the entries of the JSON file, so a caption missing there would go
    // unnoticed. Keys in a JSON object are distinct and Caption fails on an unknown one, so an
    // equal count means that each caption is compared.
    ASSERT_EQ(texts.size(), CaptionCount);
    for (const auto& [widget, text] : texts.items()) {
      EXPECT_EQ(Caption(AllLanguages[l], widget), text.get<std::string>()) << widget;
    }
  }
}

}  // namespace
