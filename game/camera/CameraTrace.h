// The "camera" trace section: the main camera's position, the field of view it
// was drawn with, its shake and its enabled image effects in chain order. Each
// camera component installs it on creation, owned by itself, so it is there
// exactly while a scene has one of them.
#pragma once

namespace engine {
class Component;
}

namespace game {

void InstallCameraTrace(engine::Component& owner);

}  // namespace game
