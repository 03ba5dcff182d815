// orvane-freeglut: the demo's frame in a freeglut window, a peer that shows
// what a small, widely used toolkit costs over the bare floor.
//
//   orvane-freeglut              show the frame until Escape or the window
//                                closes; a left drag turns the sphere as in
//                                the demo
//   orvane-freeglut --frames N   after the first frame draw N more back to
//                                back, print per-frame CPU statistics, exit
//     [--rss-at K]               and the resident size after K frames, N/2
//                                and N (pending events handled every 1,000)
//
// Same window (position, size, double-buffered RGB with a depth buffer), same
// GL calls as orvane-floor (bench/scene.h).

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../frame_timing.h"
#include "../scene.h"
#include "../startup_stamp.h"

using namespace orvane::bench;

namespace {

int g_width = kWidth;
int g_height = kHeight;
bool g_drawn = false;
int g_down_x = 0;
int g_down_y = 0;

void draw_frame() {
  draw_scene();
  glFlush();
  if (!g_drawn) stamp_startup("drawn");
  glutSwapBuffers();
  g_drawn = true;
}

void reshape(int w, int h) {
  if (w == g_width && h == g_height) return;
  g_width = w;
  g_height = h;
  setup_scene(w, h);
}

void mouse(int button, int state, int x, int y) {
  if (button == GLUT_LEFT_BUTTON && state == GLUT_DOWN) {
    g_down_x = x;
    g_down_y = y;
  }
}

// freeglut handles every queued event before it redraws, so a burst of
// motion gives one frame, as the floor's compression does.
void motion(int x, int y) {
  g_phi = static_cast<float>((x - g_down_x) / 5.0);
  g_theta = static_cast<float>((y - g_down_y) / 5.0);
  glutPostRedisplay();
}

void keyboard(unsigned char key, int, int) {
  if (key == 27) glutLeaveMainLoop();
}

long count(const char* s) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (*end || v < 1 || v > 1000000) {
    std::fprintf(stderr, "orvane-freeglut: --frames and --rss-at need a count from 1 to 1000000\n");
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  stamp_startup("main");
  glutInit(&argc, argv);  // takes the X options it knows out of argv
  long frames = 0, rss_at = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = count(argv[++i]);
    } else if (std::strcmp(argv[i], "--rss-at") == 0 && i + 1 < argc) {
      rss_at = count(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--frames N [--rss-at K]]\n", argv[0]);
      return 2;
    }
  }
  stamp_startup("backend", "freeglut");

  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowPosition(kLeft, kTop);
  glutInitWindowSize(kWidth, kHeight);
  glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
  glutCreateWindow("orvane-freeglut");
  // freeglut creates the context with the window and makes it current.
  stamp_startup("window");
  stamp_startup("context");
  setup_scene(g_width, g_height);

  glutDisplayFunc(draw_frame);
  glutReshapeFunc(reshape);
  glutMouseFunc(mouse);
  glutMotionFunc(motion);
  glutKeyboardFunc(keyboard);

  if (frames > 0) {
    while (!g_drawn) {
      glutMainLoopEvent();
      if (!g_drawn) usleep(1000);
    }
    TimeFrames(
        frames, rss_at,
        [] {
          draw_scene();
          glFlush();
          glutSwapBuffers();
        },
        [] { glutMainLoopEvent(); });
    return 0;
  }
  glutMainLoop();
  return 0;
}
