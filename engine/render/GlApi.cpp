/*
 * Fills the table of GL function pointers by expanding the shared list into one lookup per entry.
 * The first name that getProc cannot supply stops the load, leaving the later pointers unset.
 */
#include "engine/render/GlApi.h"

namespace engine::gl {

bool Api::Load(void* (*getProc)(const char*), const char** missing) {
#define WINGOVER_GL_LOAD(UPPER, Name)                                  \
  Name = reinterpret_cast<PFNGL##UPPER##PROC>(getProc("gl" #Name));  \
  if (!Name) {                                                        \
    *missing = "gl" #Name;                                            \
    return false;                                                     \
  }
  WINGOVER_GL_FUNCTIONS(WINGOVER_GL_LOAD)
#undef WINGOVER_GL_LOAD
  return true;
}

}  // namespace engine::gl
