/*
 * Carries a save out of and into the running game through the clipboard, with files in the data
 * folder as a second route where the platform keeps them. An import runs in steps: AskImportSave
 * requests the clipboard text, CheckImportText decodes it into pending and opens the question,
 * then ConfirmImportSave stores those bytes and lets PlayFrom rebuild the miners and the screen,
 * or CancelImportSave drops them. Outcomes go through Show, and Update clears them after a while.
 * Start must run first, since it finds the two controllers the other steps work with.
 */
#include "game/ui/SaveTransferController.h"

#include "engine/Device.h"
#include "engine/Platform.h"
#include "game/core/DataController.h"
#include "game/core/GameController.h"
#include "game/core/SaveExports.h"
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

// The view may point into a temporary, such as the result of FillSaveTransferText, so the widget
// gets its own copy of the characters.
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
    // Counts down in frame time: with frames of 0.5 s, the eighth one brings 4 to 0 and clears the
    // message.
    messageLeft -= GetScene().GetTime().deltaTime;
    if (messageLeft <= 0) Show(Message::None);
  }
}

void SaveTransferController::UpdateTextsByLanguage() {
  if (gameController == nullptr || gameController->GameData == nullptr) return;
  // Keeps the record's number even when no captions exist for it. With language 9 the English
  // texts are drawn once and Update sees no difference afterwards; storing 0 instead would redraw
  // on every frame.
  shownLanguage = static_cast<int32_t>(gameController->GameData->LanguageGame);
  const SaveTransferCaptions* c = SaveTransferCaptionsFor(shownLanguage);
  if (c == nullptr) c = SaveTransferCaptionsFor(0);  // a language the game does not know reads English
  SetText(TextExport, c->exportButton);
  SetText(TextImport, c->importButton);
  // A non-empty pendingFile means the bytes came from a file, so the question names it. That text
  // has no folder to fill, hence the empty last argument.
  SetText(TextImportQuestion, pendingFile.empty() ? std::string(c->question)
                                                  : FillSaveTransferText(c->questionFile, pendingFile, ""));
  SetText(TextImportYes, c->yes);
  SetText(TextImportNo, c->no);
  // Redraws the current message in the new language without going through Show, which would
  // restart its time.
  DrawMessage();
}

// Restarts the full display time and draws at once, so messageFile and messageFolder must be set
// before the call when the text names them.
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
    // Leaves the text empty, which blanks the widget.
    case Message::None: break;
    case Message::Exported: text = c->exported; break;
    case Message::Imported: text = c->imported; break;
    case Message::NotASave: text = c->notASave; break;
    case Message::NoClipboard: text = c->noClipboard; break;
    case Message::NotWritten: text = c->notWritten; break;
    case Message::ExportedFiled: text = c->exportedFiled; break;
    case Message::FiledOnly: text = c->filedOnly; break;
    case Message::ExportedNotFiled: text = c->exportedNotFiled; break;
    case Message::NothingTook: text = c->nothingTook; break;
    case Message::NotASaveAnywhere: text = c->notASaveAnywhere; break;
  }
  SetText(TextSaveTransfer, FillSaveTransferText(text, messageFile, messageFolder));
}

void SaveTransferController::ExportSave() {
  // The game is saved first, so that the text holds the very bytes of the save file; a save
  // that cannot be written is logged and the record in play is exported all the same.
  GetScene().Guard("ExportSave", [this] { gameController->SaveGame(); });
  const std::string text = EncodeSaveText(SerializeGameData(*gameController->GameData));
  // Where the platform keeps exports in the data folder, the file is written first; whatever
  // stands in its way is a line in the log, and the clipboard still gets the text.
  const bool toFile = Engine::Platform::ExportsToDataFolder();
  // An empty file name afterwards means nothing was written: it is set only once Write has
  // returned. The clipboard callback picks its message by that.
  std::string file, folder;
  if (toFile) {
    const SaveExports exports(GetScene().GetDevice().dataFolder);
    try {
      const std::filesystem::path written = exports.Write(text);
      file = written.filename().string();
      folder = exports.ShownFolder();
      GetScene().GetLog().Write("Export: the save text written to " + written.string());
    } catch (const std::exception& e) {
      GetScene().GetLog().Write(std::string("Export: the save text could not be written to a file: ") + e.what());
    }
  }
  // The message waits for the clipboard's answer: "copied" only once it has taken the text.
  Show(Message::None);
  // The strings are captured by value because the answer may come after this method has returned.
  // With a file written and the clipboard refusing, for example, toFile is true, file is non-empty
  // and taken is false, which gives FiledOnly.
  GetScene().GetDevice().GetClipboard().SetTextThen(text, [this, toFile, file, folder](bool taken) {
    if (!taken) GetScene().GetLog().Write("Export: the clipboard refused the save text");
    messageFile = file;
    messageFolder = folder;
    if (!toFile) {
      Show(taken ? Message::Exported : Message::NoClipboard);
    } else if (!file.empty()) {
      Show(taken ? Message::ExportedFiled : Message::FiledOnly);
    } else {
      Show(taken ? Message::ExportedNotFiled : Message::NothingTook);
    }
  });
  const std::string offered = Engine::Platform::OfferExport(text);
  if (!offered.empty()) GetScene().GetLog().Write("Export: the save text offered as the file " + offered);
}

void SaveTransferController::AskImportSave() {
  // Dropped before the clipboard answers, so a Yes pressed in the meantime finds nothing to
  // import.
  pending.clear();
  pendingFile.clear();
  GetScene().GetDevice().GetClipboard().TextThen([this](std::optional<std::string> text) { CheckImportText(text); });
}

void SaveTransferController::CheckImportText(const std::optional<std::string>& text) {
  pending.clear();
  pendingFile.clear();
  std::string why = "the clipboard holds no text";
  if (text && !text->empty()) {
    try {
      pending = DecodeSaveText(*text);
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  // No save on the clipboard: the newest file in exports/ where the platform keeps them.
  std::optional<std::filesystem::path> file;
  // A successful decode leaves bytes in pending and skips this, so the clipboard wins over a file.
  // If the folder cannot be searched, file stays unset and the import ends in the refusal below.
  if (pending.empty() && Engine::Platform::ExportsToDataFolder()) {
    try {
      file = SaveExports(GetScene().GetDevice().dataFolder).Newest();
    } catch (const std::exception& e) {
      GetScene().GetLog().Write(std::string("Import: ") + e.what() + "; not looked into");
    }
  }
  if (pending.empty() && !file) {
    GetScene().GetLog().Write("Import refused: " + why);
    Show(Message::NotASave);
    return;
  }
  if (file) {
    try {
      // A throw here leaves pending empty, as the assignment never happens, so nothing can be
      // confirmed later.
      pending = DecodeSaveText(SaveExports::Read(*file));
    } catch (const std::exception& e) {
      GetScene().GetLog().Write("Import refused: the clipboard holds no save (" + why + "), nor does " + file->string() + " (" + e.what() + ")");
      messageFile = file->filename().string();
      messageFolder.clear();
      Show(Message::NotASaveAnywhere);
      return;
    }
    pendingFile = file->filename().string();
    pendingPath = file->string();
    GetScene().GetLog().Write("Import: the clipboard holds no save (" + why + "); asking about " + pendingPath);
  }
  Show(Message::None);
  // Must follow the setting of pendingFile, which decides the wording of the question, and come
  // before the panel is shown.
  UpdateTextsByLanguage();
  SetShown(PanelImport, true);
}

// pendingPath may keep its old value, since it is read only while pendingFile is non-empty and
// both are set together.
void SaveTransferController::CancelImportSave() {
  pending.clear();
  pendingFile.clear();
  SetShown(PanelImport, false);
}

void SaveTransferController::ConfirmImportSave() {
  SetShown(PanelImport, false);
  if (pending.empty()) return;
  // The bytes and the source are taken out before the fields are cleared, so a second Yes stops at
  // the empty check above.
  const std::vector<uint8_t> bytes = std::move(pending);
  const std::string from = pendingFile.empty() ? "the clipboard" : pendingPath;
  pending.clear();
  pendingFile.clear();
  GameData loaded;
  try {
    // When this throws, the method returns before PlayFrom, so the miners and the screen stay as
    // they are.
    loaded = gameController->DataController->ReplaceGame(*gameController->GameData, bytes);
  } catch (const std::exception& e) {
    GetScene().GetLog().Write(std::string("Import failed, the game is unchanged: ") + e.what());
    Show(Message::NotWritten);
    return;
  }
  GetScene().GetLog().Write("Imported a save from " + from + " (" + std::to_string(loaded.Miners.size()) + " miners)");
  PlayFrom(loaded);
  // Comes after PlayFrom because the row refreshes in there save too, and those writes should be
  // covered as well.
  Engine::Platform::WriteBackAtOnce("import");
  Show(Message::Imported);
}

void SaveTransferController::PlayFrom(const GameData& loaded) {
  Engine::Scene& scene = GetScene();
  if (Engine::GameObject* miners = scene.FindWithTag("Miners")) {
    for (Engine::GameObject* child : miners->Children()) {
      if (child->Tag() != "OriginMiners") child->SetActive(false);
    }
  }
  // The old miners go before the record is overwritten, and new ones are made only after it,
  // because GenerateLoadMiner is given no data and relies on the record in place. With no miners
  // in the save it is not called.
  gameController->MinersGenerator->RemoveMiners();
  *gameController->GameData = loaded;
  if (!loaded.Miners.empty()) gameController->MinersGenerator->GenerateLoadMiner();
  UIController* ui = uiController;
  ui->UpdateTextGoldGems(loaded.GoldGems);
  // Each row refresh saves; one that cannot be written is logged and the screen is still drawn.
  for (void (UIController::*refresh)() : {&UIController::UpdateTextLevelPriceTouch, &UIController::UpdateTextNumberPriceMiner,
                                           &UIController::UpdateTextLevelSpeed, &UIController::UpdateTextLevelGoldGain,
                                           &UIController::UpdateTextLevelSpeedMining}) {
    // Each refresh has its own guard, so a failure in one row does not skip the rows after it.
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
  // The imported record may use another language. Redrawing now also sets shownLanguage, so Update
  // need not catch up on the next frame.
  UpdateTextsByLanguage();
}

}  // namespace Vendrisk
