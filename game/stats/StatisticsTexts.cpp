/*
 * Holds the statistics panel's captions in six languages and hands out one set by language number.
 * A set's position in the table is that number: English, Spanish, Portuguese, Italian, German,
 * French, the same order as the caption sets in LocalisedTexts. Within a set the captions are
 * matched to the panel's rows by index alone, so a new row must go in at the same place in
 * StatisticsRow and in all six sets.
 */
#include "game/stats/StatisticsTexts.h"

namespace Vendrisk {

namespace {

// Rows in the order of StatisticsRow.
constexpr StatisticsCaptions Captions[] = {
    {"STATISTICS",
     {"Time this run:", "Time played:", "Taps:", "Gold this run:", "Gold in all:", "Deliveries:", "Miners hired:",
      "Upgrades bought:", "Ascensions:", "Red gems earned:", "Gold per second, taps:", "Gold per second, miners:"},
     "The browser keeps the saves for good.",
     "The browser may clear the saves when space runs short."},
    {"ESTADÍSTICAS",
     {"Tiempo de esta partida:", "Tiempo jugado:", "Toques:", "Oro de esta partida:", "Oro en total:", "Entregas:",
      "Mineros contratados:", "Mejoras compradas:", "Ascensiones:", "Gemas rojas ganadas:", "Oro por segundo, toques:",
      "Oro por segundo, mineros:"},
     "El navegador conserva las partidas para siempre.",
     "El navegador puede borrar las partidas si le falta espacio."},
    {"ESTATÍSTICAS",
     {"Tempo desta partida:", "Tempo jogado:", "Toques:", "Ouro desta partida:", "Ouro no total:", "Entregas:",
      "Mineiros contratados:", "Melhorias compradas:", "Subidas:", "Gemas vermelhas ganhas:", "Ouro por segundo, toques:",
      "Ouro por segundo, mineiros:"},
     "O navegador guarda os jogos para sempre.",
     "O navegador pode apagar os jogos se faltar espaço."},
    {"STATISTICHE",
     {"Tempo di questa partita:", "Tempo di gioco:", "Tocchi:", "Oro di questa partita:", "Oro in totale:", "Consegne:",
      "Minatori assunti:", "Miglioramenti acquistati:", "Ascensioni:", "Gemme rosse vinte:", "Oro al secondo, tocchi:",
      "Oro al secondo, minatori:"},
     "Il browser conserva i salvataggi per sempre.",
     "Il browser può cancellare i salvataggi se manca spazio."},
    {"STATISTIKEN",
     {"Zeit dieser Runde:", "Spielzeit:", "Berührungen:", "Gold dieser Runde:", "Gold insgesamt:", "Lieferungen:",
      "Angeheuerte Minenarbeiter:", "Gekaufte Upgrades:", "Aufstiege:", "Gewonnene rote Edelsteine:", "Gold pro Sekunde, Berührungen:",
      "Gold pro Sekunde, Minenarbeiter:"},
     "Der Browser behält die Spielstände dauerhaft.",
     "Der Browser darf die Spielstände bei Platzmangel löschen."},
    {"STATISTIQUES",
     {"Temps de cette partie:", "Temps de jeu:", "Touches:", "Or de cette partie:", "Or au total:", "Livraisons:",
      "Mineurs embauchés:", "Améliorations achetées:", "Montées:", "Gemmes rouges gagnées:", "Or par seconde, touches:",
      "Or par seconde, mineurs:"},
     "Le navigateur garde les sauvegardes pour de bon.",
     "Le navigateur peut effacer les sauvegardes s'il manque de place."},
};

}  // namespace

// The table is constant and its views refer to string literals, so the pointer stays valid for the
// whole program and the caller frees nothing. Callers must handle nullptr: Statistics keeps its
// old captions in one place and falls back to language 0 in another.
const StatisticsCaptions* StatisticsCaptionsFor(int32_t language) {
  // The upper bound follows the table's size: 5 gives French, 6 gives nullptr, and a seventh set
  // would be accepted without a change here.
  if (language < 0 || language >= static_cast<int32_t>(std::size(Captions))) return nullptr;
  return &Captions[language];
}

}  // namespace Vendrisk
