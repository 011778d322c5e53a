#include "game/ui/LocalisedTexts.h"

namespace Vendrisk {

namespace {

using Captions = std::array<std::string_view, CaptionCount>;

// One caption set per language, entries in the order of CaptionWidgetNames. The texts are
// kept exactly as the game has always shown them, uneven accents and capitals included.
// "\u200B\u200B" is a pair of zero-width spaces that belongs to the German text.

constexpr Captions EnglishCaptions = {
    "Music",  // TextMusic
    "Sound",  // TextSound
    "Language",  // TextLanguage
    "ASCEND",  // TextTitleAscend
    "If you want to get red gems, you must restart the progress of the game. You can spend red gems to get permanent improvements.",  // TextInfoRedGem
    "Win a red gem:",  // TextWinOneRedGem
    "You can win an extra red gem for free by watching a video:",  // TextWinTwoRedGem
    "INCREASE MINER PRODUCTION",  // TextTitleMinerProduction
    "LEVEL:",  // TextTitleMinerProductionLevel
    "Production:",  // TextTitleMinerContratationProduction
    "Increase Level",  // TextTitleIncreaseMinerProduction
    "Price:",  // TextTitleIncreaseMinerProductionPrice
    "INCREASE TOUCH PRODUCTION",  // TextTitleTouchProduction
    "LEVEL:",  // TextTitleTouchProductionLevel
    "Production:",  // TextTitleTouchProductionUI
    "Increase Level",  // TextTitleIncreaseTouchProduction
    "Price:",  // TextTitleIncreaseTouchProductionPrice
    "INCREASE MAXIMUM MINERS",  // TextTitleMaxMinerContratation
    "LEVEL:",  // TextTitleMaxMinerContratationLevel
    "Max. Miners:",  // TextTitleMaxMinerContratationProduction
    "Increase Level",  // TextTitleIncreaseMaxMinerContratation
    "Price:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Red gems available:",  // TextTitleRedGemAvailable
    "IMPROVE TOUCH",  // TextTitleTouch
    "Level:",  // TextTitleLevelTouch
    "Price:",  // TextTitlePriceTouch
    "HIRE MINER",  // TextTitleContratation
    "Miners:",  // TextTitleNumberMiners
    "Price:",  // TextTitlePriceContratationMinerUI
    "WALKING SPEED",  // TextTitleSpeed
    "Level:",  // TextTitleLevelSpeed
    "Price:",  // TextTitlePriceLevelSpeedUI
    "GOLD GAIN",  // TextTitleGoldGain
    "Level:",  // TextTitleLevelGoldGain
    "Price:",  // TextTitlePriceLevelGoldGain
    "MINING SPEED",  // TextTitleMiningSpeed
    "Level:",  // TextTitleLevelMiningSpeed
    "Price:",  // TextTitlePriceLevelMiningSpeedUI
    "ASCEND",  // TextAscendUI
    "SCORE",  // TextButtonGooglePlay
    "Hello! Are you enjoying the game? You can leave us your opinion in the Play Store, you will help us improve. \nThank you very much.",  // TextGooglePlay
};

constexpr Captions SpanishCaptions = {
    "Música",  // TextMusic
    "Sonido",  // TextSound
    "Idioma",  // TextLanguage
    "ASCENDER",  // TextTitleAscend
    "Si quieres obtener gemas rojas, debes reiniciar el progreso del juego. Puedes gastar gemas rojas para obtener mejoras permanentes.",  // TextInfoRedGem
    "Ganar una gema roja:",  // TextWinOneRedGem
    "Puedes ganar una gema roja extra gratis viendo un video:",  // TextWinTwoRedGem
    "AUMENTAR PRODUCCIÓN MINEROS",  // TextTitleMinerProduction
    "NIVEL:",  // TextTitleMinerProductionLevel
    "Producción:",  // TextTitleMinerContratationProduction
    "Aumentar nivel",  // TextTitleIncreaseMinerProduction
    "Precio:",  // TextTitleIncreaseMinerProductionPrice
    "AUMENTAR PRODUCCIÓN TÁCTIL",  // TextTitleTouchProduction
    "NIVEL:",  // TextTitleTouchProductionLevel
    "Producción:",  // TextTitleTouchProductionUI
    "Aumentar Nivel",  // TextTitleIncreaseTouchProduction
    "Precio:",  // TextTitleIncreaseTouchProductionPrice
    "AUMENTAR NÚMERO MÁXIMO DE MINEROS",  // TextTitleMaxMinerContratation
    "NIVEL:",  // TextTitleMaxMinerContratationLevel
    "Máx. Mineros:",  // TextTitleMaxMinerContratationProduction
    "Aumentar Nivel",  // TextTitleIncreaseMaxMinerContratation
    "Precio:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Gemas rojas disponibles:",  // TextTitleRedGemAvailable
    "MEJORAR TOQUE",  // TextTitleTouch
    "Nivel:",  // TextTitleLevelTouch
    "Precio:",  // TextTitlePriceTouch
    "CONTRATAR MINERO",  // TextTitleContratation
    "Mineros:",  // TextTitleNumberMiners
    "Precio:",  // TextTitlePriceContratationMinerUI
    "VELOCIDAD MOVIMIENTO",  // TextTitleSpeed
    "Nivel:",  // TextTitleLevelSpeed
    "Precio:",  // TextTitlePriceLevelSpeedUI
    "GANANCIA DE ORO",  // TextTitleGoldGain
    "Nivel:",  // TextTitleLevelGoldGain
    "Precio:",  // TextTitlePriceLevelGoldGain
    "VELOCIDAD DE MINERÍA",  // TextTitleMiningSpeed
    "Nivel:",  // TextTitleLevelMiningSpeed
    "Precio:",  // TextTitlePriceLevelMiningSpeedUI
    "ASCENDER",  // TextAscendUI
    "PUNTUAR",  // TextButtonGooglePlay
    "¡Hola! ¿Te está gustando el juego? Puedes dejarnos tu opinión en la Play Store, nos ayudarás a mejorar.\nMuchas gracias.",  // TextGooglePlay
};

constexpr Captions PortugalCaptions = {
    "Música",  // TextMusic
    "Som",  // TextSound
    "Língua",  // TextLanguage
    "SUBIR",  // TextTitleAscend
    "Se você quiser obter pedras vermelhas, reinicie o progresso do jogo. Você pode gastar jóias vermelhas para obter atualizações permanentes.",  // TextInfoRedGem
    "Ganhe uma gema vermelha:",  // TextWinOneRedGem
    "Você pode ganhar uma gema vermelha extra gratuitamente assistindo a um vídeo:",  // TextWinTwoRedGem
    "AUMENTAR A PRODUÇÃO DE MINERAÇÃO",  // TextTitleMinerProduction
    "NÍVEL:",  // TextTitleMinerProductionLevel
    "Produção:",  // TextTitleMinerContratationProduction
    "Aumentar nível",  // TextTitleIncreaseMinerProduction
    "Preço:",  // TextTitleIncreaseMinerProductionPrice
    "AUMENTAR A PRODUÇÃO DE TOQUE",  // TextTitleTouchProduction
    "NIVEL:",  // TextTitleTouchProductionLevel
    "Produção:",  // TextTitleTouchProductionUI
    "Aumentar Nível",  // TextTitleIncreaseTouchProduction
    "Preço:",  // TextTitleIncreaseTouchProductionPrice
    "AUMENTAR O NÚMERO MÁXIMO DE MENORES",  // TextTitleMaxMinerContratation
    "NÍVEL:",  // TextTitleMaxMinerContratationLevel
    "Máx. Mineiros:",  // TextTitleMaxMinerContratationProduction
    "Aumentar Nível",  // TextTitleIncreaseMaxMinerContratation
    "Preço:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Gemas vermelhas disponíveis:",  // TextTitleRedGemAvailable
    "MELHORAR O TOQUE",  // TextTitleTouch
    "Nível:",  // TextTitleLevelTouch
    "Preço:",  // TextTitlePriceTouch
    "ALUGAR MINER",  // TextTitleContratation
    "Mineiros:",  // TextTitleNumberMiners
    "Preço:",  // TextTitlePriceContratationMinerUI
    "VELOCIDADE DE MOVIMENTO",  // TextTitleSpeed
    "Nível:",  // TextTitleLevelSpeed
    "Preço:",  // TextTitlePriceLevelSpeedUI
    "GANHO DO OURO",  // TextTitleGoldGain
    "Nível:",  // TextTitleLevelGoldGain
    "Preço:",  // TextTitlePriceLevelGoldGain
    "VELOCIDADE DE MINERAÇÃO",  // TextTitleMiningSpeed
    "Nível:",  // TextTitleLevelMiningSpeed
    "Preço:",  // TextTitlePriceLevelMiningSpeedUI
    "SUBIR",  // TextAscendUI
    "PONTO",  // TextButtonGooglePlay
    "Olá! Você está gostando do jogo? Você pode nos deixar sua opinião na Play Store, nos ajudará a melhorar. \nMuito obrigado.",  // TextGooglePlay
};

constexpr Captions ItalyCaptions = {
    "Musica",  // TextMusic
    "Suono",  // TextSound
    "Linguaggio",  // TextLanguage
    "ASCENDERE",  // TextTitleAscend
    "Se vuoi ottenere gemme rosse, devi riavviare l'avanzamento del gioco. Puoi spendere gemme rosse per ottenere aggiornamenti permanenti.",  // TextInfoRedGem
    "Vinci una gemma rossa:",  // TextWinOneRedGem
    "Puoi vincere una gemma rossa extra guardando un video:",  // TextWinTwoRedGem
    "AUMENTO DELLA PRODUZIONE MINERARIA",  // TextTitleMinerProduction
    "LIVELLO:",  // TextTitleMinerProductionLevel
    "Produzione:",  // TextTitleMinerContratationProduction
    "Aumentare il livello",  // TextTitleIncreaseMinerProduction
    "Prezzo:",  // TextTitleIncreaseMinerProductionPrice
    "AUMENTA LA PRODUZIONE TOUCH",  // TextTitleTouchProduction
    "LIVELLO:",  // TextTitleTouchProductionLevel
    "Produzione:",  // TextTitleTouchProductionUI
    "Aumenta il livello",  // TextTitleIncreaseTouchProduction
    "Prezzo:",  // TextTitleIncreaseTouchProductionPrice
    "AUMENTA IL MASSIMO NUMERO DI MINERARI",  // TextTitleMaxMinerContratation
    "LIVELLO:",  // TextTitleMaxMinerContratationLevel
    "Max. Minatori:",  // TextTitleMaxMinerContratationProduction
    "Aumenta il livello",  // TextTitleIncreaseMaxMinerContratation
    "Prezzo:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Gemme rosse disponibili:",  // TextTitleRedGemAvailable
    "MIGLIORARE TOUCH",  // TextTitleTouch
    "Livello:",  // TextTitleLevelTouch
    "Prezzo:",  // TextTitlePriceTouch
    "NOLEGGIO MINER",  // TextTitleContratation
    "Minatori:",  // TextTitleNumberMiners
    "Prezzo:",  // TextTitlePriceContratationMinerUI
    "VELOCITÀ DI MOVIMENTO",  // TextTitleSpeed
    "Livello:",  // TextTitleLevelSpeed
    "Prezzo:",  // TextTitlePriceLevelSpeedUI
    "GUADAGNO D'ORO",  // TextTitleGoldGain
    "Livello:",  // TextTitleLevelGoldGain
    "Prezzo:",  // TextTitlePriceLevelGoldGain
    "VELOCITÀ MINERARIA",  // TextTitleMiningSpeed
    "Livello:",  // TextTitleLevelMiningSpeed
    "Prezzo:",  // TextTitlePriceLevelMiningSpeedUI
    "ASCENDERE",  // TextAscendUI
    "PUNTO",  // TextButtonGooglePlay
    "Ciao! Ti piace il gioco? Puoi lasciarci la tua opinione nel Play Store, ci aiuterai a migliorare. \nGrazie mille.",  // TextGooglePlay
};

constexpr Captions GermanyCaptions = {
    "Musik",  // TextMusic
    "Klang",  // TextSound
    "Sprache",  // TextLanguage
    "AUFSTEIGEN",  // TextTitleAscend
    "Wenn Sie rote Edelsteine " "\u200B\u200B" "erhalten möchten, müssen Sie den Spielfortschritt neu starten. Sie können rote Edelsteine " "\u200B\u200B" "ausgeben, um dauerhafte Upgrades zu erhalten.",  // TextInfoRedGem
    "Gewinne einen roten Edelstein:",  // TextWinOneRedGem
    "Sie können einen zusätzlichen roten Edelstein kostenlos gewinnen, indem Sie sich ein Video ansehen:",  // TextWinTwoRedGem
    "ERHÖHEN SIE DIE BERGBAUPRODUKTION",  // TextTitleMinerProduction
    "NIVEAU:",  // TextTitleMinerProductionLevel
    "Produktion:",  // TextTitleMinerContratationProduction
    "Level erhöhen",  // TextTitleIncreaseMinerProduction
    "Preis:",  // TextTitleIncreaseMinerProductionPrice
    "ERHÖHEN SIE DIE TOUCH-PRODUKTION",  // TextTitleTouchProduction
    "NIVEAU:",  // TextTitleTouchProductionLevel
    "Produktion:",  // TextTitleTouchProductionUI
    "Level erhöhen",  // TextTitleIncreaseTouchProduction
    "Preis:",  // TextTitleIncreaseTouchProductionPrice
    "ERHÖHEN SIE DIE MAXIMALE ANZAHL DER BERGBAUER",  // TextTitleMaxMinerContratation
    "NIVEAU:",  // TextTitleMaxMinerContratationLevel
    "Max. Minenarbeiter:",  // TextTitleMaxMinerContratationProduction
    "Level Erhöhen",  // TextTitleIncreaseMaxMinerContratation
    "Preis:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Rote Edelsteine " "\u200B\u200B" "vorhanden:",  // TextTitleRedGemAvailable
    "TOUCH VERBESSERN",  // TextTitleTouch
    "Niveau:",  // TextTitleLevelTouch
    "Preis:",  // TextTitlePriceTouch
    "HIRE MINER",  // TextTitleContratation
    "Minenarbeiter:",  // TextTitleNumberMiners
    "Preis:",  // TextTitlePriceContratationMinerUI
    "BEWEGUNGSGESCHWINDIGKEIT",  // TextTitleSpeed
    "Niveau:",  // TextTitleLevelSpeed
    "Preis:",  // TextTitlePriceLevelSpeedUI
    "GOLD GAIN",  // TextTitleGoldGain
    "Niveau:",  // TextTitleLevelGoldGain
    "Preis:",  // TextTitlePriceLevelGoldGain
    "Bergbaugeschwindigkeit",  // TextTitleMiningSpeed
    "Niveau:",  // TextTitleLevelMiningSpeed
    "Preis:",  // TextTitlePriceLevelMiningSpeedUI
    "AUFSTEIGEN",  // TextAscendUI
    "ERGEBNIS",  // TextButtonGooglePlay
    "Hallo! Gefällt dir das spiel Sie können uns Ihre Meinung im Play Store hinterlassen, Sie werden uns helfen, uns zu verbessern. \nVielen Dank.",  // TextGooglePlay
};

constexpr Captions FranceCaptions = {
    "Musique",  // TextMusic
    "Du son",  // TextSound
    "Langage",  // TextLanguage
    "MONTER",  // TextTitleAscend
    "Si vous souhaitez obtenir des gemmes rouges, vous devez redémarrer la progression du jeu. Vous pouvez dépenser des gemmes rouges pour obtenir des améliorations permanentes.",  // TextInfoRedGem
    "Gagnez une gemme rouge:",  // TextWinOneRedGem
    "Vous pouvez gagner une gemme rouge supplémentaire gratuitement en regardant une vidéo:",  // TextWinTwoRedGem
    "AUGMENTER LA PRODUCTION MINIÈRE",  // TextTitleMinerProduction
    "NIVEAU:",  // TextTitleMinerProductionLevel
    "Production:",  // TextTitleMinerContratationProduction
    "Augmenter le niveau",  // TextTitleIncreaseMinerProduction
    "Prix:",  // TextTitleIncreaseMinerProductionPrice
    "AUGMENTER LA PRODUCTION TACTILE",  // TextTitleTouchProduction
    "NIVEAU:",  // TextTitleTouchProductionLevel
    "Production:",  // TextTitleTouchProductionUI
    "Augmenter le niveau",  // TextTitleIncreaseTouchProduction
    "Prix:",  // TextTitleIncreaseTouchProductionPrice
    "AUGMENTER LE NOMBRE MAXIMUM DE MINEURS",  // TextTitleMaxMinerContratation
    "NIVEAU:",  // TextTitleMaxMinerContratationLevel
    "Max. Mineurs:",  // TextTitleMaxMinerContratationProduction
    "Augmenter le niveau",  // TextTitleIncreaseMaxMinerContratation
    "Prix:",  // TextTitleIncreaseMaxMinerContratationPrice
    "Gemmes rouges disponibles:",  // TextTitleRedGemAvailable
    "AMÉLIORER LE TOUCHER",  // TextTitleTouch
    "Niveau:",  // TextTitleLevelTouch
    "Prix:",  // TextTitlePriceTouch
    "EMBAUCHEZ MINER",  // TextTitleContratation
    "Mineurs:",  // TextTitleNumberMiners
    "Prix:",  // TextTitlePriceContratationMinerUI
    "VITESSE DE MOUVEMENT",  // TextTitleSpeed
    "Niveau:",  // TextTitleLevelSpeed
    "Prix:",  // TextTitlePriceLevelSpeedUI
    "GAIN D'OR",  // TextTitleGoldGain
    "Niveau:",  // TextTitleLevelGoldGain
    "Prix:",  // TextTitlePriceLevelGoldGain
    "VITESSE MINIÈRE",  // TextTitleMiningSpeed
    "Niveau:",  // TextTitleLevelMiningSpeed
    "Prix:",  // TextTitlePriceLevelMiningSpeedUI
    "MONTER",  // TextAscendUI
    "BUT",  // TextButtonGooglePlay
    "Salut! Aimez-vous le jeu? Vous pouvez nous laisser votre avis sur le Play Store, vous nous aiderez à nous améliorer. \nMerci beaucoup.",  // TextGooglePlay
};

constexpr std::array<const Captions*, 6> AllCaptions = {
    &EnglishCaptions, &SpanishCaptions, &PortugalCaptions, &ItalyCaptions, &GermanyCaptions, &FranceCaptions,
};

}  // namespace

const Captions* CaptionsFor(int32_t language) {
  if (language < 0 || static_cast<std::size_t>(language) >= AllCaptions.size()) {
    return nullptr;
  }
  return AllCaptions[static_cast<std::size_t>(language)];
}

}  // namespace Vendrisk
