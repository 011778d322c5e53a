#pragma once
#include <cstdint>
#include <string_view>

namespace Vendrisk {

/// The captions and messages of the settings panel's export and import, in one language.
struct SaveTransferCaptions {
  std::string_view exportButton;   ///< TextExport
  std::string_view importButton;   ///< TextImport
  std::string_view question;       ///< TextImportQuestion, on the confirmation
  std::string_view yes;            ///< TextImportYes
  std::string_view no;             ///< TextImportNo
  std::string_view exported;       ///< the save is on the clipboard
  std::string_view imported;       ///< the clipboard's save is now the game
  std::string_view notASave;       ///< the clipboard holds no save text, or a damaged one
  std::string_view noClipboard;    ///< the clipboard cannot be written or read
  std::string_view notWritten;     ///< the import could not be written; nothing changed
};

/// The captions of one language (0 English .. 5 France); nullptr for a value outside 0..5.
const SaveTransferCaptions* SaveTransferCaptionsFor(int32_t language);

}  // namespace Vendrisk
