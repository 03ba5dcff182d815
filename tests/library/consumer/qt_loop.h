// A destroyed main form posts a quit message, as the program wants after its
// loop; in a test, once handled, it would end every modal loop started after
// it (a message box returns at once), as WM_QUIT does. Here a loop takes it.
// The library offers no nested loop of its own, so this one is Qt's: these
// tests run on the Qt backend (library_test.sh).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

// Runs a nested main loop for `ms`; false when a quit ended it sooner, which
// also clears that quit.
inline bool LoopRunsFor(int ms) {
  QTimer stop;
  stop.setSingleShot(true);
  stop.setTimerType(Qt::PreciseTimer);
  QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
  QElapsedTimer clock;
  clock.start();
  stop.start(ms);
  QCoreApplication::exec();
  return clock.elapsed() >= ms;
}

// Lets a loop take the quit that a deleted main form posted, if one is waiting.
inline void ConsumeQuitMessage() { LoopRunsFor(200); }
