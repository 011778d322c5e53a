/*
 * Keeps a settings panel's switch pictures, captions and key line in step with the device and the
 * chosen language. Update runs Refresh every time, and Refresh reads the device's flags afresh, so
 * a change made elsewhere shows here too. The two switch handlers change the device first and then
 * call Refresh, so the picture follows the press at once. The flags live in the device alone; this
 * component keeps just the controller, which it needs for the language.
 */
#include "game/ui/WindowSwitches.h"

#include "engine/Device.h"
#include "engine/Input.h"
#include "game/core/GameController.h"

namespace Vendrisk {

namespace {

// The row's position is the language number, so rows must not be reordered; a row added at the end
// widens the accepted range through std::size.
constexpr WindowSwitchTexts Texts[] = {
    {"Mute in background", "Fullscreen", "Keys: Space taps the wall, 1-5 buy, Esc closes, F11 fullscreen"},
    {"Silencio en segundo plano", "Pantalla completa",
     "Teclas: Espacio toca la pared, 1-5 compran, Esc cierra, F11 pantalla completa"},
    {"Silenciar em segundo plano", "Tela cheia", "Teclas: Espaço toca a parede, 1-5 compram, Esc fecha, F11 tela cheia"},
    {"Muto in secondo piano", "Schermo intero", "Tasti: Spazio tocca la parete, 1-5 comprano, Esc chiude, F11 schermo intero"},
    {"Im Hintergrund stumm", "Vollbild", "Tasten: Leertaste tippt die Wand an, 1-5 kaufen, Esc schließt, F11 Vollbild"},
    {"Muet en arrière-plan", "Plein écran", "Touches : Espace touche la paroi, 1-5 achètent, Échap ferme, F11 plein écran"},
};

}  // namespace

const WindowSwitchTexts* WindowSwitchTextsFor(int32_t language) {
  // With six rows, 5 gives the last one, while 6 or -1 gives nullptr.
  if (language < 0 || language >= static_cast<int32_t>(std::size(Texts))) return nullptr;
  return &Texts[language];
}

void WindowSwitches::Start() {
  gameController = GetScene().FindComponentWithTag<GameController>("GameController");
  Refresh();
}

void WindowSwitches::Update() { Refresh(); }

void WindowSwitches::SwitchMuteInBackground() {
  Engine::Device& device = GetScene().GetDevice();
  device.muteInBackground = !device.muteInBackground;
  Refresh();
}

void WindowSwitches::SwitchFullscreen() {
  GetScene().GetDevice().ToggleFullscreen();
  Refresh();
}

void WindowSwitches::Refresh() {
  const Engine::Device& device = GetScene().GetDevice();
  const WindowSwitchTexts* texts = nullptr;
  if (gameController != nullptr && gameController->GameData != nullptr) {
    texts = WindowSwitchTextsFor(static_cast<int32_t>(gameController->GameData->LanguageGame));
  }
  // Row 0 exists, so texts is not null from here on, even with no controller, no record or an
  // unknown language.
  if (texts == nullptr) texts = WindowSwitchTextsFor(0);
  const auto set = [](Engine::Text* t, std::string_view s) {
    // Comparing first avoids building a new string on each Update when nothing changed.
    if (t != nullptr && t->text != s) t->text = std::string(s);
  };
  set(TextMuteInBackground, texts->muteInBackground);
  set(TextFullscreen, texts->fullscreen);
  set(TextKeys, texts->keys);
  if (ImageMuteInBackground != nullptr) ImageMuteInBackground->sprite = device.muteInBackground ? SwitchOn : SwitchOff;
  if (ImageFullscreen != nullptr) ImageFullscreen->sprite = device.fullscreen ? SwitchOn : SwitchOff;
  // A phone has no keys and no window to fill the screen with.
  const bool keyboard = !GetScene().GetInput().mobilePlatform;
  const auto show = [](Engine::Component* c, bool on) {
    if (c != nullptr && c->Object().ActiveSelf() != on) c->Object().SetActive(on);
  };
  show(TextFullscreen, keyboard);
  show(FullscreenSwitch, keyboard);
  show(TextKeys, keyboard);
}

}  // namespace Vendrisk
