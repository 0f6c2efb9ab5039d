// The native twin of KorvanGL's cube workload for Linux: the same cube,
// frame loop, window client size and frame count, drawn with GLX into an X
// window of the same display. A warm-up run, then a timed run that includes
// making and deleting its context, as the module's does.
//   native-cube WIDTH HEIGHT FRAMES
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "cube_geometry.h"

namespace {

struct Scene {
  float angleX = 1.0f, angleY = 10.0f, angleZ = 5.0f;
  uint16_t driveX = 0x4000, driveY = 0x3000;
};

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);

bool Listed(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    if ((p == list || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
  }
  return false;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// One run: a new context, the projection, frames, the context deleted.
void Run(Display* display, XVisualInfo* visual, Window window, float aspect, int frames,
         Scene* scene) {
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  glXMakeCurrent(display, window, context);
  korvangl::SetUpCubeProjection(aspect);
  // No wait for the display's refresh, as the module asks for.
  SwapIntervalExt setInterval = nullptr;
  unsigned previous = 0;
  if (Listed(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_EXT_swap_control")) {
    setInterval = reinterpret_cast<SwapIntervalExt>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    glXQueryDrawable(display, window, GLX_SWAP_INTERVAL_EXT, &previous);
    if (setInterval) setInterval(display, window, 0);
  }
  for (int i = 0; i < frames; ++i) {
    // As the module: made current only when it is not already.
    if (glXGetCurrentContext() != context || glXGetCurrentDrawable() != window) {
      glXMakeCurrent(display, window, context);
    }
    korvangl::ClearCubeFrame();
    korvangl::DrawCube(scene->angleX, scene->angleY, scene->angleZ, korvangl::kStartViewDistance);
    korvangl::AdvanceAngles(&scene->angleX, &scene->angleY, &scene->angleZ, scene->driveX,
                            scene->driveY);
    glFinish();
    glXSwapBuffers(display, window);
  }
  if (setInterval) setInterval(display, window, static_cast<int>(previous));
  glXMakeCurrent(display, None, nullptr);
  glXDestroyContext(display, context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: native-cube WIDTH HEIGHT FRAMES\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "native-cube: no X display\n");
    return 1;
  }
  int attributes[] = {
      GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
      8,        GLX_DEPTH_SIZE,   16,           None};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (!visual) {
    std::fprintf(stderr, "native-cube: no double-buffered RGBA visual with depth\n");
    return 1;
  }
  Window root = RootWindow(display, visual->screen);
  XSetWindowAttributes wa = {};
  wa.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
  wa.event_mask = StructureNotifyMask;
  Window window = XCreateWindow(display, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                                visual->visual, CWColormap | CWEventMask, &wa);
  XStoreName(display, window, "native cube");
  XMapWindow(display, window);
  for (XEvent e;;) {
    XNextEvent(display, &e);
    if (e.type == MapNotify) break;
  }

  const float aspect = height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  Scene scene;
  Run(display, visual, window, aspect, 1, &scene);  // warm-up: frame 0
  const double start = Now();
  Run(display, visual, window, aspect, frames, &scene);
  const double seconds = Now() - start;
  const double mps =
      seconds > 0 ? static_cast<double>(frames) * width * height * 1e-6 / seconds : 0;
  std::printf("width %d\nheight %d\nframes %d\nseconds %.6f\nmps %.3f\n", width, height, frames,
              seconds, mps);

  XDestroyWindow(display, window);
  XFree(visual);
  XCloseDisplay(display);
  return mps > 0 ? 0 : 1;
}
