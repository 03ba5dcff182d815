// Which backend the layer runs on (TheBackend, in backend.h), and whether it
// is up: between TApplication::Initialize and the application's end.
#pragma once

#include "backend.h"

namespace orvane::platform {

void StartBackend();
void StopBackend();
// Null before StartBackend and after StopBackend.
Backend* RunningBackend();

}  // namespace orvane::platform
