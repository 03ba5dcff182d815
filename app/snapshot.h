// orvane-demo --snapshot FILE.png [--size WIDTHxHEIGHT]: the demo's first
// frame written to a PNG file, on whichever backend runs, and the end.
#pragma once

#include <optional>
#include <string>

struct SnapshotRequest {
  std::string File;
  int Width = 0, Height = 0;  // 0: the form's own size
};

// The request the arguments make; none when they ask for no snapshot. Bad
// arguments are one line on stderr and the end with status 2.
std::optional<SnapshotRequest> SnapshotAsked();

// Shows the demo at the size asked for, writes its first frame and returns
// the exit status: 0, or 1 with one line on stderr when the file cannot be
// written.
int RunSnapshot(const SnapshotRequest& Request);
