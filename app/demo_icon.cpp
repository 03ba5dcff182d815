/*
 * Resolves the running executable's path, cuts it to its directory and tries two icon files from
 * there until one loads.
 */
#include "demo_icon.h"

#include <limits.h>
#include <unistd.h>

#include <string>

#include <orvane/platform/forms.h>

using namespace orvane::platform;

void LoadDemoIcon() {
  // The program's directory, wherever the prefix was moved.
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink truncates silently, so a full buffer may hold a cut path.
  if (length <= 0 || length == ssize_t(sizeof path)) return;
  std::string directory(path, std::size_t(length));
  // Keeps the slash: /opt/bin/demo becomes /opt/bin/.
  directory.erase(directory.rfind('/') + 1);
  for (const std::string& file : {directory + "orvane-demo.png", directory + ORVANE_DEMO_ICON_FROM_BINDIR})
    if (Application->Icon()->LoadFromFile(file)) return;
}
