#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "game/ui/WidgetField.h"
#include "game/core/GameData.h"

namespace Vendrisk {

class GameController;
class UIController;

/// Export and import of the save on the settings panel. Export puts the save on the clipboard
/// as one line of text, and where the platform keeps exports in the data folder also writes it
/// to "exports/deepveins-<time>.txt" (SaveExports); import reads such a text from the clipboard
/// (there, when the clipboard holds no save, from the newest file in "exports/"), checks it as
/// the save tool does, asks, then keeps the game in play as a backup, writes the new save and
/// plays on from it (the record is replaced in place and the miners and screen rebuilt from it).
class SaveTransferController : public Engine::ComponentOf<SaveTransferController> {
 public:
  /// The confirmation, over the settings panel (shown by activating its object).
  Engine::ImageWidget* PanelImport = nullptr;
  Engine::Text* TextExport = nullptr;
  Engine::Text* TextImport = nullptr;
  Engine::Text* TextImportQuestion = nullptr;
  Engine::Text* TextImportYes = nullptr;
  Engine::Text* TextImportNo = nullptr;
  /// The outcome of the last export or import, on the settings panel.
  Engine::Text* TextSaveTransfer = nullptr;
  /// The widget fields by name, the snapshot's and the wiring's.
  static const std::array<WidgetField<SaveTransferController>, 7> Widgets;

  /// Seconds a message stays on the settings panel.
  static constexpr float MessageSeconds = 4;

  /// What TextSaveTransfer says.
  enum class Message {
    None,
    Exported,
    Imported,
    NotASave,
    NoClipboard,
    NotWritten,
    ExportedFiled,     ///< on the clipboard and in messageFile
    FiledOnly,         ///< the clipboard refused; in messageFile
    ExportedNotFiled,  ///< on the clipboard; the file could not be written
    NothingTook,       ///< neither took it
    NotASaveAnywhere,  ///< neither the clipboard nor messageFile holds a save
  };

  void Start() override;
  /// Captions follow the record's language; a message clears after MessageSeconds.
  void Update() override;

  /// ButtonExport: saves, and puts that save on the clipboard.
  void ExportSave();
  /// ButtonImport: checks the clipboard's text; a good one is asked about, a bad one refused.
  void AskImportSave();
  /// ButtonImportYes: the checked save becomes the game.
  void ConfirmImportSave();
  /// ButtonImportNo: nothing changes.
  void CancelImportSave();

 private:
  /// A good save text is asked about, anything else refused with a message.
  void CheckImportText(const std::optional<std::string>& text);
  void Show(Message shown);
  void DrawMessage();
  void UpdateTextsByLanguage();
  /// Plays on from `loaded`: the old miners stop at once (their last update would write into
  /// the new records), the record is replaced, the miners and the screen are rebuilt.
  void PlayFrom(const GameData& loaded);

  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  /// The checked bytes of the save being asked about.
  std::vector<uint8_t> pending;
  /// The file they came from (its name, and its path); "" for the clipboard.
  std::string pendingFile, pendingPath;
  /// The file and folder a message names.
  std::string messageFile, messageFolder;
  Message message = Message::None;
  float messageLeft = 0;
  int32_t shownLanguage = -1;
};

inline constexpr std::array<WidgetField<SaveTransferController>, 7> SaveTransferController::Widgets{{
    {"PanelImport", &SaveTransferController::PanelImport},
    {"TextExport", &SaveTransferController::TextExport},
    {"TextImport", &SaveTransferController::TextImport},
    {"TextImportQuestion", &SaveTransferController::TextImportQuestion},
    {"TextImportYes", &SaveTransferController::TextImportYes},
    {"TextImportNo", &SaveTransferController::TextImportNo},
    {"TextSaveTransfer", &SaveTransferController::TextSaveTransfer},
}};
static_assert(NamesDistinct(SaveTransferController::Widgets));

}  // namespace Vendrisk
