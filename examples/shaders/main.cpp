// A renderer of its own on the Orvane view: a lit cube drawn with GLSL 330
// shaders in a core profile context, turned with the left mouse button,
// panned with the right, zoomed with the wheel, through the view's camera
// matrices. S saves the frame to orvane-shaders.png, Esc quits. GL's function
// pointers come from libepoxy.
#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

#include <orvane/platform/entry.h>
#include <orvane/view/Orvane.h>

using namespace orvane::platform;

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 colour;
uniform mat4 projection;
uniform mat4 view;
out vec3 eyeNormal;
out vec3 faceColour;
void main() {
  eyeNormal = mat3(view) * normal;  // the camera turns, it does not scale
  faceColour = colour;
  gl_Position = projection * view * vec4(position, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 eyeNormal;
in vec3 faceColour;
out vec4 fragment;
void main() {
  vec3 towardsLight = normalize(vec3(0.4, 0.7, 1.0));  // from above the viewer
  float diffuse = max(dot(normalize(eyeNormal), towardsLight), 0.0);
  fragment = vec4(faceColour * (0.25 + 0.75 * diffuse), 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "orvane-shaders: %s\n", log);
  }
  return shader;
}

// Six faces of two triangles each: position, normal, colour.
struct Vertex {
  GLfloat Position[3], Normal[3], Colour[3];
};

std::vector<Vertex> CubeVertices() {
  struct Face {
    GLfloat Normal[3], Colour[3], Corners[4][3];
  };
  const Face faces[6] = {
      {{0, 0, 1}, {0.9f, 0.15f, 0.1f}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
      {{0, 0, -1}, {0.1f, 0.75f, 0.2f}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
      {{1, 0, 0}, {0.15f, 0.35f, 0.95f}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
      {{-1, 0, 0}, {0.95f, 0.85f, 0.1f}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
      {{0, 1, 0}, {0.9f, 0.9f, 0.9f}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
      {{0, -1, 0}, {0.8f, 0.2f, 0.8f}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
  };
  std::vector<Vertex> vertices;
  for (const Face& face : faces)
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      Vertex v{};
      for (int i = 0; i < 3; ++i) {
        v.Position[i] = face.Corners[corner][i];
        v.Normal[i] = face.Normal[i];
        v.Colour[i] = face.Colour[i];
      }
      vertices.push_back(v);
    }
  return vertices;
}

}  // namespace

class TShadersForm : public TOrvane {
public:
  explicit TShadersForm(TComponent* AOwner) : TOrvane(AOwner) {
    Width = 640;
    Height = 480;
    KeyPreview = true;
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
      if (Key == 'S' && Shift.Empty()) SaveFrame("orvane-shaders.png");
    };
  }
  ~TShadersForm() override {
    if (!FProgram) return;
    MakeContextCurrent();
    glDeleteProgram(FProgram);
    glDeleteBuffers(1, &FBuffer);
    glDeleteVertexArrays(1, &FVertexArray);
  }

protected:
  // Runs inside TOrvane::Construct, before the window's pixel format is set.
  void ChooseContext(TContextRequest& Request) override {
    Request.MajorVersion = 3;
    Request.MinorVersion = 3;
    Request.Profile = cpCore;
    Request.Samples = 4;
    Request.DepthBits = 24;
  }

  void Construct() override {
    TOrvane::Construct();  // the context, current from here on (or a message box and none)
    SetCaption("Orvane shaders");
    FPhi = 30;
    FTheta = 20;
    if (!HasRenderingContext()) return;
    FProgram = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(FProgram, vertex);
    glAttachShader(FProgram, fragment);
    glLinkProgram(FProgram);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    FProjection = glGetUniformLocation(FProgram, "projection");
    FView = glGetUniformLocation(FProgram, "view");

    const std::vector<Vertex> vertices = CubeVertices();
    FVertexCount = GLsizei(vertices.size());
    glGenVertexArrays(1, &FVertexArray);
    glBindVertexArray(FVertexArray);
    glGenBuffers(1, &FBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, FBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(attribute * 3 * sizeof(GLfloat)));
    }
    SetKolorTla(0x00402010);  // dark blue; draws the first frame
  }

  // The view has cleared the frame and leaves the matrices to the shaders.
  void DrawScene() override {
    if (!FProgram) return;
    glUseProgram(FProgram);
    glUniformMatrix4fv(FProjection, 1, GL_FALSE, ProjectionMatrix().data());
    glUniformMatrix4fv(FView, 1, GL_FALSE, ViewMatrix().data());
    glBindVertexArray(FVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, FVertexCount);
  }

private:
  GLuint FProgram = 0, FVertexArray = 0, FBuffer = 0;
  GLint FProjection = -1, FView = -1;
  GLsizei FVertexCount = 0;
};

TShadersForm* ShadersForm = nullptr;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(ShadersForm); }
