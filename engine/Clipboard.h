#pragma once
#include <functional>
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
  /// Puts `text` on the clipboard and calls `done` with whether the system took it: at once
  /// where it answers at once, later where it answers later (the browser's clipboard).
  virtual void SetTextThen(const std::string& text, std::function<void(bool)> done) { done(SetText(text)); }
  /// Calls `done` with the clipboard's text (nothing: none, or refused), at once or later; the
  /// browser's offers a file to choose when its clipboard gives no save text.
  virtual void TextThen(std::function<void(std::optional<std::string>)> done) { done(Text()); }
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
