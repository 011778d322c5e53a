#include "game/ui/SaveTransferTexts.h"

#include <iterator>

namespace Vendrisk {

namespace {

constexpr SaveTransferCaptions Captions[] = {
    {"EXPORT", "IMPORT", "Replace this game with the save in the clipboard?", "YES", "NO", "Save copied to the clipboard.",
     "Save imported.", "The clipboard does not hold a valid save.", "The clipboard cannot be used.",
     "The save could not be written; nothing changed."},
    {"EXPORTAR", "IMPORTAR", "¿Reemplazar esta partida por la del portapapeles?", "SÍ", "NO", "Partida copiada al portapapeles.",
     "Partida importada.", "El portapapeles no contiene una partida válida.", "No se puede usar el portapapeles.",
     "No se pudo escribir la partida; nada ha cambiado."},
    {"EXPORTAR", "IMPORTAR", "Substituir este jogo pelo que está na área de transferência?", "SIM", "NÃO",
     "Jogo copiado para a área de transferência.", "Jogo importado.", "A área de transferência não contém um jogo válido.",
     "Não é possível usar a área de transferência.", "Não foi possível gravar o jogo; nada mudou."},
    {"ESPORTA", "IMPORTA", "Sostituire questa partita con quella negli appunti?", "SÌ", "NO", "Partita copiata negli appunti.",
     "Partita importata.", "Gli appunti non contengono una partita valida.", "Impossibile usare gli appunti.",
     "Impossibile scrivere la partita; nulla è cambiato."},
    {"EXPORTIEREN", "IMPORTIEREN", "Dieses Spiel durch den Spielstand aus der Zwischenablage ersetzen?", "JA", "NEIN",
     "Spielstand in die Zwischenablage kopiert.", "Spielstand importiert.", "Die Zwischenablage enthält keinen gültigen Spielstand.",
     "Die Zwischenablage kann nicht benutzt werden.", "Der Spielstand konnte nicht geschrieben werden; nichts wurde geändert."},
    {"EXPORTER", "IMPORTER", "Remplacer cette partie par celle du presse-papiers?", "OUI", "NON", "Partie copiée dans le presse-papiers.",
     "Partie importée.", "Le presse-papiers ne contient pas de partie valide.", "Impossible d'utiliser le presse-papiers.",
     "La partie n'a pas pu être écrite; rien n'a changé."},
};

}  // namespace

const SaveTransferCaptions* SaveTransferCaptionsFor(int32_t language) {
  if (language < 0 || language >= static_cast<int32_t>(std::size(Captions))) return nullptr;
  return &Captions[language];
}

}  // namespace Vendrisk
