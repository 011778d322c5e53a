#pragma once
#include <string>
#include <vector>

#include "engine/Input.h"

namespace Engine {

/// What the keys do in a scene, registered by its content by object names. The scene applies
/// the frame's key presses before it resolves the clicks, so a key does what a click would.
class KeyBindings {
 public:
  /// While the object `panel` is shown, Escape presses its close control `closeControl`.
  /// When several such panels are shown, the one registered last (drawn on top) closes.
  void CloseWithEscape(std::string panel, std::string closeControl) {
    escapes.push_back({std::move(panel), std::move(closeControl)});
  }
  /// The key clicks over the control's centre, as the mouse would: nothing when the control is
  /// hidden, not interactable or covered (a panel's shade takes the click).
  void Press(Key key, std::string control) { presses.push_back({key, std::move(control)}); }
  /// The key taps the object as a click (or a touch) over its centre would.
  void Tap(Key key, std::string object) { taps.push_back({key, std::move(object)}); }

  struct Escape {
    std::string panel;
    std::string closeControl;
  };
  struct Binding {
    Key key;
    std::string name;
  };
  const std::vector<Escape>& Escapes() const { return escapes; }
  const std::vector<Binding>& Presses() const { return presses; }
  const std::vector<Binding>& Taps() const { return taps; }

 private:
  std::vector<Escape> escapes;
  std::vector<Binding> presses;
  std::vector<Binding> taps;
};

}  // namespace Engine
