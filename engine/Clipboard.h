#pragma once
#include <optional>
#include <string>

namespace Engine {

/// The system's clipboard, text only. The window build uses SDL's; elsewhere the device keeps
/// the text itself (MemoryClipboard), which a script can set and a snapshot can read.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  /// Puts `text` (UTF-8) on the clipboard; false when the system refused.
  virtual bool SetText(const std::string& text) = 0;
  /// The clipboard's text; nothing when it holds none or cannot be read.
  virtual std::optional<std::string> Text() = 0;
};

/// A clipboard of this process only.
class MemoryClipboard : public Clipboard {
 public:
  bool SetText(const std::string& value) override {
    text = value;
    return true;
  }
  std::optional<std::string> Text() override { return text; }

 private:
  std::optional<std::string> text;
};

}  // namespace Engine
