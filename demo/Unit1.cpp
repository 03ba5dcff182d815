/*
 * Draws a wire sphere and gives GL lights 1 to 4 their colours, positions and cone on top of what
 * the base view does. Construct runs the base first, then sets the starting options through
 * setters. Keys flip GL switches directly or go through the same setters, so GL's own enable flags
 * hold the state of the lights, blending and smoothing.
 */
#include "Unit1.h"

#include <GL/gl.h>
#include <GL/glu.h>

TForm1* Form1 = nullptr;

namespace {

// glGetString returns null when no context is current; that becomes empty text.
String TextOf(const GLubyte* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

const GLfloat kLight1Diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const GLfloat kLight2Position[4] = {-2.0f, 0.0f, 1.0f, 1.0f};
const GLfloat kLight2Diffuse[4] = {1.0f, 1.0f, 0.0f, 1.0f};  // yellow
const GLfloat kLight3Position[4] = {2.0f, 0.0f, 1.0f, 1.0f};
const GLfloat kLight3Diffuse[4] = {0.0f, 1.0f, 0.0f, 1.0f};  // green
const GLfloat kLight4Position[4] = {0.0f, -10.0f, 10.0f, 1.0f};
const GLfloat kLight4Diffuse[4] = {0.3f, 0.3f, 0.3f, 1.0f};
const GLfloat kLight4Specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// The setters draw: this draws three frames and sets the lights up once more,
// now under the default camera of the frames before.
void TForm1::Construct() {
  TOrvane::Construct();
  SetObslugaMyszy(true);
  SetKolorTla(clBlack);
  ShowStatus = false;
  SetMgla(false);
  SetNieruchomyPokoj(false);
  SetNieruchomyPokoj_Kolor(clBlue);
  SetNatezenieSwiatlaOtoczenia(0.0f);
  SetSwobodneObroty(true);
  SetSwobodneObrotyWygaszanie(0.0f);
  SetCaption("Orvane, OpenGL " + TextOf(glGetString(GL_VERSION)) + ",   F1 - Pomoc");
}

void TForm1::DrawScene() { DrawWireSphere(1.0f); }

void TForm1::DrawWireSphere(float Radius) {
  glColor4ub(255, 255, 255, 255);
  GLUquadric* quadric = gluNewQuadric();
  if (!quadric) return;  // out of memory: nothing to draw this frame
  gluQuadricDrawStyle(quadric, GLU_SILHOUETTE);
  gluSphere(quadric, Radius, 30, 30);
  gluDeleteQuadric(quadric);
}

void TForm1::SetupLights() {
  SetupLight1();
  SetupLights2And3();
  SetupLight4();
}

// No position is given, so GL's default (0, 0, 1, 0) holds: a directional light along the eye's z
// axis, whatever the camera.
void TForm1::SetupLight1() {
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kLight1Diffuse);
  glEnable(GL_LIGHT1);
}

// GL transforms a position by the model-view matrix current at the call, so these lights land
// according to the camera at that moment.
void TForm1::SetupLights2And3() {
  glLightfv(GL_LIGHT2, GL_POSITION, kLight2Position);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, kLight2Diffuse);
  glEnable(GL_LIGHT2);
  glLightfv(GL_LIGHT3, GL_POSITION, kLight3Position);
  glLightfv(GL_LIGHT3, GL_DIFFUSE, kLight3Diffuse);
  glEnable(GL_LIGHT3);
}

void TForm1::SetupLight4() {
  glLightfv(GL_LIGHT4, GL_POSITION, kLight4Position);
  glLightfv(GL_LIGHT4, GL_DIFFUSE, kLight4Diffuse);
  glLightfv(GL_LIGHT4, GL_SPECULAR, kLight4Specular);
  // The spot direction stays at GL's default, (0, 0, -1) in eye space. Under an identity
  // model-view the origin lies 45 degrees off that axis, seen from (0, -10, 10), so inside the 60
  // degree cone.
  glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
  glEnable(GL_LIGHT4);
}

namespace {

void Toggle(GLenum capability) {
  if (glIsEnabled(capability))
    glDisable(capability);
  else
    glEnable(capability);
}

}  // namespace

// Runs before the view's own keys (Enter, Esc, F1). Every key draws a frame;
// with Shift, Ctrl or Alt held nothing else happens.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Empty()) {
    if (Key >= '0' && Key <= '7') {
      // GL numbers its lights consecutively: '3' gives GL_LIGHT0 + 3, which is GL_LIGHT3.
      Toggle(GL_LIGHT0 + (Key - '0'));
    } else {
      switch (Key) {
        case VK_OEM_PLUS: SetNatezenieSwiatlaOtoczenia(float(double(GetNatezenieSwiatlaOtoczenia()) + 0.01)); break;
        case VK_OEM_MINUS: SetNatezenieSwiatlaOtoczenia(float(double(GetNatezenieSwiatlaOtoczenia()) - 0.01)); break;
        case 'A':
          // Point smoothing decides for all three, so one press brings them back in step if they
          // differ.
          if (glIsEnabled(GL_POINT_SMOOTH)) {
            glDisable(GL_POINT_SMOOTH);
            glDisable(GL_LINE_SMOOTH);
            glDisable(GL_POLYGON_SMOOTH);
          } else {
            glEnable(GL_POINT_SMOOTH);
            glEnable(GL_LINE_SMOOTH);
            glEnable(GL_POLYGON_SMOOTH);
          }
          break;
        case 'B': Toggle(GL_BLEND); break;
        case 'M': SetMgla(!GetMgla()); break;
        case 'N': SetNieruchomyPokoj(!GetNieruchomyPokoj()); break;
        case 'T': SetTeksturowanie(!GetTeksturowanie()); break;
      }
    }
  }
  RenderFrame();
}
