#pragma once
// Whole-file reads and writes for tests that compare save files byte for byte, and the odd files
// of the hostile-path tables.

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tests {

/// While held, this process cannot write files past `bytes`: the write fails with EFBIG ("File too
/// large") instead of raising SIGXFSZ, for any user, root included. Released at Release() or at
/// the end of its scope; Held() tells whether the limit took.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    if (getrlimit(RLIMIT_FSIZE, &old) != 0) return;
    rlimit tight = old;
    tight.rlim_cur = bytes;
    held = setrlimit(RLIMIT_FSIZE, &tight) == 0;
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() { Release(); }
  bool Held() const { return held; }
  void Release() {
    if (held) setrlimit(RLIMIT_FSIZE, &old);
    held = false;
    if (!released) std::signal(SIGXFSZ, oldHandler);
    released = true;
  }

 private:
  using Handler = void (*)(int);
  Handler oldHandler;
  rlimit old{};
  bool held = false;
  bool released = false;
};

/// every byte of the file; empty when it cannot be read
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// replaces the file with these bytes, making its folder first
inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// a Unix socket bound at `at` (and closed, the socket file left); false when none could be made
[[nodiscard]] inline bool MakeSocket(const std::filesystem::path& at) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (s < 0 || at.string().size() >= sizeof address.sun_path) return false;
  std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
  const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return bound;
}

/// a save file from tests/data/saves
inline std::vector<uint8_t> SaveFixture(const std::string& name) {
  return ReadBytes(std::filesystem::path(DV_TEST_DATA) / "saves" / name);
}

}  // namespace Tests
