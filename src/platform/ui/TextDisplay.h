#pragma once

#include <string>

namespace platform {

// Something on a scene object that shows a line of text (an interface label). Game code that sets
// text (localised labels, counters, the dialogue box) talks to this, not to a widget type.
class TextDisplay {
 public:
  virtual ~TextDisplay() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual const std::string& GetText() const = 0;
};

}  // namespace platform
