// kestrane: shows what a robot's camera sees and plays what its microphone hears.

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "SoundUtil/SoundClient.h"
#include "client/OvFXApp.h"
#include "client/OvFXMainWindow.h"
#include "client/OvFXMenubar.h"
#include "client/OvFXSound.h"
#include "client/OvFXTextInputDialog.h"
#include "client/OvFXUtil.h"
#include "client/OvFXVerticalFrame.h"
#include "client/OvFXVideoWindow.h"
#include "core/Orvo.h"
#include "net/OvClientBase.h"

namespace {

constexpr int kServerPort = 7070;
constexpr int kGuiPeriodMs = 250;
constexpr int kHostColumns = 40;
constexpr std::chrono::milliseconds kConnectPollPeriod{20};
constexpr const char* kSoundDevice = "/dev/audio";
constexpr int kExitNoConnection = 2;

/// They belong to the application.
struct Widgets {
  OvFXMainWindow* window;
  OvFXVerticalFrame* frame;
  OvFXVideoWindow* video;
};

Widgets buildWindow(OvFXApp& app, OvClientBase& client) {
  auto* window = new OvFXMainWindow(&app, "Kestrane", nullptr, nullptr,
                                    DECOR_TITLE | DECOR_MINIMIZE | DECOR_MAXIMIZE | DECOR_CLOSE |
                                        DECOR_BORDER | DECOR_SHRINKABLE | DECOR_STRETCHABLE);
  auto* frame = new OvFXVerticalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
  auto* menubar = new OvFXMenubar(frame);
  auto* video = new OvFXVideoWindow(&app, frame, &client, OvFXVideoWindow::LARGE);
  video->addSizeMenu(menubar);
  return {window, frame, video};
}

/// The one argument that the toolkit has left, or else what the user types.
std::string chooseHost(int argc, char** argv, FXWindow* owner) {
  if (argc == 2) {
    return std::string(argv[1]).substr(0, OvFXTextInputDialog::kTextSize - 1);
  }
  OvFXTextInputDialog dialog(owner, "Hostname?", "Enter hostname: ", nullptr, kHostColumns);
  dialog.execute(PLACEMENT_CURSOR);
  return dialog.getText();
}

/// Looking a host up and reaching it can take minutes and cannot be interrupted. So that a signal
/// or the user can end the program meanwhile, another thread does the waiting.
bool connectToServer(OvFXApp& app, OvClientBase& client, const std::string& host) {
  auto connected = std::async(std::launch::async,
                              [&] { return client.blockingConnect(host.c_str(), kServerPort); });
  while (connected.wait_for(kConnectPollPeriod) != std::future_status::ready) {
    app.dispatchPendingEvents();
    if (app.isEndRequested()) {
      Orvo::shutdown();
      // Nothing may be destroyed while that thread is inside the client.
      std::_Exit(EXIT_SUCCESS);
    }
  }
  return connected.get();
}

/// Adds the "Listen" button and starts the audio thread; null when the server has no sound.
std::unique_ptr<SoundClient> startSound(OvClientBase& client, const Widgets& widgets) {
  if (!client.hasData("audioRecord")) {
    return nullptr;
  }
  auto sound = std::make_unique<SoundClient>(&client, nullptr, 0, kSoundDevice, 0, kSoundDevice);
  auto* listen = new OvFXSound(widgets.frame, sound.get(), widgets.video, widgets.frame,
                               ICON_BEFORE_TEXT | JUSTIFY_RIGHT | LAYOUT_FILL_X);
  listen->create();
  sound->addHandlers();
  sound->runInNewThread();
  return sound;
}

/// Runs until the user, a signal or the end of the connection stops it.
void runSession(OvFXApp& app, OvClientBase& client, const Widgets& widgets) {
  const std::unique_ptr<SoundClient> sound = startSound(client, widgets);
  OvFXUtil::setToDefaultSize(widgets.window);
  widgets.video->start();

  OvFunctorC<OvFXApp> stopGui(&app, &OvFXApp::requestStop);
  client.addDisconnectOnErrorCB(&stopGui, kListBack);
  client.addServerShutdownCB(&stopGui, kListBack);
  client.runInNewThread();

  app.run();

  {
    std::lock_guard guard(client);
    client.disconnect();
  }
  // Joins the threads that use `sound` and `stopGui`.
  Orvo::shutdown();
}

}  // namespace

int main(int argc, char** argv) {
  Orvo::init(Orvo::SignalsThreaded, true);

  // The client comes first because the application's windows use it until they are destroyed.
  OvClientBase client;
  OvFXApp app("Vistrel", "Brenmoor Robotics", kGuiPeriodMs);
  const Widgets widgets = buildWindow(app, client);
  app.init(argc, argv);
  app.create();

  const std::string host = chooseHost(argc, argv, widgets.window);
  if (!app.isEndRequested() && connectToServer(app, client, host)) {
    runSession(app, client, widgets);
    return EXIT_SUCCESS;
  }
  if (app.isEndRequested()) {
    Orvo::shutdown();
    return EXIT_SUCCESS;
  }
  app.errorMessage("Cannot connect to server %s, exiting.", host.c_str());
  return kExitNoConnection;
}
