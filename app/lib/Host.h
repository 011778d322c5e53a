#pragma once
#include <functional>
#include <string>

// What the game tells whoever runs it, beyond its exit status: the end of a script run, the
// dumps a script asks for, and texts read by the page's own script. One backend folder, chosen
// by the build, answers it (app/desktop/ or app/web/).
namespace App::Host {

/// A script run ended: status 0, or 2 with the reason ("script line N: ..."). The page shows it
/// in its title ("done", "failed: <message>"); nothing to do on the desktop.
void ScriptEnded(int status, const std::string& message);

/// Writes the text of a script's `dump NAME`: the file NAME on the desktop, the element
/// `<pre id="dump-NAME">` in the page. False when it could not.
bool WriteDump(const std::string& name, const std::string& text);

/// Lets the page's own script read a text by name (`Module.dvQuery(name)` in the browser), for
/// tests and measurements of the running game; nothing on the desktop.
void Expose(const std::string& name, std::function<std::string()> text);

}  // namespace App::Host
