// A connection of the program's own, with its own Xlib handlers (kept apart
// from Xlib's headers, whose names clash with the layer's).
#pragma once

namespace program_connection {

// Sets the program's error and I/O error handlers; true once done.
bool SetHandlers();
// Errors the program's error handler has seen.
int Errors();
// Opens the connection, on $DISPLAY; false when it cannot.
bool Open();
// A request that fails (BadWindow), waited for.
void Fail();
// Breaks the connection and makes a request: the I/O error handler writes
// its line and ends the process with 42.
void Lose();
void Close();

}  // namespace program_connection
