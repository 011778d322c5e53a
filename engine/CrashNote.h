#pragma once
#include <filesystem>
#include <string>

namespace Engine::CrashNote {

/// From now on a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) appends one line to `logFile` and to
/// stderr, "<UTC time> Crashed: signal SIGSEGV (segmentation fault)", written with
/// async-signal-safe calls only, and then ends the process as the signal would have.
void Install(const std::filesystem::path& logFile);

/// The text that starts the crash line after its time.
inline constexpr const char* Marker = "Crashed: signal ";

/// When the last line of `logFile` is a crash line: true, with the signal's name in `signal`.
bool LastSessionCrashed(const std::filesystem::path& logFile, std::string& signal);

}  // namespace Engine::CrashNote
