#pragma once
#include "engine/AppIdentity.h"

namespace Vendrisk {

/// Deep Veins as the engine is told of it: its name, folders, version, lock file and fonts.
const Engine::AppIdentity& GameIdentity();

}  // namespace Vendrisk
