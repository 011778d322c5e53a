#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/Widgets.h"
#include "game/ui/WidgetField.h"

namespace Vendrisk {

class GameController;

/// The settings panel's switches of the window's own settings, kept with the window (in
/// window.conf on the desktop), never in the save: mute in background (music and sounds pause
/// while the window is behind another or minimised, on unless the player turns it off) and
/// fullscreen, and the line of the keys the game answers. Fullscreen and the keys show where
/// there is a keyboard (not on a phone).
class WindowSwitches : public Engine::ComponentOf<WindowSwitches> {
 public:
  Engine::Text* TextMuteInBackground = nullptr;
  Engine::ImageWidget* ImageMuteInBackground = nullptr;
  Engine::Text* TextFullscreen = nullptr;
  Engine::ImageWidget* ImageFullscreen = nullptr;
  Engine::Button* FullscreenSwitch = nullptr;
  Engine::Text* TextKeys = nullptr;
  /// The widget fields by name, the snapshot's and the wiring's.
  static const std::array<WidgetField<WindowSwitches>, 6> Widgets;
  /// The switch's picture when on and when off.
  const Engine::Sprite* SwitchOn = nullptr;
  const Engine::Sprite* SwitchOff = nullptr;

  void Start() override;
  void Update() override;

  /// Bound to MuteInBackgroundSwitch and FullscreenSwitch.
  void SwitchMuteInBackground();
  void SwitchFullscreen();
  /// Writes the texts in the record's language and the switches as they stand.
  void Refresh();

 private:
  GameController* gameController = nullptr;
};

inline constexpr std::array<WidgetField<WindowSwitches>, 6> WindowSwitches::Widgets{{
    {"TextMuteInBackground", &WindowSwitches::TextMuteInBackground},
    {"ImageMuteInBackground", &WindowSwitches::ImageMuteInBackground},
    {"TextFullscreen", &WindowSwitches::TextFullscreen},
    {"ImageFullscreen", &WindowSwitches::ImageFullscreen},
    {"FullscreenSwitch", &WindowSwitches::FullscreenSwitch},
    {"TextKeys", &WindowSwitches::TextKeys},
}};
static_assert(NamesDistinct(WindowSwitches::Widgets));

/// The switches' texts in one language.
struct WindowSwitchTexts {
  std::string_view muteInBackground;
  std::string_view fullscreen;
  std::string_view keys;
};
/// The texts of one language (0 English .. 5 France); nullptr for a value outside 0..5.
const WindowSwitchTexts* WindowSwitchTextsFor(int32_t language);

}  // namespace Vendrisk
