/*
 * Leaves one line in the log and on standard error when a fatal signal arrives, then lets that
 * signal end the process. Install stores the path and registers the handler, which builds its line
 * on the stack without heap or stdio, as neither can be relied on after a crash.
 * LastSessionCrashed looks only at the log's last line, so it must run before the new session
 * appends to that log.
 */
#include "engine/CrashNote.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>

namespace Engine::CrashNote {
namespace {

// Filled before any handler can run; the handler only reads them.
char logPath[4096];
struct Named {
  int signal;
  const char* name;
  const char* meaning;
};
// Drives both the registration and the wording, so a new row is enough to cover another signal.
constexpr Named Signals[] = {
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGABRT, "SIGABRT", "aborted"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic error"},
};

/// Appends text to buf at *at (never past size - 1).
void Put(char* buf, std::size_t size, std::size_t* at, const char* text) {
  while (*text != '\0' && *at + 1 < size) buf[(*at)++] = *text++;
}

// Collects digits from the last to the first, pads with zeros and copies them out reversed: 5 with
// two digits gives "05". The value must not be negative.
void PutNumber(char* buf, std::size_t size, std::size_t* at, long long value, int digits) {
  char tmp[24];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 20);
  while (n < digits) tmp[n++] = '0';
  while (n > 0 && *at + 1 < size) buf[(*at)++] = tmp[--n];
}

/// "2026-12-23T19:40:05.123Z " from the clock, by arithmetic only (days to a civil date).
void PutTime(char* buf, std::size_t size, std::size_t* at) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long seconds = now.tv_sec;
  long long days = seconds / 86400;
  const long long rest = seconds % 86400;
  // Counts from 1 March of year 0, so that a leap day falls at the end of a year. 2000-03-01 is
  // day 11017; the sum 730485 is exactly five eras of 146097 days, giving year 2000, month index 0
  // and day 1.
  days += 719468;
  const long long era = days / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Index 0 is March and 10 is January, which is why January and February add one to the year
  // below.
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  PutNumber(buf, size, at, year, 4);
  Put(buf, size, at, "-");
  PutNumber(buf, size, at, month, 2);
  Put(buf, size, at, "-");
  PutNumber(buf, size, at, day, 2);
  Put(buf, size, at, "T");
  PutNumber(buf, size, at, rest / 3600, 2);
  Put(buf, size, at, ":");
  PutNumber(buf, size, at, rest / 60 % 60, 2);
  Put(buf, size, at, ":");
  PutNumber(buf, size, at, rest % 60, 2);
  Put(buf, size, at, ".");
  PutNumber(buf, size, at, now.tv_nsec / 1000000, 3);
  Put(buf, size, at, "Z ");
}

// Carries on after a short write or an interruption and gives up quietly on other errors, as a
// crash handler has nobody to tell.
void WriteAll(int fd, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}

void OnCrash(int signal) {
  const int savedErrno = errno;
  const char* name = "signal";
  const char* meaning = "unknown";
  for (const Named& s : Signals) {
    if (s.signal == signal) {
      name = s.name;
      meaning = s.meaning;
    }
  }
  char line[256];
  std::size_t at = 0;
  PutTime(line, sizeof line, &at);
  Put(line, sizeof line, &at, Marker);
  Put(line, sizeof line, &at, name);
  Put(line, sizeof line, &at, " (");
  Put(line, sizeof line, &at, meaning);
  Put(line, sizeof line, &at, ")\n");
  if (logPath[0] != '\0') {
    // Appends after what the session logged and refuses a symbolic link as the file itself. If
    // opening fails, the note still goes to standard error.
    const int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      WriteAll(fd, line, at);
      close(fd);
    }
  }
  WriteAll(STDERR_FILENO, line, at);
  errno = savedErrno;
  // The signal's own ending (a core file where the system makes one), as without the note.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

}  // namespace

void Install(const std::filesystem::path& logFile) {
  const std::string text = logFile.string();
  // A path that does not fit with its terminator leaves the handlers uninstalled.
  if (text.size() >= sizeof logPath) return;
  std::memcpy(logPath, text.c_str(), text.size() + 1);
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  // A second fault of the same kind inside the handler gets the default action instead of looping,
  // and the signal stays unblocked so that raise() acts at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const Named& s : Signals) sigaction(s.signal, &action, nullptr);
}

// `signal` is changed only when the result is true.
bool LastSessionCrashed(const std::filesystem::path& logFile, std::string& signal) {
  std::ifstream in(logFile, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Reads at most the last 4096 bytes: a log of 10000 starts at 5904. The note is under 256 bytes,
  // so it fits.
  const std::streamoff from = size > 4096 ? size - 4096 : 0;
  in.seekg(from);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  while (!tail.empty() && tail.back() == '\n') tail.pop_back();
  const std::size_t start = tail.rfind('\n');
  const std::string last = tail.substr(start == std::string::npos ? 0 : start + 1);
  const std::size_t marker = last.find(Marker);
  if (marker == std::string::npos) return false;
  const std::string rest = last.substr(marker + std::strlen(Marker));
  // The name follows the marker directly and ends at the first space: "SIGSEGV (segmentation
  // fault)" gives "SIGSEGV".
  signal = rest.substr(0, rest.find(' '));
  return true;
}

}  // namespace Engine::CrashNote
