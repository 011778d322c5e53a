#pragma once
#include <cstdint>
#include <string>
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
  // Where the export is also kept as a file ("{file}": its name, "{folder}": where it is).
  std::string_view exportedFiled;     ///< on the clipboard and in the file
  std::string_view filedOnly;         ///< the clipboard refused; in the file
  std::string_view exportedNotFiled;  ///< on the clipboard; no file could be written
  std::string_view nothingTook;       ///< neither the clipboard nor a file took it
  std::string_view questionFile;      ///< the confirmation of an import from the file {file}
  std::string_view notASaveAnywhere;  ///< the clipboard holds no save, and the file {file} none either
};

/// `text` with each "{file}" and "{folder}" replaced.
std::string FillSaveTransferText(std::string_view text, std::string_view file, std::string_view folder);

/// The captions of one language (0 English .. 5 France); nullptr for a value outside 0..5.
const SaveTransferCaptions* SaveTransferCaptionsFor(int32_t language);

}  // namespace Vendrisk
