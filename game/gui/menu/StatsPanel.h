// The statistics panel: the player's lifetime statistics as one block of text,
// each number larger and in the next of a cycle of accent colours, the whole
// upper-cased. Built afresh each time the panel is shown; the colours go on
// where the last showing left off.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Registry;
class UIText;
}  // namespace engine

namespace game {

class StatsPanel : public engine::Component {
 public:
  static constexpr int valueSize = 36;  // the markup size of a number
  static constexpr int maxShownLastLevelKills = 999;

  engine::Handle<engine::UIText> textContent;
  std::vector<glm::vec4> accentColors;  // at least one
  int colorIndex = 0;                   // the next accent colour

  static void Register(engine::Registry& r);

  void OnEnable() override;

  std::string Wrap(int i);
  std::string Wrap(const std::string& s);
  void PopulateGUITextWithContent(const std::string& s);
  // The whole text before upper-casing, from the stored statistics; advances the colours.
  std::string BuildText();
  // Whole seconds as "{0}d {1}h {2}m {3}s".
  static std::string FormatPlayTime(int seconds);
};

}  // namespace game
