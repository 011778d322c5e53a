// Captions of UIController in the six languages.
#include "game/core/GameController.h"
#include "game/ui/LocalisedTexts.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

void UIController::UpdateUIByLanguage() {
  const int32_t language = static_cast<int32_t>(gameController->GameData->LanguageGame);
  const auto* captions = CaptionsFor(language);
  if (captions == nullptr) return;  // a value outside the six languages changes nothing
  // The order must follow the language values, 0 for the United Kingdom to 5 for France. The null
  // check above also keeps the index inside these six entries.
  const Engine::Sprite* flags[] = {FlagUnitedKingdom, FlagSpain, FlagPortugal, FlagItaly, FlagGermany, FlagFrance};
  ImageFlagLanguage->sprite = flags[language];
  for (std::size_t i = 0; i < CaptionCount; ++i) {
    Engine::Text* caption = this->*UIControllerCaptions[i];
    if (caption != nullptr) caption->text = std::string((*captions)[i]);
  }
}

void UIController::ChangeLanguage() {
  GameData& g = *gameController->GameData;
  const int32_t language = static_cast<int32_t>(g.LanguageGame);
  // Moves to the next language and wraps round: 5 gives (5 + 1) % 6 = 0. A value outside 0 to 5 is
  // kept, and the redraw then changes nothing.
  if (language >= 0 && language <= 5) g.LanguageGame = static_cast<GameData::Language>((language + 1) % 6);
  gameController->SaveGame();
  UpdateUIByLanguage();
}

}  // namespace Vendrisk
