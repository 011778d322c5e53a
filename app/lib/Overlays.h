#pragma once
#include <optional>

#include "engine/Math.h"
#include "engine/render/Renderer.h"

namespace App {

class GameApp;

/// Draws what the local services show over the game: the rewarded video and the games
/// service's leaderboards and achievements screens.
void DrawOverlays(GameApp& app, Engine::Renderer& renderer);
/// A click while an overlay is shown goes to it (its close control); true when one took it.
bool OverlayClick(GameApp& app, Engine::Vec2 point);
/// Does what the shown overlay's close control does (nothing when none is shown).
void OverlayClose(GameApp& app);
/// The area of the shown overlay's close control, screen pixels; nothing when none is shown.
std::optional<Engine::ScreenRect> OverlayCloseRect(GameApp& app);
/// Whether an overlay covers the game.
bool OverlayShown(GameApp& app);

}  // namespace App
