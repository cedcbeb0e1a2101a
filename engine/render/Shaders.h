// Our GLSL, written once for desktop GL 3.3 core and GLSL ES 3.00 (phones):
// only the version line differs.
#pragma once

#include <string>

namespace engine::shaders {

enum class Program { World, WorldPointLit, Unlit, Sprite, Blit, Tint, Dim, Grade, Ui, Count };

const char* Name(Program p);
// A shader's name as start-up warm-ups give it: a program's name before any
// ", " ("world" names both world programs).
bool IsShaderName(const std::string& name);
// Whether program p is one of the shader called `name`.
bool IsVariantOf(Program p, const std::string& name);
// Complete source of one stage (vertex when `vertex`), for desktop or ES.
std::string Source(Program p, bool vertex, bool es);

}  // namespace engine::shaders
