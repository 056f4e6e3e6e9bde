#include "core/OvKeyHandler.h"

void OvKeyHandler::takeTerminal(bool /*blocking*/) {}

void OvKeyHandler::giveTerminalBack() {}
