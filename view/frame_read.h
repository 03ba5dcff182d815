// Reading the frame in a window's back buffer, multisampled or not.
#pragma once

namespace orvane::view {

// Width x height RGB pixels of the back buffer of the window's framebuffer,
// rows bottom first, as glReadPixels gives them with the pack state in
// force. Multisampled, the buffer is resolved first: Mesa's llvmpipe reads
// such a buffer unresolved, its edges without the samples that the window
// shows.
void ReadBackBuffer(int Width, int Height, bool Multisampled, unsigned char* Rgb);

}  // namespace orvane::view
