#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

/// A private X server, on which a test looks and acts as a user does. Make it before the programs
/// that use it; a test has one at a time. Link `test_display`.
class VirtualDisplay {
public:
  /// Room for a centred window to grow to the largest picture.
  static constexpr int kWidth = 2048;
  static constexpr int kHeight = 1600;

  /// Without a window manager there is no keyboard focus and no close button.
  enum class Manager { Openbox, Without };

  /// A visible window, and where it was on the screen when it was found.
  struct Area {
    unsigned long id;
    int x;
    int y;
    int width;
    int height;
  };

  /// What a window shows.
  struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  ///< 0xRRGGBB, from the top left

    /// Whether a point, given in fractions of the size, has about that colour.
    bool shows(double across, double down, std::uint32_t colour) const;
  };

  explicit VirtualDisplay(Manager manager = Manager::Openbox);
  ~VirtualDisplay();

  /// As DISPLAY takes it.
  const std::string& name() const { return name_; }

  std::optional<Area> findWindow(const std::string& title) const;

  /// The menu that is open.
  std::optional<Area> findMenu() const;

  /// From the top of the screen down. Every FOX widget is a window.
  std::vector<Area> childrenOf(unsigned long window) const;

  /// Empty when the window is gone or not wholly on the screen.
  Screenshot capture(unsigned long window) const;

  /// Whether the server holds a window or a pixmap with that id.
  bool hasDrawable(unsigned long id) const;

  /// Both go to the middle of the area.
  void pointAt(const Area& area) const;
  void click(const Area& area) const;

  /// Both give the window the focus first. `keys` is, for example, "alt+f".
  void press(const Area& window, const std::string& keys) const;
  void type(const Area& window, const std::string& text) const;

  void pressCloseButton(const Area& window) const;

private:
  struct Connection;

  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command) const;
  void run(const std::vector<std::string>& command) const;
  std::optional<Area> findBelow(unsigned long window, const std::string& title) const;

  TempDirectory home_;
  std::string name_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> manager_;
  std::unique_ptr<Connection> connection_;
};
