#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "engine/Widgets.h"

namespace Vendrisk {

/// One widget field of a class the content wires to the screen: its name (the snapshot's key),
/// the member that points at the widget, and the name of the widget's object (what scripts touch
/// and press it by), the field's own name unless the table changes it. A wired class keeps
/// its table as `static const std::array<WidgetField<C>, N> Widgets`.
template <class Owner>
struct WidgetField {
  using Member = std::variant<Engine::Canvas* Owner::*, Engine::ImageWidget* Owner::*, Engine::Text* Owner::*, Engine::Button* Owner::*>;

  constexpr WidgetField() = default;
  template <class W>
  constexpr WidgetField(std::string_view name, W* Owner::*member) : Name(name), Pointer(member), Object(name) {}

  std::string_view Name;
  Member Pointer;
  std::string_view Object;

  /// The widget this field of `owner` points at; nullptr before the scene is wired.
  Engine::Component* Of(const Owner& owner) const {
    return std::visit([&owner](auto member) -> Engine::Component* { return owner.*member; }, Pointer);
  }
  template <class W>
  constexpr bool Is(W* Owner::*member) const {
    const auto* p = std::get_if<W * Owner::*>(&Pointer);
    return p != nullptr && *p == member;
  }
};

/// The object name its class's table gives `member`: the name the content builds its widget
/// under. A member missing from the table gives an empty name (the wiring test fails on it).
template <class Owner, class W>
constexpr std::string_view WidgetObject(W* Owner::*member) {
  for (const auto& f : Owner::Widgets) {
    if (f.Is(member)) return f.Object;
  }
  return {};
}

/// Calls `visit(name, widget)` for every widget field of `owner`, in its table's order.
template <class Owner, class Visit>
void ForEachWidget(const Owner& owner, Visit&& visit) {
  for (const auto& f : Owner::Widgets) visit(f.Name, f.Of(owner));
}

/// No two fields of `fields` share a name or an object's name.
template <class Field, std::size_t N>
constexpr bool NamesDistinct(const std::array<Field, N>& fields) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (fields[i].Name == fields[j].Name || fields[i].Object == fields[j].Object) return false;
    }
  }
  return true;
}

}  // namespace Vendrisk
