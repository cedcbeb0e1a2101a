// Load checks the interface components share: an animator that must offer the
// states its component plays, and a row of marks with one ghost per mark.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace engine {
class UIImage;
}

namespace game::interface_checks {

// "" when the animator has every state; `who` names it in the message.
inline std::string MissingState(const engine::Animator& a, std::initializer_list<const char*> states,
                                const std::string& who) {
  for (const char* s : states)
    if (!a.HasState(s)) return who + " needs the state \"" + s + "\"";
  return "";
}

// "" when there are at least `least` marks, each set, and a ghost for each.
template <class Ghost>
std::string MarksAndGhosts(const std::vector<engine::Handle<engine::UIImage>>& marks, size_t least,
                           const std::string& marksField, const std::string& why,
                           const std::vector<engine::Handle<Ghost>>& ghosts, const std::string& ghostsField,
                           const std::string& ghostType) {
  if (marks.size() < least)
    return marksField + " needs at least " + std::to_string(least) + " mark" + (least > 1 ? "s" : "") + " (" + why +
           "), has " + std::to_string(marks.size());
  for (size_t k = 0; k < marks.size(); ++k)
    if (!marks[k]) return marksField + "/" + std::to_string(k) + " must name a UIImage";
  if (ghosts.size() < marks.size())
    return ghostsField + " needs one ghost per mark (" + std::to_string(marks.size()) + "), has " +
           std::to_string(ghosts.size());
  for (size_t k = 0; k < ghosts.size(); ++k)
    if (!ghosts[k]) return ghostsField + "/" + std::to_string(k) + " must name a " + ghostType;
  return "";
}

}  // namespace game::interface_checks
