/*
 * Gives a number's text in the current culture's general format.
 */
#include "game/format/PlainNumber.h"

#include "engine/Culture.h"

namespace Vendrisk {

std::string PlainNumber(double value) { return Engine::Culture::Current().FormatGeneral(value); }

}  // namespace Vendrisk
