// A program of its own on the Orvane view: a lit, coloured cube standing on a
// floor grid, under a lamp and a fill light. Turn it with the left mouse
// button, pan with the right, zoom with the wheel; G shows or hides the grid,
// Ctrl+C copies the camera's angles as text, a file dropped on the window
// shows its name in the caption, Esc quits.
#include <GL/gl.h>

#include <orvane/platform/clipbrd.h>
#include <orvane/platform/entry.h>
#include <orvane/platform/shellapi.h>
#include <orvane/view/Orvane.h>

using namespace orvane::platform;

class TCubeForm : public TOrvane {
public:
  explicit TCubeForm(TComponent* AOwner) : TOrvane(AOwner) {
    // Read when the window is created, in TOrvane::Construct.
    Width = 640;
    Height = 480;
    KeyPreview = true;
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
      if (Key == 'G' && Shift.Empty()) {
        FShowGrid = !FShowGrid;
        RenderFrame();
      }
      if (Key == 'C' && Shift == TShiftState() << ssCtrl)
        Clipboard()->SetAsText("phi " + FloatToStr(FPhi) + ", theta " + FloatToStr(FTheta));
    };
    // Local paths, UTF-8; the name alone goes in the caption.
    OnDropFiles() = [this](TObject*, const std::vector<String>& Files, TPoint) {
      const String& path = Files.front();
      SetCaption("Orvane cube: " + path.substr(path.find_last_of('/') + 1));
    };
  }

protected:
  void Construct() override {
    TOrvane::Construct();  // window, GL context, projection: GL works from here on
    FPhi = 30;             // look at a corner of the cube, a little from above
    FTheta = 20;
    SetTeksturowanie(false);  // no textures in this scene
    SetNatezenieSwiatlaOtoczenia(0.2f);
    SetKolorTla(0x00402010);  // dark blue: red 0x10, green 0x20, blue 0x40
    SetCaption("Orvane cube");
    DragAcceptFiles(GetHandle(), TRUE);
  }

  // Colours and switches only. Positions given here would be transformed by
  // whatever model-view matrix the last frame left, so they are set per frame
  // in DrawScene, where the matrix is the scene's.
  void SetupLights() override {
    const GLfloat lampDiffuse[4] = {1.0f, 0.95f, 0.85f, 1.0f};
    const GLfloat fillDiffuse[4] = {0.25f, 0.3f, 0.45f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lampDiffuse);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.05f);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, fillDiffuse);
    glEnable(GL_LIGHT1);
  }

  void DrawScene() override {
    const GLfloat lampPosition[4] = {2.0f, 4.0f, 3.0f, 1.0f};     // a point above the front right
    const GLfloat fillDirection[4] = {-1.0f, 0.5f, -1.0f, 0.0f};  // from the back left
    glLightfv(GL_LIGHT0, GL_POSITION, lampPosition);
    glLightfv(GL_LIGHT1, GL_POSITION, fillDirection);
    if (FShowGrid) DrawGrid();
    DrawCube();
  }

private:
  // Lines one unit apart on the floor plane y = -1, under the cube.
  void DrawGrid() {
    glColor3f(0.7f, 0.7f, 0.7f);
    glNormal3f(0, 1, 0);
    glBegin(GL_LINES);
    for (int i = -5; i <= 5; ++i) {
      glVertex3f(float(i), -1, -5);
      glVertex3f(float(i), -1, 5);
      glVertex3f(-5, -1, float(i));
      glVertex3f(5, -1, float(i));
    }
    glEnd();
  }

  // The cube from -1 to 1 on each axis, each face its own colour.
  void DrawCube() {
    struct Face {
      GLfloat colour[3];
      GLfloat normal[3];
      GLfloat corners[4][3];
    };
    static const Face faces[6] = {
        {{0.9f, 0.15f, 0.1f}, {0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},        // front: red
        {{0.1f, 0.75f, 0.2f}, {0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},   // back: green
        {{0.15f, 0.35f, 0.95f}, {1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},      // right: blue
        {{0.95f, 0.85f, 0.1f}, {-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},  // left: yellow
        {{0.9f, 0.9f, 0.9f}, {0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},         // top: white
        {{0.8f, 0.2f, 0.8f}, {0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},    // bottom: magenta
    };
    glBegin(GL_QUADS);
    for (const Face& face : faces) {
      glColor3fv(face.colour);
      glNormal3fv(face.normal);
      for (const auto& corner : face.corners) glVertex3fv(corner);
    }
    glEnd();
  }

  bool FShowGrid = true;
};

TCubeForm* CubeForm = nullptr;

// The entry's main() shows what escapes and ends the program with 1.
int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(CubeForm); }
