// The desktop's data and settings folders are named after the application that asks for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Platform.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* variable, const char* value) : name(variable) {
    if (const char* was = std::getenv(variable)) old = was;
    if (value != nullptr) {
      setenv(variable, value, 1);
    } else {
      unsetenv(variable);
    }
  }
  ~ScopedEnv() {
    if (old) {
      setenv(name, old->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
  std::optional<std::string> old;
};

TEST(FoldersTest, DataAndSettingsFoldersAreNamedAfterTheApplication) {
  struct Case {
    const char* name;
    const char* dataHome;    // XDG_DATA_HOME, or null for unset
    const char* configHome;  // XDG_CONFIG_HOME
    const char* home;        // HOME
    fs::path data;           // the data folder of "otherapp"; relative: under the working folder
    fs::path config;         // its settings folder; empty: none
  };
  const Case cases[] = {
      {"both XDG folders", "/x/data", "/x/config", "/home/p", "/x/data/otherapp", "/x/config/otherapp"},
      {"relative XDG folders are ignored", "rel/data", "rel/config", "/home/p", "/home/p/.local/share/otherapp",
       "/home/p/.config/otherapp"},
      {"HOME only", nullptr, nullptr, "/home/p", "/home/p/.local/share/otherapp", "/home/p/.config/otherapp"},
      {"neither", nullptr, nullptr, nullptr, "otherapp-data", ""},
      {"an empty HOME", nullptr, nullptr, "", "otherapp-data", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    const ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
    const ScopedEnv home("HOME", c.home);
    const fs::path want = c.data.is_absolute() ? c.data : fs::current_path() / c.data;
    EXPECT_EQ(Engine::Platform::DefaultDataFolder("otherapp"), want);
    EXPECT_EQ(Engine::Platform::ConfigFolder("otherapp"), c.config);
  }
}

}  // namespace
