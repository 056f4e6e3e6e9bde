/*
 * Runs a private Xvfb, with openbox if asked, and lets a test find windows, read their pixels and
 * act on them. Looking goes through one Xlib connection held for the object's life; acting goes
 * through short runs of xdotool and wmctrl, which take the window ids that looking returned. An
 * Area is only a snapshot, so a window may have moved or gone by the time it is used. Setup and
 * input that fail throw, while lookups that fail return something empty.
 */
#include "tests/support/VirtualDisplay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

// Last, because they define macros with everyday names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

/// Above the numbers that desktops use.
constexpr int kFirstDisplayNumber = 100;

/// How far JPEG coding and scaling move a channel inside an area of one colour.
constexpr int kColourTolerance = 40;

constexpr std::uint32_t kColourBits = 0xFFFFFF;

void require(bool condition, const std::string& what) {
  if (!condition) {
    throw std::runtime_error(what + " failed");
  }
}

}  // namespace

// The error handler set here holds for the whole process. Xlib's default one would end the test
// program at the first request for a vanished window; with this one the call just returns its
// failure status, which the methods below rely on.
struct VirtualDisplay::Connection {
  explicit Connection(const std::string& name) : display(XOpenDisplay(name.c_str())) {
    require(display != nullptr, "opening the display");
    // Windows come and go while a test looks at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Connection() { XCloseDisplay(display); }

  Window root() const { return DefaultRootWindow(display); }

  // Empty for a window that is gone, unmapped or inside an unmapped parent. Attributes give a
  // position relative to the parent, so the window's own origin is translated to the root to get
  // screen coordinates.
  std::optional<Area> areaOf(Window window) const {
    XWindowAttributes attributes;
    Area area{window, 0, 0, 0, 0};
    Window child = 0;
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable ||
        XTranslateCoordinates(display, window, root(), 0, 0, &area.x, &area.y, &child) == 0) {
      return std::nullopt;
    }
    area.width = attributes.width;
    area.height = attributes.height;
    return area;
  }

  std::string titleOf(Window window) const {
    char* text = nullptr;
    XFetchName(display, window, &text);
    // Frees the text after the returned string has copied it; a window without a title leaves the
    // pointer null.
    const std::unique_ptr<char, int (*)(void*)> owner(text, XFree);
    return text != nullptr ? text : "";
  }

  bool bypassesManager(Window window) const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.override_redirect != 0;
  }

  bool isPointerAt(int x, int y) const {
    Window window = 0;
    int rootX = 0;
    int rootY = 0;
    int inWindow = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, root(), &window, &window, &rootX, &rootY, &inWindow, &inWindow,
                  &buttons);
    return rootX == x && rootY == y;
  }

  Display* display;
};

// Both fractions must be below 1, or the index leaves the row or the picture. In a 200 by 100
// picture, 0.5 across and 0.25 down is row 25, column 100: index 5100.
bool VirtualDisplay::Screenshot::shows(double across, double down, std::uint32_t colour) const {
  if (pixels.empty()) {
    return false;
  }
  const std::uint32_t found =
      pixels.at(static_cast<int>(down * height) * width + static_cast<int>(across * width));
  const auto isNear = [&](int shift) {
    const auto channel = [shift](std::uint32_t pixel) -> int { return pixel >> shift & 0xFF; };
    // Each channel must be near by itself: 0xE01010 passes for 0xFF0000, with differences of 31,
    // 16 and 16.
    return std::abs(channel(found) - channel(colour)) <= kColourTolerance;
  };
  return isNear(16) && isNear(8) && isNear(0);
}

// The process id keeps displays apart. Without a socket file, and without the lock file that
// -displayfd turns off, a killed server leaves nothing behind.
VirtualDisplay::VirtualDisplay(Manager manager)
    : name_(":" + std::to_string(kFirstDisplayNumber + getpid())) {
  const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  // Through -displayfd, Xvfb writes its display number to standard output once it is ready for
  // clients. The newline awaited below is that sign, and connecting earlier could fail.
  server_ = start({"Xvfb", name_, "-screen", "0", screen, "-displayfd", "1", "-noreset",
                   "-nolisten", "tcp", "-nolisten", "unix", "-extension", "GLX"});
  require(server_->waitForOutput("\n"), "starting Xvfb: " + server_->errors());
  connection_ = std::make_unique<Connection>(name_);

  if (manager == Manager::Openbox) {
    // Openbox runs the startup command when it is up, so the echoed word shows that windows will
    // be managed from here on.
    manager_ = start({"openbox", "--sm-disable", "--startup", "echo managing"});
    require(manager_->waitForOutput("managing"), "starting openbox: " + manager_->errors());
  }
}

// Defaulted here, where Connection is complete. Members go in reverse order, so the connection
// closes before the server is released; Xlib ends the process when it finds its server dead.
VirtualDisplay::~VirtualDisplay() = default;

std::optional<VirtualDisplay::Area> VirtualDisplay::findWindow(const std::string& title) const {
  return findBelow(connection_->root(), title);
}

// Searches depth first, because a window manager puts a program's window inside a frame of its
// own. The starting window is not tested itself, and of several windows with the title the first
// one met wins.
std::optional<VirtualDisplay::Area> VirtualDisplay::findBelow(unsigned long window,
                                                              const std::string& title) const {
  for (const Area& child : childrenOf(window)) {
    if (connection_->titleOf(child.id) == title) {
      return child;
    }
    if (const std::optional<Area> found = findBelow(child.id, title)) {
      return found;
    }
  }
  return std::nullopt;
}

// Menus bypass the window manager, so they stay direct children of the root and need no deeper
// search.
std::optional<VirtualDisplay::Area> VirtualDisplay::findMenu() const {
  for (const Area& window : childrenOf(connection_->root())) {
    // The window manager keeps one such window of its own off the screen.
    if (window.x >= 0 && connection_->bypassesManager(window.id)) {
      return window;
    }
  }
  return std::nullopt;
}

std::vector<VirtualDisplay::Area> VirtualDisplay::childrenOf(unsigned long window) const {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // If the window is gone this fails and leaves the count at 0, so the result is empty.
  XQueryTree(connection_->display, window, &root, &parent, &children, &count);
  const std::unique_ptr<Window, int (*)(void*)> owner(children, XFree);

  std::vector<Area> areas;
  for (unsigned int index = 0; index < count; ++index) {
    if (const std::optional<Area> area = connection_->areaOf(children[index])) {
      areas.push_back(*area);
    }
  }
  // The server lists children in stacking order; the stable sort keeps that order among those at
  // the same height.
  std::stable_sort(areas.begin(), areas.end(),
                   [](const Area& one, const Area& other) { return one.y < other.y; });
  return areas;
}

// Reads the root window at the place of `window`, so whatever lies on top is in the picture too.
// XGetImage refuses an area that reaches beyond the root, which gives the empty result.
VirtualDisplay::Screenshot VirtualDisplay::capture(unsigned long window) const {
  const std::optional<Area> area = connection_->areaOf(window);
  XImage* image = area ? XGetImage(connection_->display, connection_->root(), area->x, area->y,
                                   area->width, area->height, AllPlanes, ZPixmap)
                       : nullptr;
  if (image == nullptr) {
    return {};
  }
  // At this depth a pixel takes 32 bits, so rows have no padding.
  const auto* first = reinterpret_cast<const std::uint32_t*>(image->data);
  Screenshot screenshot{area->width, area->height, {first, first + area->width * area->height}};
  XDestroyImage(image);
  for (std::uint32_t& pixel : screenshot.pixels) {
    // Clears the unused top byte, leaving plain 0xRRGGBB.
    pixel &= kColourBits;
  }
  return screenshot;
}

// XGetGeometry accepts windows and pixmaps alike, and returns 0 for an unknown id. The values
// themselves are not wanted, so they share variables.
bool VirtualDisplay::hasDrawable(unsigned long id) const {
  Window root = 0;
  int position = 0;
  unsigned int size = 0;
  return XGetGeometry(connection_->display, id, &root, &position, &position, &size, &size, &size,
                      &size) != 0;
}

void VirtualDisplay::pointAt(const Area& area) const {
  const int x = area.x + area.width / 2;
  const int y = area.y + area.height / 2;
  run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  // The server queues the move, and a click could overtake it.
  require(eventually([&] { return connection_->isPointerAt(x, y); }), "moving the pointer");
}

void VirtualDisplay::click(const Area& area) const {
  // xdotool clicks wherever the pointer is, so the pointer must have arrived first.
  pointAt(area);
  run({"xdotool", "click", "1"});
}

// Activation is a request to the window manager, so this needs Manager::Openbox. With --sync,
// xdotool waits for the window to become active before it sends the keys.
void VirtualDisplay::press(const Area& window, const std::string& keys) const {
  run({"xdotool", "windowactivate", "--sync", std::to_string(window.id), "key", keys});
}

void VirtualDisplay::type(const Area& window, const std::string& text) const {
  run({"xdotool", "windowactivate", "--sync", std::to_string(window.id), "type", text});
}

void VirtualDisplay::pressCloseButton(const Area& window) const {
  // With -i the window is given by its id rather than its title; -c asks the window manager to
  // close it.
  run({"wmctrl", "-i", "-c", std::to_string(window.id)});
}

std::unique_ptr<ChildProcess> VirtualDisplay::start(const std::vector<std::string>& command) const {
  ChildProcess::Options options;
  // Nothing of the user's own desktop is read or touched.
  options.environment = {"DISPLAY=" + name_, "HOME=" + home_.path(), "XDG_CONFIG_HOME",
                         "XDG_CACHE_HOME"};
  return std::make_unique<ChildProcess>(command, options);
}

// Blocks until the command ends, and throws on any exit code but 0. The message takes the first
// two words, so a command needs at least two.
void VirtualDisplay::run(const std::vector<std::string>& command) const {
  require(start(command)->waitForExit() == 0, command[0] + " " + command[1]);
}
