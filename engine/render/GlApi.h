// The GL entry points we use, fetched from the context at start-up (no loader
// library). Private to the renderer: nothing public includes it.
#pragma once

#include <GL/glcorearb.h>

namespace engine::gl {

// The one list of GL functions, expanded once to declare the pointers and once to load them, so
// the two cannot drift apart. UPPER must match the type name in glcorearb.h and Name the function
// without its gl prefix: X(CLEAR, Clear) gives the member Clear of type PFNGLCLEARPROC and the
// lookup of "glClear". A new function needs only an entry here, but Load fails when the context
// lacks it, so list just what the renderer cannot do without. Each line except the last must end
// in a backslash, or the list is cut short there.
#define WINGOVER_GL_FUNCTIONS(X)                                               \
  X(VIEWPORT, Viewport) X(CLEARCOLOR, ClearColor) X(CLEAR, Clear)              \
  X(ENABLE, Enable) X(DISABLE, Disable) X(BLENDFUNC, BlendFunc)                \
  X(DEPTHFUNC, DepthFunc) X(DEPTHMASK, DepthMask) X(CULLFACE, CullFace)        \
  X(FRONTFACE, FrontFace) X(SCISSOR, Scissor) X(GETSTRING, GetString)          \
  X(GETERROR, GetError) X(READPIXELS, ReadPixels) X(PIXELSTOREI, PixelStorei)  \
  X(GENTEXTURES, GenTextures) X(DELETETEXTURES, DeleteTextures)                \
  X(BINDTEXTURE, BindTexture) X(TEXIMAGE2D, TexImage2D)                        \
  X(TEXPARAMETERI, TexParameteri) X(ACTIVETEXTURE, ActiveTexture)              \
  X(GENFRAMEBUFFERS, GenFramebuffers) X(DELETEFRAMEBUFFERS, DeleteFramebuffers) \
  X(BINDFRAMEBUFFER, BindFramebuffer) X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D) \
  X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                            \
  X(GENRENDERBUFFERS, GenRenderbuffers) X(DELETERENDERBUFFERS, DeleteRenderbuffers) \
  X(BINDRENDERBUFFER, BindRenderbuffer) X(RENDERBUFFERSTORAGE, RenderbufferStorage) \
  X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)                          \
  X(BLITFRAMEBUFFER, BlitFramebuffer) X(CREATESHADER, CreateShader)            \
  X(SHADERSOURCE, ShaderSource) X(COMPILESHADER, CompileShader)                \
  X(GETSHADERIV, GetShaderiv) X(GETSHADERINFOLOG, GetShaderInfoLog)            \
  X(DELETESHADER, DeleteShader) X(CREATEPROGRAM, CreateProgram)                \
  X(ATTACHSHADER, AttachShader) X(LINKPROGRAM, LinkProgram)                    \
  X(GETPROGRAMIV, GetProgramiv) X(GETPROGRAMINFOLOG, GetProgramInfoLog)        \
  X(DELETEPROGRAM, DeleteProgram) X(USEPROGRAM, UseProgram)                    \
  X(GETUNIFORMLOCATION, GetUniformLocation) X(GETACTIVEUNIFORM, GetActiveUniform) \
  X(UNIFORM1I, Uniform1i) X(UNIFORM1F, Uniform1f) X(UNIFORM2F, Uniform2f)      \
  X(UNIFORM3F, Uniform3f) X(UNIFORM4F, Uniform4f) X(UNIFORM3FV, Uniform3fv)    \
  X(UNIFORM4FV, Uniform4fv) X(UNIFORMMATRIX4FV, UniformMatrix4fv)              \
  X(GENVERTEXARRAYS, GenVertexArrays) X(DELETEVERTEXARRAYS, DeleteVertexArrays) \
  X(BINDVERTEXARRAY, BindVertexArray) X(GENBUFFERS, GenBuffers)                \
  X(DELETEBUFFERS, DeleteBuffers) X(BINDBUFFER, BindBuffer)                    \
  X(BUFFERDATA, BufferData) X(BUFFERSUBDATA, BufferSubData)                    \
  X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)                          \
  X(VERTEXATTRIBPOINTER, VertexAttribPointer)                                  \
  X(VERTEXATTRIBDIVISOR, VertexAttribDivisor) X(DRAWARRAYS, DrawArrays)        \
  X(DRAWARRAYSINSTANCED, DrawArraysInstanced) X(FINISH, Finish)

// A plain table of pointers, each null until Load has found it, so nothing may be called through
// it before Load returns true. After a first Load that returns false, the entries ahead of the
// missing one are set and the rest are still null.
struct Api {
// Undefined again right after use, while the list itself stays defined for GlApi.cpp to expand.
#define WINGOVER_GL_MEMBER(UPPER, Name) PFNGL##UPPER##PROC Name = nullptr;
  WINGOVER_GL_FUNCTIONS(WINGOVER_GL_MEMBER)
#undef WINGOVER_GL_MEMBER
  // Fetches every entry point; false with the first missing name in `missing`.
  bool Load(void* (*getProc)(const char*), const char** missing);
};

}  // namespace engine::gl
