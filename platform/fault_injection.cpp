/*
 * Keeps one process-wide fault that set-up calls query; injecting another replaces it.
 */
#include "fault_injection.h"

namespace orvane::platform {

namespace {

SetupFault gFault = SetupFault::None;

}  // namespace

void InjectSetupFault(SetupFault Fault) { gFault = Fault; }
bool SetupFaultIs(SetupFault Fault) { return gFault == Fault; }

}  // namespace orvane::platform
