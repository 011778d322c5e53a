/*
 * Places a scroll view's column from one clamped offset: Reveal works out a new offset, and
 * ScrollTo stores it and moves the content.
 */
#include <algorithm>

#include "engine/Widgets.h"

namespace Engine {

float ScrollView::MostOffset() const {
  if (content == nullptr) return 0;
  return std::max(0.0f, content->Size().y - Object().Size().y);
}

void ScrollView::ScrollTo(float pixels) {
  // std::clamp would let a NaN through, so it becomes 0.
  offset = std::isfinite(pixels) ? std::clamp(pixels, 0.0f, MostOffset()) : 0.0f;
  if (content == nullptr) return;
  // Offset 0: the column's top at the top of the box.
  const Vec3 local = content->LocalPosition();
  // Positions are centres with y up: a 300 column in a 100 box sits at -100, its top at 50, the
  // box's top.
  content->SetLocalPosition({local.x, (Object().Size().y - content->Size().y) / 2 + offset, local.z});
}

void ScrollView::Reveal(const GameObject& widget) {
  const float top = Object().Position().y + Object().Size().y / 2;
  const float bottom = top - Object().Size().y;
  const float y = widget.Position().y;
  const float half = HitSize(widget).y / 2;
  if (y + half > top) {
    ScrollTo(offset - (y + half - top));
  } else if (y - half < bottom) {
    ScrollTo(offset + (bottom - (y - half)));
  }
}

}  // namespace Engine
