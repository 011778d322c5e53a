#include "game/ui/SaveTransferController.h"

#include "engine/Device.h"
#include "engine/Platform.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/core/SaveFormat.h"
#include "game/core/SaveText.h"
#include "game/mine/MinersGenerator.h"
#include "game/ui/SaveTransferTexts.h"
#include "game/ui/UIController.h"

namespace Vendrisk {

namespace {

void SetShown(Engine::Component* widget, bool shown) {
  if (widget != nullptr) widget->Object().SetActive(shown);
}

void SetText(Engine::Text* widget, std::string_view text) {
  if (widget != nullptr) widget->text = std::string(text);
}

}  // namespace

void SaveTransferController::Start() {
  gameController = GetScene().FindComponentWithTag<GameController>("GameController");
  uiController = GetScene().FindComponentWithTag<UIController>("UIController");
  SetShown(PanelImport, false);
  Show(Message::None);
  UpdateTextsByLanguage();
}

void SaveTransferController::Update() {
  if (gameController == nullptr || gameController->GameData == nullptr) return;
  if (static_cast<int32_t>(gameController->GameData->LanguageGame) != shownLanguage) UpdateTextsByLanguage();
  if (message != Message::None) {
    messageLeft -= GetScene().GetTime().deltaTime;
    if (messageLeft <= 0) Show(Message::None);
  }
}

void SaveTransferController::UpdateTextsByLanguage() {
  if (gameController == nullptr || gameController->GameData == nullptr) return;
  shownLanguage = static_cast<int32_t>(gameController->GameData->LanguageGame);
  const SaveTransferCaptions* c = SaveTransferCaptionsFor(shownLanguage);
  if (c == nullptr) c = SaveTransferCaptionsFor(0);  // a language the game does not know reads English
  SetText(TextExport, c->exportButton);
  SetText(TextImport, c->importButton);
  SetText(TextImportQuestion, c->question);
  SetText(TextImportYes, c->yes);
  SetText(TextImportNo, c->no);
  DrawMessage();
}

void SaveTransferController::Show(Message shown) {
  message = shown;
  messageLeft = MessageSeconds;
  DrawMessage();
}

void SaveTransferController::DrawMessage() {
  const int32_t language = gameController != nullptr && gameController->GameData != nullptr
                               ? static_cast<int32_t>(gameController->GameData->LanguageGame)
                               : 0;
  const SaveTransferCaptions* c = SaveTransferCaptionsFor(language);
  if (c == nullptr) c = SaveTransferCaptionsFor(0);
  std::string_view text;
  switch (message) {
    case Message::None: break;
    case Message::Exported: text = c->exported; break;
    case Message::Imported: text = c->imported; break;
    case Message::NotASave: text = c->notASave; break;
    case Message::NoClipboard: text = c->noClipboard; break;
    case Message::NotWritten: text = c->notWritten; break;
  }
  SetText(TextSaveTransfer, text);
}

void SaveTransferController::ExportSave() {
  // The game is saved first, so that the text holds the very bytes of the save file; a save
  // that cannot be written is logged and the record in play is exported all the same.
  GetScene().Guard("ExportSave", [this] { gameController->SaveGame(); });
  const std::string text = EncodeSaveText(SerializeGameData(*gameController->GameData));
  // The message waits for the clipboard's answer: "copied" only once it has taken the text.
  Show(Message::None);
  GetScene().GetDevice().GetClipboard().SetTextThen(text, [this](bool taken) {
    if (taken) {
      Show(Message::Exported);
    } else {
      GetScene().GetLog().Write("Export: the clipboard refused the save text");
      Show(Message::NoClipboard);
    }
  });
  const std::string offered = Engine::Platform::OfferExport(text);
  if (!offered.empty()) GetScene().GetLog().Write("Export: the save text offered as the file " + offered);
}

void SaveTransferController::AskImportSave() {
  pending.clear();
  GetScene().GetDevice().GetClipboard().TextThen([this](std::optional<std::string> text) { CheckImportText(text); });
}

void SaveTransferController::CheckImportText(const std::optional<std::string>& text) {
  pending.clear();
  if (!text || text->empty()) {
    GetScene().GetLog().Write("Import refused: the clipboard holds no text");
    Show(Message::NotASave);
    return;
  }
  try {
    pending = DecodeSaveText(*text);
  } catch (const std::exception& e) {
    GetScene().GetLog().Write(std::string("Import refused: ") + e.what());
    Show(Message::NotASave);
    return;
  }
  Show(Message::None);
  SetShown(PanelImport, true);
}

void SaveTransferController::CancelImportSave() {
  pending.clear();
  SetShown(PanelImport, false);
}

void SaveTransferController::ConfirmImportSave() {
  SetShown(PanelImport, false);
  if (pending.empty()) return;
  const std::vector<uint8_t> bytes = std::move(pending);
  pending.clear();
  GameData loaded;
  try {
    loaded = gameController->DataController->ReplaceGame(*gameController->GameData, bytes);
  } catch (const std::exception& e) {
    GetScene().GetLog().Write(std::string("Import failed, the game is unchanged: ") + e.what());
    Show(Message::NotWritten);
    return;
  }
  GetScene().GetLog().Write("Imported a save from the clipboard (" + std::to_string(loaded.Miners.size()) + " miners)");
  PlayFrom(loaded);
  Show(Message::Imported);
}

void SaveTransferController::PlayFrom(const GameData& loaded) {
  Engine::Scene& scene = GetScene();
  if (Engine::GameObject* miners = scene.FindWithTag("Miners")) {
    for (Engine::GameObject* child : miners->Children()) {
      if (child->Tag() != "OriginMiners") child->SetActive(false);
    }
  }
  gameController->MinersGenerator->RemoveMiners();
  *gameController->GameData = loaded;
  if (!loaded.Miners.empty()) gameController->MinersGenerator->GenerateLoadMiner();
  UIController* ui = uiController;
  ui->UpdateTextGoldGems(loaded.GoldGems);
  // Each row refresh saves; one that cannot be written is logged and the screen is still drawn.
  for (void (UIController::*refresh)() : {&UIController::UpdateTextLevelPriceTouch, &UIController::UpdateTextNumberPriceMiner,
                                           &UIController::UpdateTextLevelSpeed, &UIController::UpdateTextLevelGoldGain,
                                           &UIController::UpdateTextLevelSpeedMining}) {
    scene.Guard("ConfirmImportSave", [ui, refresh] { (ui->*refresh)(); });
  }
  ui->UpdateTextPercentageRedGem();
  ui->UpdateTextRedGemAvailable();
  ui->UpdateTextTouchProduction();
  ui->UpdateTextMaxMiners();
  ui->UpdateTextMinerProduction();
  ui->UpdateTextPriceUpgradesRedGems();
  ui->UpdateUIByLanguage();
  ui->UpdateIconsSoundAndMusic();
  UpdateTextsByLanguage();
}

}  // namespace Vendrisk
