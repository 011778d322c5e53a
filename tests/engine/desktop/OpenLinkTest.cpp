// The desktop's link opener starts its child with the standard three descriptors only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/Device.h"
#include "engine/Platform.h"
#include "tests/GameFixture.h"

namespace {

TEST(OpenLinkTest, TheOpenerInheritsNoDescriptorButTheStandardThree) {
  App::Testing::TempFolder folder;
  const std::filesystem::path listing = folder.Path() / "fds.txt";
  {
    // A stand-in opener that lists its open descriptors (ls adds one of its own for the listing).
    std::ofstream opener(folder.Path() / "xdg-open");
    opener << "#!/bin/sh\nls /proc/self/fd > '" << listing.string() << ".part' && mv '" << listing.string() << ".part' '"
           << listing.string() << "'\n";
  }
  std::filesystem::permissions(folder.Path() / "xdg-open", std::filesystem::perms::owner_all);
  // Descriptors the game may hold without close-on-exec, high and low.
  const int leaked = ::open("/dev/null", O_RDONLY);
  ASSERT_EQ(::dup2(leaked, 57), 57);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  setenv("PATH", (folder.Path().string() + ":" + savedPath).c_str(), 1);
  const bool started = Engine::Platform::OpenLink("https://example.org/a?b=c");
  setenv("PATH", savedPath.c_str(), 1);
  ::close(57);
  ::close(leaked);
  ASSERT_TRUE(started);
  for (int i = 0; i < 500 && !std::filesystem::exists(listing); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(listing);
  std::vector<int> fds;
  for (int fd; in >> fd;) fds.push_back(fd);
  EXPECT_EQ(fds, (std::vector<int>{0, 1, 2, 3})) << "0-2, and the listing's own";
}

// What could not be opened says why: a link that is not a web link, and no opener to start.
TEST(OpenLinkTest, ALinkNotOpenedSaysWhy) {
  std::string why;
  EXPECT_FALSE(Engine::Device::OpenExternally("", &why));
  EXPECT_EQ(why, "no link is set");
  EXPECT_FALSE(Engine::Device::OpenExternally("file:///etc/passwd", &why));
  EXPECT_EQ(why, "not an http or https link");
  App::Testing::TempFolder empty;
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  setenv("PATH", empty.Path().c_str(), 1);
  const bool opened = Engine::Device::OpenExternally("https://rate.deepveins.test/", &why);
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(why, "cannot start xdg-open: No such file or directory");
}

}  // namespace
