/*
 * Answers questions about the screen and its monitors by asking the running backend again on each
 * call. Monitor questions go through TheMonitors, whose list is never empty; Monitors and
 * TForm::Monitor rely on that. The cursor is kept here, and a change to it is passed on to the
 * forms' links.
 */
#include <orvane/platform/forms.h>

#include <algorithm>
#include <vector>

#include "backend_choice.h"
#include "form_link.h"

namespace orvane::platform {

static TScreen gScreen;
TScreen* Screen = &gScreen;

namespace {
TCursor gCursor = crDefault;  // a member would change TScreen's size
}

TCursor TScreen::Cursor() const { return gCursor; }

void TScreen::SetCursor(TCursor Value) {
  gCursor = Value;
  FormLink::ForEach([](FormLink& Link) { Link.ShowCursor(); });
}

int TScreen::Width() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenWidth() : 0;
}

int TScreen::Height() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenHeight() : 0;
}

namespace {

std::vector<TMonitor> TheMonitors() {
  std::vector<MonitorArea> areas;
  if (const Backend* backend = RunningBackend()) areas = backend->Monitors();
  // With no backend or no monitors reported, one default area stands in, so front() and *best
  // below stay valid.
  if (areas.empty()) areas.push_back({});
  const auto rect = [](const RECT& r) { return TRect{int(r.left), int(r.top), int(r.right), int(r.bottom)}; };
  std::vector<TMonitor> monitors;
  for (const MonitorArea& a : areas)
    monitors.push_back({int(monitors.size()), rect(a.Bounds), rect(a.Workarea), a.PixelsPerInch, a.Primary});
  return monitors;
}

}  // namespace

int TScreen::MonitorCount() const { return int(TheMonitors().size()); }

// An index out of range gives the primary monitor.
TMonitor TScreen::Monitors(int Index) const {
  const std::vector<TMonitor> monitors = TheMonitors();
  if (Index >= 0 && Index < int(monitors.size())) return monitors[size_t(Index)];
  for (const TMonitor& m : monitors)
    if (m.Primary) return m;
  return monitors.front();
}

// -1 is out of range, which selects the primary monitor.
int TScreen::PixelsPerInch() const { return Monitors(-1).PixelsPerInch; }

TMonitor TForm::Monitor() const {
  const std::vector<TMonitor> monitors = TheMonitors();
  const TMonitor* best = nullptr;
  // Starting below zero lets the first monitor win even when the form overlaps none.
  long bestArea = -1;
  for (const TMonitor& m : monitors) {
    const long w = std::min(Left + Width, m.BoundsRect.Right) - std::max(Left, m.BoundsRect.Left);
    const long h = std::min(Top + Height, m.BoundsRect.Bottom) - std::max(Top, m.BoundsRect.Top);
    // Both sides are tested because two negative ones would multiply to a positive area.
    const long area = w > 0 && h > 0 ? w * h : 0;
    // A form from x 1800 to 2200 over monitors meeting at 1920 overlaps them by 120 and 280, so
    // the second wins.
    if (area > bestArea || (area == bestArea && m.Primary)) best = &m, bestArea = area;
  }
  return *best;
}

}  // namespace orvane::platform
