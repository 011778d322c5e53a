#include "game/stats/StatisticsTexts.h"

namespace Vendrisk {

namespace {

// Rows in the order of StatisticsRow.
constexpr StatisticsCaptions Captions[] = {
    {"STATISTICS",
     {"Time this run:", "Time played:", "Taps:", "Gold this run:", "Gold in all:", "Deliveries:", "Miners hired:",
      "Upgrades bought:", "Ascensions:", "Red gems earned:", "Gold per second, taps:", "Gold per second, miners:"}},
    {"ESTADÍSTICAS",
     {"Tiempo de esta partida:", "Tiempo jugado:", "Toques:", "Oro de esta partida:", "Oro en total:", "Entregas:",
      "Mineros contratados:", "Mejoras compradas:", "Ascensiones:", "Gemas rojas ganadas:", "Oro por segundo, toques:",
      "Oro por segundo, mineros:"}},
    {"ESTATÍSTICAS",
     {"Tempo desta partida:", "Tempo jogado:", "Toques:", "Ouro desta partida:", "Ouro no total:", "Entregas:",
      "Mineiros contratados:", "Melhorias compradas:", "Subidas:", "Gemas vermelhas ganhas:", "Ouro por segundo, toques:",
      "Ouro por segundo, mineiros:"}},
    {"STATISTICHE",
     {"Tempo di questa partita:", "Tempo di gioco:", "Tocchi:", "Oro di questa partita:", "Oro in totale:", "Consegne:",
      "Minatori assunti:", "Miglioramenti acquistati:", "Ascensioni:", "Gemme rosse vinte:", "Oro al secondo, tocchi:",
      "Oro al secondo, minatori:"}},
    {"STATISTIKEN",
     {"Zeit dieser Runde:", "Spielzeit:", "Berührungen:", "Gold dieser Runde:", "Gold insgesamt:", "Lieferungen:",
      "Angeheuerte Minenarbeiter:", "Gekaufte Upgrades:", "Aufstiege:", "Gewonnene rote Edelsteine:", "Gold pro Sekunde, Berührungen:",
      "Gold pro Sekunde, Minenarbeiter:"}},
    {"STATISTIQUES",
     {"Temps de cette partie:", "Temps de jeu:", "Touches:", "Or de cette partie:", "Or au total:", "Livraisons:",
      "Mineurs embauchés:", "Améliorations achetées:", "Montées:", "Gemmes rouges gagnées:", "Or par seconde, touches:",
      "Or par seconde, mineurs:"}},
};

}  // namespace

const StatisticsCaptions* StatisticsCaptionsFor(int32_t language) {
  if (language < 0 || language >= static_cast<int32_t>(std::size(Captions))) return nullptr;
  return &Captions[language];
}

}  // namespace Vendrisk
