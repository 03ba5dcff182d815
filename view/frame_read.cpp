/*
 * Copies the window's pixels into memory. A multisampled buffer is first blitted into a temporary
 * single-sampled framebuffer and read from there; otherwise, or if that framebuffer is incomplete,
 * the pixels are read directly.
 */
#define GL_GLEXT_PROTOTYPES
#include "frame_read.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace orvane::view {

namespace {

// Through a single-sampled renderbuffer of the same size; the GL state the
// frame left (bindings, scissor) is as it was afterwards.
bool ReadResolved(int width, int height, unsigned char* rgb) {
  GLint readFramebuffer = 0, drawFramebuffer = 0, renderbuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLuint colour = 0, resolved = 0;
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolved);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The scissor box clips blits too; left on, it would leave the pixels outside it uncopied.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    // glReadPixels takes its pixels from the read framebuffer, so the resolved copy has to replace
    // the window's there.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  // Restored before the deletions, since deleting a bound object resets its binding to 0.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
  glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
  glDeleteFramebuffers(1, &resolved);
  glDeleteRenderbuffers(1, &colour);
  return complete;
}

}  // namespace

void ReadBackBuffer(int Width, int Height, bool Multisampled, unsigned char* Rgb) {
  // A failed resolve has written nothing to Rgb, so the direct read can follow. Rgb must allow for
  // row padding: with a pack alignment of 4, a row of 5 pixels takes 16 bytes, not 15.
  if (Multisampled && ReadResolved(Width, Height, Rgb)) return;
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Rgb);
}

}  // namespace orvane::view
