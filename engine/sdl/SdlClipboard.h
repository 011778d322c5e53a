#pragma once
#include "engine/Clipboard.h"

namespace Engine {

/// The desktop's clipboard through SDL (needs SDL's video part, which the window starts).
class SdlClipboard : public Clipboard {
 public:
  bool SetText(const std::string& text) override;
  std::optional<std::string> Text() override;
};

}  // namespace Engine
