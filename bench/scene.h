// The demo's frame as the bench's own programs draw it (orvane-floor,
// orvane-freeglut): the same GL calls in the same order as the demo, so that
// whatever differs between them is the windowing around the frame.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

namespace orvane::bench {

// The demo's window: outer frame at (193,169), 870x500; with no window
// manager the client area is all of it.
constexpr int kLeft = 193;
constexpr int kTop = 169;
constexpr int kWidth = 870;
constexpr int kHeight = 500;

inline void apply_projection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const float aspect = static_cast<float>(static_cast<double>(h) / w);
  glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
}

inline void setup_lights() {
  static const GLfloat diffuse1[] = {0.5f, 0.5f, 0.5f, 1.0f};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
  glEnable(GL_LIGHT1);

  static const GLfloat position2[] = {-2.0f, 0.0f, 1.0f, 1.0f};
  static const GLfloat diffuse2[] = {1.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT2, GL_POSITION, position2);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse2);
  glEnable(GL_LIGHT2);

  static const GLfloat position3[] = {2.0f, 0.0f, 1.0f, 1.0f};
  static const GLfloat diffuse3[] = {0.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT3, GL_POSITION, position3);
  glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse3);
  glEnable(GL_LIGHT3);

  static const GLfloat position4[] = {0.0f, -10.0f, 10.0f, 1.0f};
  static const GLfloat diffuse4[] = {0.3f, 0.3f, 0.3f, 1.0f};
  static const GLfloat specular4[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT4, GL_POSITION, position4);
  glLightfv(GL_LIGHT4, GL_DIFFUSE, diffuse4);
  glLightfv(GL_LIGHT4, GL_SPECULAR, specular4);
  glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
  glEnable(GL_LIGHT4);
}

inline void setup_lighting(float ambient) {
  const GLfloat model_ambient[] = {ambient, ambient, ambient, 1.0f};
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
  setup_lights();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  static const GLfloat fog_colour[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fog_colour);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 100.0f);
  glFogf(GL_FOG_MODE, static_cast<GLfloat>(GL_LINEAR));  // fog itself stays off
}

// The demo's state once it is on screen: projection for the client area, and
// the lights placed under the default camera (its last set-up runs after
// frames have left that camera on the modelview matrix).
inline void setup_scene(int w, int h) {
  apply_projection(w, h);
  glLoadIdentity();
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  setup_lighting(0.0f);
}

// The turn a left drag gives, as the demo computes it: a fifth of a degree
// per pixel from where the button went down.
inline float g_phi = 0.0f;
inline float g_theta = 0.0f;

// The demo's switches its keys turn (all as at its start unless a key came).
inline bool g_room = false;     // N: the room fixed to the camera
inline bool g_texture = true;   // T: GL_TEXTURE_2D while the sphere is drawn
inline float g_ambient = 0.0f;  // = and -, in steps of 0.01

inline void draw_room(float h, float d) {
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);  // back
  glVertex3f(-h, -h, -d);
  glVertex3f(-h, h, -d);
  glVertex3f(h, h, -d);
  glVertex3f(h, -h, -d);
  glNormal3f(1, 0, 0);  // left
  glVertex3f(-h, -h, -d);
  glVertex3f(-h, h, -d);
  glVertex3f(-h, h, 0);
  glVertex3f(-h, -h, 0);
  glNormal3f(-1, 0, 0);  // right
  glVertex3f(h, -h, -d);
  glVertex3f(h, h, -d);
  glVertex3f(h, h, 0);
  glVertex3f(h, -h, 0);
  glNormal3f(0, -1, 0);  // top
  glVertex3f(-h, h, -d);
  glVertex3f(h, h, -d);
  glVertex3f(h, h, 0);
  glVertex3f(-h, h, 0);
  glNormal3f(0, 1, 0);  // floor
  glVertex3f(-h, -h, -d);
  glVertex3f(h, -h, -d);
  glVertex3f(h, -h, 0);
  glVertex3f(-h, -h, 0);
  glEnd();
}

inline void toggle(GLenum capability) {
  if (glIsEnabled(capability))
    glDisable(capability);
  else
    glEnable(capability);
}

// A key of the demo's, by its character, with the GL calls the demo makes
// for it; false for one it ignores. The caller draws a frame after each key,
// as the demo does.
inline bool demo_key(char key) {
  if (key >= '0' && key <= '7') {
    toggle(GL_LIGHT0 + (key - '0'));
    return true;
  }
  switch (key) {
    case '=':
    case '-':
      g_ambient += key == '=' ? 0.01f : -0.01f;
      g_ambient = g_ambient < 0 ? 0 : g_ambient > 1 ? 1 : g_ambient;
      setup_lighting(g_ambient);
      return true;
    case 'a':
      if (glIsEnabled(GL_POINT_SMOOTH)) {
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_POLYGON_SMOOTH);
      } else {
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
      }
      return true;
    case 'b': toggle(GL_BLEND); return true;
    case 'm': toggle(GL_FOG); return true;
    case 'n': g_room = !g_room; return true;
    case 't': g_texture = !g_texture; return true;
    default: return false;
  }
}

// Everything of a frame but its flush and swap.
inline void draw_scene() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  if (g_room) {
    glColor3f(0.0f, 0.0f, 1.0f);
    draw_room(3.0f, 24.9f);
  }
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  glTranslatef(0.0f, 0.0f, 0.0f);
  glRotatef(g_phi, 0, 1, 0);
  glRotatef(g_theta, 1, 0, 0);
  if (g_texture) glEnable(GL_TEXTURE_2D);

  glColor4ub(255, 255, 255, 255);
  GLUquadric* q = gluNewQuadric();  // one per frame, as the demo does
  gluQuadricDrawStyle(q, GLU_SILHOUETTE);
  gluSphere(q, 1.0, 30, 30);
  gluDeleteQuadric(q);

  glDisable(GL_TEXTURE_2D);
}

}  // namespace orvane::bench
