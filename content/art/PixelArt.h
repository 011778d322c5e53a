#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace Content {

/// Colour of each character of a pixel map, 0xRRGGBBAA. '.' is always transparent.
using Palette = std::map<char, uint32_t>;

/// Builds an image from equal-length rows of palette characters, top row first.
/// Throws std::invalid_argument when rows differ in length or use a character the palette lacks,
/// so a broken map fails the moment it is built.
Engine::Image ImageFromMap(const std::vector<std::string>& rows, const Palette& palette);

/// Every sprite of the game by name: world props (miner frames, cart, veins, house, wheel, ground,
/// backdrop, sky, clouds), icons, gems, flags and the nine-slice panels and buttons.
std::map<std::string, Engine::Sprite> MakeSprites();

}  // namespace Content
