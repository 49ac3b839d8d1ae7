#pragma once

#include <string>

namespace platform {

// The application's home directory: the stores keep their files under it. A process-wide setting
// that hosts and tests choose (tests use a temporary directory, never the user's real home).
// By default it is $XDG_DATA_HOME/corvane-apps/<executable name>, or ~/.local/share/... without
// XDG_DATA_HOME.
std::string NSHomeDirectory();
// Sets the home directory (an empty path restores the default). Stores opened afterwards use it.
void setHomeDirectory(const std::string& path);

// The path of the running executable; empty when the system does not tell.
std::string executablePath();

// A directory for temporary files ($TMPDIR or /tmp).
std::string NSTemporaryDirectory();

}  // namespace platform
