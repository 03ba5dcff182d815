// A GLX context for windows of one frame-buffer configuration.
#pragma once

#include <GL/glx.h>

#include "../backend.h"

namespace orvane::platform::x11 {

class DisplayBackend;

class GlxContext final : public GlContext {
public:
  GlxContext(DisplayBackend& Backend, GLXContext Context) : FBackend(Backend), FContext(Context) {}
  ~GlxContext() override;
  GLXContext Handle() const { return FContext; }

private:
  DisplayBackend& FBackend;
  GLXContext FContext;
};

}  // namespace orvane::platform::x11
