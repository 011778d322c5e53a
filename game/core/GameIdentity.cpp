#include "game/core/GameIdentity.h"

namespace Vendrisk {

const Engine::AppIdentity& GameIdentity() {
  static const Engine::AppIdentity identity{
      .name = "Deep Veins",
      .folder = "deepveins",
      .version = DV_VERSION,
      .lockFile = "deepveins.lock",
      // The page ships the two it draws with (scripts/web cuts them down to the texts' letters).
      .fonts = {{"DejaVu Sans", "fonts-dejavu-core", "DejaVuSans.ttf"},
                {"DotGothic16", "fonts-dotgothic16", "DotGothic16-Regular.ttf"},
                {"Unifont", "fonts-unifont", ""}},
      // The scene's pixel font is not shipped by Debian: the nearest free pixel fonts stand in.
      .fontAliases = {{"VT323", {"DotGothic16", "Unifont"}, true}},
  };
  return identity;
}

}  // namespace Vendrisk
