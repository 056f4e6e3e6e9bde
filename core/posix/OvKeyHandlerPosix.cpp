#include "core/OvKeyHandler.h"

// When standard input is no terminal these calls fail, and keys are read from it as they come.

void OvKeyHandler::takeTerminal(bool blocking) {
  tcgetattr(STDIN_FILENO, &savedSettings_);
  termios settings = savedSettings_;
  settings.c_lflag &= ~(ICANON | ECHO);
  settings.c_cc[VTIME] = 0;
  settings.c_cc[VMIN] = blocking ? 1 : 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

void OvKeyHandler::giveTerminalBack() {
  tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings_);
}
