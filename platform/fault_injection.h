// A seam for tests: makes one call of the graphics set-up fail, as it would on a
// display without a usable OpenGL surface. Nothing in the program sets it.
#pragma once

namespace orvane::platform {

enum class SetupFault { None, ChoosePixelFormat, SetPixelFormat, CreateContext, MakeCurrent };

// The named call reports failure every time until the fault is set to None.
void InjectSetupFault(SetupFault Fault);
bool SetupFaultIs(SetupFault Fault);

}  // namespace orvane::platform
