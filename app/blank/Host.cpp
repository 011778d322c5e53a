// A host with nothing behind it, to copy beside a new platform's backend (app/<platform>/):
// every function of app/lib/Host.h, stubbed with what it must do. Compiled on its own
// (dv_host_blank), each by its qualified name, so that it keeps up with the interface.
#include "app/lib/Host.h"

// A script run ended with `status` (0, or 2 with the reason in `message`): tell whoever drives
// the run where it cannot read the exit status.
void App::Host::ScriptEnded(int /*status*/, const std::string& /*message*/) {}

// Writes the text of a script's `dump NAME` where the driver of the run reads it; false when
// it could not.
bool App::Host::WriteDump(const std::string& /*name*/, const std::string& /*text*/) { return false; }

// Lets the platform's own scripts read a text of the running game by name (tests, measurements).
void App::Host::Expose(const std::string& /*name*/, std::function<std::string()> /*text*/) {}
