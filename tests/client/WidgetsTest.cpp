/*
 * Tests the layer over the FOX toolkit: the registry that maps selectors to functors, the
 * application loop with its tasks, and the widgets whose callbacks arrive through them. GuiTest
 * supplies the application, main window, frame, virtual display and log, and its two aliases
 * merely sort the tests into suites. Widgets are mostly worked by clicks, after which a test runs
 * the loop until the callback has left its mark. Expected log texts pin down the refusals.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>

#include "client/OvFXMenubar.h"
#include "client/OvFXTextInputDialog.h"
#include "client/OvFXUtil.h"
#include "client/SelectorRegistry.h"
#include "tests/client/GuiTest.h"
#include "tests/support/Lambdas.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

using Application = GuiTest;
using Widgets = GuiTest;

// Expects 16001 as the first id handed out, so nothing else may have registered earlier in the
// same process.
TEST(SelectorRegistry, HandsOutIdsAndPrefersTheCallbackWithoutArguments) {
  struct Receiver {
    void take(FXObject* /*sender*/, unsigned int /*selector*/, void* data) { taken = data; }
    void* taken = nullptr;
  } receiver;
  OvFunctor3C<Receiver, FXObject*, unsigned int, void*> withArguments(&receiver, &Receiver::take);
  int calls = 0;
  Lambda plain([&] { ++calls; });

  EXPECT_EQ(registerSelectorFunctor(&plain, SEL_COMMAND), 16001);
  // Puts a second functor under an id that is already taken. This leaves the numbering alone, so
  // the next free id is 16002.
  EXPECT_EQ(registerSelectorFunctor3(&withArguments, SEL_COMMAND, 16001), 16001);
  EXPECT_EQ(registerSelectorFunctor3(&withArguments, SEL_COMMAND), 16002);

  // The message type belongs to the key: id 16001 was registered for SEL_COMMAND, so SEL_UPDATE
  // finds nothing.
  EXPECT_FALSE(dispatchSelectorFunctor(nullptr, FXSEL(SEL_UPDATE, 16001), &calls));
  EXPECT_TRUE(dispatchSelectorFunctor(nullptr, FXSEL(SEL_COMMAND, 16001), &calls));
  EXPECT_EQ(calls, 1);
  // Both functors share id 16001, but the one without arguments ran and the other was left out.
  EXPECT_EQ(receiver.taken, nullptr);
  EXPECT_TRUE(dispatchSelectorFunctor(nullptr, FXSEL(SEL_COMMAND, 16002), &calls));
  EXPECT_EQ(receiver.taken, &calls);
}

TEST_F(Application, RunsItsTasksInOrderOncePerPeriodUntilAQuitMessage) {
  std::string calls;
  Lambda early([&] { calls += 'e'; });
  Lambda removed([&] { calls += 'x'; });
  // The eighth letter falls in the fourth pass. The nested run must be refused with a log line,
  // and the chore then delivers the quit message.
  Lambda late([&] {
    calls += 'l';
    if (calls.size() == 8) {
      app.run();
      app.addChore(&app, FXApp::ID_QUIT);
    }
  });
  // The higher number runs first, whatever the order of adding: 90 comes before 10. The functor
  // that writes 'x' is removed once by name and once by address, so no 'x' may appear.
  app.addGuiUpdateTask("late", 10, &late);
  app.addGuiUpdateTask("early", 90, &early);
  app.addGuiUpdateTask("by name", 50, &removed);
  app.remGuiUpdateTask("by name");
  app.addGuiUpdateTask("by functor", 50, &removed);
  app.remGuiUpdateTask(&removed);
  app.remGuiUpdateTask("unknown");
  app.create();
  app.setUpdateTime(110);

  const auto start = std::chrono::steady_clock::now();
  app.run();

  // Four passes have three periods of 110 ms between them, 330 ms in all; the bound leaves 40 ms
  // of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  EXPECT_EQ(calls, "elelelel");
  EXPECT_TRUE(app.getQuit());
  EXPECT_FALSE(app.isRunning());
  EXPECT_EQ(log.text(), "The OvFXApp is already running, cannot run it again.\n");
}

TEST_F(Application, KeepsAStopOrASignalThatComesBeforeItsLoop) {
  // Atomic, because the second loop counts on its own thread while the test reads.
  std::atomic<int> passes = 0;
  Lambda count([&] {
    if (++passes == 3) {
      app.requestStop();
    }
  });
  app.addGuiUpdateTask("count", 50, &count);
  app.create();

  app.requestStop();
  app.run();
  EXPECT_EQ(passes, 0);

  app.runInNewThread();
  // The count is part of the condition because a loop that has not started yet is not running
  // either. Reaching 3 also shows that the first run used up the earlier stop.
  ASSERT_TRUE(eventually([&] { return passes == 3 && !app.isEndRequested() && !app.isRunning(); }))
      << "a stop ends one loop only";
  OvThread::joinAllThreads();

  passes = 0;
  // Calls the handler directly, without raising a signal. The loop started afterwards must end
  // before its first pass.
  Orvo::onSignal(SIGTERM);
  app.run();
  EXPECT_EQ(passes, 0);
}

TEST_F(Application, ShowsAnErrorAsItStandsAndShutsTheLibraryDown) {
  FXString shown;
  // A fixed id, so that the callback can set its own timer again while the box is not open yet.
  const int lookId = 20000;
  Lambda dismissBox([&] {
    FXWindow* box = app.getModalWindow();
    if (box == nullptr) {
      app.addTimeout(&app, lookId, 10);
      return;
    }
    shown = childrenOf<FXLabel>(box->getFirst()->getFirst()).back()->getText();
    // Answers the modal box from inside its own loop; without this, errorMessage would keep
    // waiting.
    box->handle(nullptr, FXSEL(SEL_COMMAND, FXMessageBox::ID_CANCEL), nullptr);
  });
  app.addTimeout(&app, registerSelectorFunctor(&dismissBox, SEL_TIMEOUT, lookId), 10);

  // The '&' would mark a hot key in a FOX label, and the percent signs would be read as a format
  // if the text were formatted twice. The box must show them unchanged, cut to 2047 characters.
  const std::string text = "R&D %s%n " + std::string(3000, 'x');
  app.errorMessage("%s", text.c_str());

  EXPECT_EQ(shown.text(), text.substr(0, 2047));
  EXPECT_THAT(log.text(), HasSubstr(text.substr(0, 2000)));
  EXPECT_FALSE(Orvo::isRunning());
}

TEST_F(Widgets, MainWindowIsCentredAndOutlivesItsCloseButton) {
  new FXFrame(frame, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 392, 192);
  app.create();
  ASSERT_TRUE(runUntil([&] { return display.findWindow("Main").has_value(); }));
  // The child of 392 x 192 makes a window of 400 x 200, as the frame adds 8 pixels in both
  // directions.
  EXPECT_EQ(display.findWindow("Main")->x, (VirtualDisplay::kWidth - 400) / 2);
  EXPECT_EQ(display.findWindow("Main")->y, (VirtualDisplay::kHeight - 200) / 2);

  window->handle(&app, FXSEL(SEL_CLOSE, 0), nullptr);
  EXPECT_TRUE(app.getQuit());
  EXPECT_EQ(OvFXUtil::findMainWindow(&app), window);
}

TEST_F(Widgets, MainWindowGrowsToFitAndShrinksOnlyWhenTold) {
  new FXFrame(frame, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 392, 192);
  app.create();
  const auto size = [&] { return std::pair(window->getWidth(), window->getHeight()); };

  // Wider but lower than the 400 x 200 it needs: checkSize raises the height to 200 and keeps the
  // width of 500, while setToDefaultSize also takes the width back.
  window->resize(500, 100);
  frame->checkSize();
  EXPECT_EQ(size(), std::pair(500, 200));
  OvFXUtil::setToDefaultSize(frame);
  EXPECT_EQ(size(), std::pair(400, 200));

  // Without a main window both helpers must report and return. They log the same line, hence the
  // count of 2.
  delete window;
  OvFXUtil::checkSize(app.getRootWindow());
  OvFXUtil::setToDefaultSize(app.getRootWindow());
  EXPECT_EQ(countOf(log.text(), "OvFXUtil::checkSize: NULL main window but checkSize called\n"), 2);
}

TEST_F(Widgets, MenuAddedOnTheScreenInvokesItsCommand) {
  auto* menubar = new OvFXMenubar(frame);
  app.create();
  resizeWindow(300, 100);
  bool chosen = false;
  Lambda choose([&] { chosen = true; });

  EXPECT_TRUE(menubar->addMenuPane("Robot"));
  EXPECT_TRUE(menubar->addMenuCommand("Robot", "Stop", &choose));
  EXPECT_FALSE(menubar->addMenuPane("Robot"));
  EXPECT_FALSE(menubar->addMenuCommand("&File", "Open", &choose));
  EXPECT_EQ(log.text(),
            "OvFXMenuBar::addMenuPane: already menu pane for Robot\n"
            "OvFXMenuBar::addMenuCommand: no pane by name of &File\n");

  const auto titles = childrenOf<FXMenuTitle>(menubar);
  // The menu bar brings one title of its own, so "Robot" is the second.
  ASSERT_EQ(titles.size(), 2U);
  click(titles[1]);
  click(titles[1]->getMenu()->getFirst());
  EXPECT_TRUE(runUntil([&] { return chosen; }));

  // A quick hand enters the menu and clicks between two passes.
  chosen = false;
  click(titles[1]);
  std::vector<VirtualDisplay::Area> commands;
  // Waits until the bar has grabbed the pointer and the display knows the command's window. The
  // click then goes straight to the display, with no pass of the application before it.
  ASSERT_TRUE(runUntil([&] {
    commands = display.childrenOf(titles[1]->getMenu()->id());
    return menubar->grabbed() && !commands.empty();
  }));
  display.click(commands[0]);
  EXPECT_TRUE(runUntil([&] { return chosen; }));
  EXPECT_FALSE(titles[1]->getMenu()->shown());
}

TEST_F(Widgets, FrameShowsLateWidgetsAndInvokesTheirCallbacks) {
  app.create();
  std::string calls;
  Lambda go([&] { calls += "go "; });
  Lambda slow([&] { calls += "slow "; });
  Lambda fast([&] { calls += "fast "; });

  frame->newTitle("Driving", true);
  EXPECT_GT(window->getHeight(), 30);

  // With room to spare, no change of size lays the new widgets out.
  resizeWindow(300, 300);
  frame->newButton("Go", &go);
  click(childrenOf<FXButton>(frame).at(0));
  EXPECT_TRUE(frame->newRadioButtonGroup("Speed"));
  // Lays the group out while it is still empty, so the radio buttons are late additions to it.
  app.runOnce();
  EXPECT_TRUE(frame->newRadioButton("Speed", "Slow", &slow));
  EXPECT_TRUE(frame->newRadioButton("Speed", "Fast", &fast));
  EXPECT_FALSE(frame->newRadioButtonGroup("Speed"));
  EXPECT_FALSE(frame->newRadioButton("Colour", "Red", &go));
  EXPECT_EQ(log.text(),
            "OvFXVerticalFrame::newRadioButtonGroup: Already group with the title Speed\n");

  const auto radios = childrenOf<FXRadioButton>(childrenOf<FXGroupBox>(frame).at(0));
  click(radios.at(0));
  click(radios.at(1));
  EXPECT_TRUE(runUntil([&] { return calls == "go slow fast "; })) << calls;
  // Choosing "Fast" must clear "Slow", as both belong to one group.
  EXPECT_FALSE(radios[0]->getCheck());
  EXPECT_TRUE(radios[1]->getCheck());
  EXPECT_GT(childrenOf<FXSeparator>(frame).at(0)->getHeight(), 1);
}

TEST_F(Widgets, StatusBoxCutsItsTextAndFormatsItOnce) {
  app.create();
  // The percent signs arrive as an argument, so they must come out as plain text; a second
  // formatting would act on them.
  const std::string text = "%s%n" + std::string(3000, 'x');

  EXPECT_TRUE(frame->newStatusBox(20, "State", "%s", text.c_str()));
  const FXTextField* field = childrenOf<FXTextField>(frame).at(0);
  EXPECT_EQ(field->getText().text(), text.substr(0, 2047));
  EXPECT_FALSE(field->isEditable());
  EXPECT_TRUE(frame->updateStatusBox("State", "%d %s", 12, text.c_str()));
  // The prefix "12 " takes three of the 2047 characters, which leaves 2044 for the text.
  EXPECT_EQ(field->getText().text(), "12 " + text.substr(0, 2044));

  EXPECT_FALSE(frame->newStatusBox(20, "State", "again"));
  EXPECT_FALSE(frame->updateStatusBox("Battery", "full"));
  EXPECT_EQ(log.text(),
            "OvFXVerticalFrame::newStatusBox: Already status box with the title State\n"
            "OvFXVerticalFrame::updateStatusBox: no status box with title Battery\n");
}

TEST_F(Widgets, DialogCutsALongText) {
  OvFXTextInputDialog empty(window, "Caption", "Prompt", nullptr, 10);
  EXPECT_STREQ(empty.getText(), "");

  OvFXTextInputDialog full(&app, "Caption", "Prompt", std::string(600, 'x').c_str(), 10);
  // 600 characters are cut to 511, which with the terminator makes 512.
  EXPECT_EQ(full.getText(), std::string(511, 'x'));
}

}  // namespace
