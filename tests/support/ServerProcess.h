#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

/// The real zulserver, started in a scratch folder and killed when the object goes. Its port is
/// fixed, so a test that uses it is added with PORT_7070. Link `test_server_process`.
///
///     ServerProcess server("audio false\nwindowsFGType 1\n");
///     ASSERT_TRUE(server.waitUntilServing());
///
/// The SX11 driver opens at once; the PXC200 driver, the default, takes 2.5 s. Frames are black for
/// a second after that.
///
/// Where ZUL_WINDOWS_BUILD names the folder of the Windows build, it is zulserver.exe under Wine.
/// That one ends its lines with CR LF: see `withPlainLineEnds`.
class ServerProcess {
public:
  static constexpr int kPort = 7070;

  enum class Boards { StandIns, None };

  /// `configuration` is the text of ZULconfig.txt; without one there is no such file.
  /// `environment` is as for ChildProcess. The server finds no sound device, the machine's least of
  /// all, unless `environment` names one through ALSA_CONFIG_PATH and PULSE_SERVER.
  explicit ServerProcess(const std::optional<std::string>& configuration,
                         const std::vector<std::string>& environment = {},
                         Boards boards = Boards::StandIns);
  ~ServerProcess();

  static bool runsUnderWine();

  /// Waits until the server greets a connection, which it does once all its data are registered.
  /// False when it ends first.
  [[nodiscard]] bool waitUntilServing();

  /// Kills it and waits until the next server can have the port.
  void kill();

  ChildProcess& process() { return process_; }

  /// Its working directory.
  const TempDirectory& directory() const { return directory_; }

private:
  TempDirectory directory_;
  ChildProcess process_;
};
