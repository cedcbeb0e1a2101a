/*
 * Registers a marker component without fields; its presence on an entity is its whole content.
 */
#include "engine/ui/UIModalPanel.h"

#include "engine/core/Registry.h"

namespace engine {

void UIModalPanel::Register(Registry& r) { r.Register<UIModalPanel>("UIModalPanel"); }

}  // namespace engine
