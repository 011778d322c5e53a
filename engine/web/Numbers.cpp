#include "engine/NumberChars.h"
#include "engine/Platform.h"

namespace Engine::Platform {

// The browser's C++ library has no floating-point std::to_chars: the C library's printf.
std::string ScientificText(double value, int precision) { return PrintedScientificText(value, precision); }

}  // namespace Engine::Platform
