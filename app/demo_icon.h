// The icon of the demo's desktop entry, for its window.
#pragma once

// Gives Application the icon (demo/orvane-demo.png): beside the program in
// the build tree, else where the install put it under the icon theme of the
// program's own prefix. Without either the window shows the desktop's own.
void LoadDemoIcon();
