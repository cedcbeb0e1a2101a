// Marks a dialog: while it is shown, the pointer reaches only what is drawn from
// it upwards (its own contents and anything above it); a press anywhere else is
// swallowed rather than falling through to the screen below.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Registry;

class UIModalPanel : public Component {
 public:
  static void Register(Registry& r);
};

}  // namespace engine
