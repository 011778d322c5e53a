/*
 * Holds the export and import texts in six languages and fills file and folder names into them. A
 * caller first gets a language's row from SaveTransferCaptionsFor, picks a text from it, and
 * passes it through FillSaveTransferText if it may contain placeholders. The rows are constant
 * data, while a filled text is a new string that belongs to the caller.
 */
#include "game/ui/SaveTransferTexts.h"

#include <iterator>
#include <utility>

namespace Vendrisk {

namespace {

// The position of a row is its language number, so a new language goes at the end and rows must
// not be swapped. Within a row the 16 strings fill the fields of SaveTransferCaptions in
// declaration order. All have the same type, so two swapped strings still compile, and one left
// out moves the later texts up a field and leaves the last one empty. Translations must keep
// {file} and {folder} exactly as spelled, or the names are not filled in.
constexpr SaveTransferCaptions Captions[] = {
    {"EXPORT", "IMPORT", "Replace this game with the save in the clipboard?", "YES", "NO", "Save copied to the clipboard.",
     "Save imported.", "The clipboard does not hold a valid save.", "The clipboard cannot be used.",
     "The save could not be written; nothing changed.",
     "Copied to the clipboard and saved as {file} in {folder}.",
     "The clipboard cannot be used; saved as {file} in {folder}.",
     "Save copied to the clipboard; no file could be written.",
     "Neither the clipboard nor a file could take the save.",
     "Replace this game with the save in {file}?",
     "Neither the clipboard nor {file} holds a valid save."},
    {"EXPORTAR", "IMPORTAR", "¿Reemplazar esta partida por la del portapapeles?", "SÍ", "NO", "Partida copiada al portapapeles.",
     "Partida importada.", "El portapapeles no contiene una partida válida.", "No se puede usar el portapapeles.",
     "No se pudo escribir la partida; nada ha cambiado.",
     "Copiada al portapapeles y guardada como {file} en {folder}.",
     "No se puede usar el portapapeles; guardada como {file} en {folder}.",
     "Partida copiada al portapapeles; no se pudo escribir ningún archivo.",
     "Ni el portapapeles ni un archivo pudieron guardar la partida.",
     "¿Reemplazar esta partida por la de {file}?",
     "Ni el portapapeles ni {file} contienen una partida válida."},
    {"EXPORTAR", "IMPORTAR", "Substituir este jogo pelo que está na área de transferência?", "SIM", "NÃO",
     "Jogo copiado para a área de transferência.", "Jogo importado.", "A área de transferência não contém um jogo válido.",
     "Não é possível usar a área de transferência.", "Não foi possível gravar o jogo; nada mudou.",
     "Copiado para a área de transferência e guardado como {file} em {folder}.",
     "Não é possível usar a área de transferência; guardado como {file} em {folder}.",
     "Jogo copiado para a área de transferência; nenhum arquivo pôde ser gravado.",
     "Nem a área de transferência nem um arquivo puderam guardar o jogo.",
     "Substituir este jogo pelo que está em {file}?",
     "Nem a área de transferência nem {file} contêm um jogo válido."},
    {"ESPORTA", "IMPORTA", "Sostituire questa partita con quella negli appunti?", "SÌ", "NO", "Partita copiata negli appunti.",
     "Partita importata.", "Gli appunti non contengono una partita valida.", "Impossibile usare gli appunti.",
     "Impossibile scrivere la partita; nulla è cambiato.",
     "Copiata negli appunti e salvata come {file} in {folder}.",
     "Impossibile usare gli appunti; salvata come {file} in {folder}.",
     "Partita copiata negli appunti; nessun file è stato scritto.",
     "Né gli appunti né un file hanno potuto ricevere la partita.",
     "Sostituire questa partita con quella in {file}?",
     "Né gli appunti né {file} contengono una partita valida."},
    {"EXPORTIEREN", "IMPORTIEREN", "Dieses Spiel durch den Spielstand aus der Zwischenablage ersetzen?", "JA", "NEIN",
     "Spielstand in die Zwischenablage kopiert.", "Spielstand importiert.", "Die Zwischenablage enthält keinen gültigen Spielstand.",
     "Die Zwischenablage kann nicht benutzt werden.", "Der Spielstand konnte nicht geschrieben werden; nichts wurde geändert.",
     "In die Zwischenablage kopiert und als {file} in {folder} gespeichert.",
     "Die Zwischenablage kann nicht benutzt werden; als {file} in {folder} gespeichert.",
     "Spielstand in die Zwischenablage kopiert; keine Datei konnte geschrieben werden.",
     "Weder die Zwischenablage noch eine Datei konnte den Spielstand aufnehmen.",
     "Dieses Spiel durch den Spielstand aus {file} ersetzen?",
     "Weder die Zwischenablage noch {file} enthält einen gültigen Spielstand."},
    {"EXPORTER", "IMPORTER", "Remplacer cette partie par celle du presse-papiers?", "OUI", "NON", "Partie copiée dans le presse-papiers.",
     "Partie importée.", "Le presse-papiers ne contient pas de partie valide.", "Impossible d'utiliser le presse-papiers.",
     "La partie n'a pas pu être écrite; rien n'a changé.",
     "Copiée dans le presse-papiers et enregistrée sous {file} dans {folder}.",
     "Impossible d'utiliser le presse-papiers; enregistrée sous {file} dans {folder}.",
     "Partie copiée dans le presse-papiers; aucun fichier n'a pu être écrit.",
     "Ni le presse-papiers ni un fichier n'ont pu recevoir la partie.",
     "Remplacer cette partie par celle de {file}?",
     "Ni le presse-papiers ni {file} ne contiennent de partie valide."},
};

}  // namespace

// Works on a copy, so the constant captions stay untouched. A text without placeholders comes back
// unchanged and an empty one stays empty, which lets callers pass every message through here.
std::string FillSaveTransferText(std::string_view text, std::string_view file, std::string_view folder) {
  std::string out(text);
  // The first pair spells out its type because the braced second one gives the loop nothing to
  // deduce from. File names go in before folders, so a "{file}" inside the folder's value is left
  // as it is.
  for (const auto& [key, value] : {std::pair<std::string_view, std::string_view>{"{file}", file}, {"{folder}", folder}}) {
    // The search resumes behind the inserted value, so a value that contains its own key cannot
    // loop forever. In "Replace this game with the save in {file}?" with "a.txt", the key is found
    // at 35, its 6 characters become 5, and the search goes on at 40, the question mark. An empty
    // value simply removes the key.
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size())) out.replace(at, key.size(), value);
  }
  return out;
}

const SaveTransferCaptions* SaveTransferCaptionsFor(int32_t language) {
  // Six rows make 0 to 5 valid; -1 and 6 both give nullptr, and the caller chooses the fallback.
  // The cast keeps the comparison signed.
  if (language < 0 || language >= static_cast<int32_t>(std::size(Captions))) return nullptr;
  // Points into the constant table, so the result stays valid for the whole run and must not be
  // freed.
  return &Captions[language];
}

}  // namespace Vendrisk
