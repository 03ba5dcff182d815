// main() of the in-process tests, a program with its own main(): the
// application comes up once, the tests create and delete their forms, and the
// application, with whatever forms are left, goes last.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "test_support.h"

bool LoopRunsFor(int ms) {
  QTimer stop;
  stop.setSingleShot(true);
  stop.setTimerType(Qt::PreciseTimer);
  QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
  QElapsedTimer clock;
  clock.start();
  stop.start(ms);
  QCoreApplication::exec();  // also clears a quit that a loop ended by before
  return clock.elapsed() >= ms;
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  delete Application;
  Application = nullptr;
  return result;
}
