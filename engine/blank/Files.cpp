// The calls engine/posix/ makes, stubbed for a platform without POSIX: the durable write and
// the reads of data files, the data folder's lock and the crash line. Copy this file beside the
// platform's backend, fill in each function, and leave engine/posix/ out of its build.
#include "engine/CrashNote.h"
#include "engine/Files.h"
#include "engine/FolderLock.h"

// Writes `bytes` to a temporary file beside `target` ("<target>.tmp-<process>-<counter>", the
// counter moved on past names already taken), created exclusively and never through a symlink;
// flushes it to the device, renames it over `target` and flushes the folder. On any failure the
// temporary file is gone, `target` is as it was, and a PlatformError names the path and the
// reason in the words of engine/Files.h (the save's tests read them).
void Engine::WriteFileDurably(const std::filesystem::path& /*target*/, std::span<const std::uint8_t> /*bytes*/, unsigned& /*counter*/) {
  throw PlatformError("cannot write files on this platform");
}

// As above, with a counter of this thread's own.
void Engine::WriteFileDurably(const std::filesystem::path& target, std::span<const std::uint8_t> bytes) {
  thread_local unsigned counter = 0;
  WriteFileDurably(target, bytes, counter);
}

void Engine::WriteFileDurably(const std::filesystem::path& target, std::string_view bytes) {
  WriteFileDurably(target, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A regular file's bytes, at most `maxBytes` by its size when opened (FileTooLarge beyond);
// never waits on a pipe or a device and never takes a terminal; anything that is not a regular
// file, or cannot be opened or read, is FileUnreadable with the reason.
std::string Engine::ReadRegularFile(const std::filesystem::path& /*path*/, std::size_t /*maxBytes*/) {
  throw FileUnreadable("cannot open: no files on this platform");
}

// Throws FileUnreadable as ReadRegularFile would, without reading.
void Engine::CheckRegularFile(const std::filesystem::path& /*path*/) { throw FileUnreadable("cannot open: no files on this platform"); }

Engine::FolderLock::~FolderLock() { Release(); }

// Takes, without waiting, a hold on the file `fileName` in `folder` that the system drops when the process
// ends in any way; InUse when another holder has it, Failed with the reason where nothing there
// can be held (a symlink, a socket, a folder where nothing may be created). A platform that runs
// one copy of the game at a time may always answer Held.
Engine::FolderLock::Result Engine::FolderLock::Acquire(const std::filesystem::path& /*folder*/, std::string* /*reason*/) {
  return Result::Held;
}

// Drops the hold; nothing when none is held.
void Engine::FolderLock::Release() { fd = -1; }

// From now on a crash appends "<UTC time> Crashed: signal <NAME> (<meaning>)" to `logFile` and to
// stderr with calls that are safe in a signal handler, then ends the process as the signal would.
// Nothing where the platform reports its crashes itself.
void Engine::CrashNote::Install(const std::filesystem::path& /*logFile*/) {}

// True, with the signal's name, when the last line of `logFile` is a crash line (Marker).
bool Engine::CrashNote::LastSessionCrashed(const std::filesystem::path& /*logFile*/, std::string& /*signal*/) { return false; }
