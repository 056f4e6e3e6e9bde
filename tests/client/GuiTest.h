#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "client/OvFXApp.h"
#include "client/OvFXMainWindow.h"
#include "client/OvFXVerticalFrame.h"
#include "core/Orvo.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Wait.h"

/// An application on a real display, with a main window and a frame that are not yet created.
class GuiTest : public testing::Test {
protected:
  GuiTest() {
    Orvo::init(Orvo::SignalsNone);
    int count = 3;
    app.init(count, const_cast<char**>(arguments_));
    log.take();
  }

  /// Runs passes until `condition` holds.
  template <typename Condition>
  [[nodiscard]] bool runUntil(Condition condition) {
    return eventually([&] {
      app.runOnce();
      return condition();
    });
  }

  /// Gives the main window a size, and leaves no layout to be done.
  void resizeWindow(int width, int height) {
    window->resize(width, height);
    app.flush(/*sync=*/true);
    app.runOnce();
  }

  /// The children of `parent` that are a `Widget`.
  template <typename Widget>
  static std::vector<Widget*> childrenOf(FXWindow* parent) {
    std::vector<Widget*> widgets;
    for (FXWindow* child = parent->getFirst(); child != nullptr; child = child->getNext()) {
      if (auto* widget = dynamic_cast<Widget*>(child)) {
        widgets.push_back(widget);
      }
    }
    return widgets;
  }

  /// Clicks with the real pointer, once the widget is on the screen.
  void click(FXWindow* widget) {
    VirtualDisplay::Area area{};
    ASSERT_TRUE(runUntil([&] {
      for (const VirtualDisplay::Area& child : display.childrenOf(widget->getParent()->id())) {
        area = child.id == widget->id() ? child : area;
      }
      return area.width > 1 && area.width == widget->getWidth();
    }));
    display.pointAt(area);
    ASSERT_TRUE(runUntil([&] { return widget->underCursor(); }));
    display.click(area);
  }

  CapturedOutput log;
  VirtualDisplay display{VirtualDisplay::Manager::Without};
  OvFXApp app{"Test", "Test", 10};
  OvFXMainWindow* window = new OvFXMainWindow(&app, "Main");
  OvFXVerticalFrame* frame = new OvFXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);

private:
  const char* arguments_[4] = {"test", "-display", display.name().c_str(), nullptr};
};
