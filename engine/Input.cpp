/*
 * Turns a key name into a KeyPress by lower-casing it, taking off one leading "alt+" and comparing
 * the rest with a fixed table of exact spellings.
 */
#include "engine/Input.h"

#include <cctype>
#include <string>

namespace Engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, so each char goes through unsigned
  // char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<KeyPress> KeyFromName(std::string_view name) {
  std::string n = Lower(name);
  KeyPress press;
  // "Alt+F11" has become "alt+f11", so "f11" is looked up; "alt+" alone leaves an empty name,
  // which matches nothing.
  if (n.rfind("alt+", 0) == 0) {
    press.alt = true;
    n.erase(0, 4);
  }
  struct Named {
    const char* name;
    Key key;
  };
  static const Named names[] = {{"escape", Key::Escape}, {"esc", Key::Escape}, {"space", Key::Space}, {"1", Key::Digit1},
                                {"2", Key::Digit2},      {"3", Key::Digit3},   {"4", Key::Digit4},     {"5", Key::Digit5},
                                {"f11", Key::F11},       {"enter", Key::Enter}, {"return", Key::Enter}};
  for (const Named& k : names) {
    if (n == k.name) {
      press.key = k.key;
      return press;
    }
  }
  return std::nullopt;
}

}  // namespace Engine
