// An installed program (<prefix>/bin/name beside <prefix>/share/name): OpenFile with
// OF_SEARCH finds its data files in share/name, and its settings file goes to the per-user
// store although the bin folder could be written. A program in any other folder keeps
// its files beside itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_files.h"
#include "win16.h"
#include "win16/testing.h"

using bytana::test::put;

namespace {

namespace fs = std::filesystem;

class InstallLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/install_layout_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    fs::create_directories(dir + "/prefix/bin");
    fs::create_directories(dir + "/prefix/share/tool");
    fs::create_directories(dir + "/elsewhere");
    put(dir + "/prefix/share/tool/tool.hlp", "# Installed help\n");
    win16::testing::set_module_path(dir + "/prefix/bin/tool");
  }
  void TearDown() override {
    win16::testing::set_module_path("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string found(const std::string& path, UINT style = OF_READ | OF_EXIST | OF_SEARCH) {
    OFSTRUCT of;
    if (OpenFile(path.c_str(), &of, style) == HFILE_ERROR)
      return "(error " + std::to_string(of.nErrCode) + ")";
    return of.szPathName;
  }
  std::string dir;
};

TEST_F(InstallLayout, OfSearchFindsTheInstalledProgramsDataFiles) {
  const std::string beside = dir + "/prefix/bin/tool.hlp";
  const std::string installed = dir + "/prefix/share/tool/tool.hlp";
  EXPECT_EQ(found(beside), installed);
  // Without OF_SEARCH the path is taken as given.
  EXPECT_EQ(found(beside, OF_READ | OF_EXIST), "(error 2)");
  // A file at the path given comes first.
  put(beside, "# Beside\n");
  EXPECT_EQ(found(beside), beside);
  unlink(beside.c_str());
  // The search finds files by name in the data folder and the system folder only: never
  // in the current folder, where anyone could leave a file of that name.
  put(dir + "/elsewhere/other.hlp", "x");
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir((dir + "/elsewhere").c_str()), 0);
  EXPECT_EQ(found(dir + "/prefix/bin/other.hlp"), "(error 2)");
  fs::create_directories(dir + "/config/win16");
  put(dir + "/config/win16/other.hlp", "x");
  EXPECT_EQ(found(dir + "/prefix/bin/other.hlp"), dir + "/config/win16/other.hlp");
  ASSERT_EQ(chdir(cwd), 0);
  // Creating, deleting and parsing never search.
  OFSTRUCT of;
  EXPECT_EQ(OpenFile(beside.c_str(), &of, OF_DELETE | OF_SEARCH), HFILE_ERROR);
  EXPECT_TRUE(fs::exists(installed));

  // A program that is not installed (no share/tool beside its folder) has no data folder.
  win16::testing::set_module_path(dir + "/elsewhere/tool");
  EXPECT_EQ(found(dir + "/elsewhere/tool.hlp"), "(error 2)");
}

TEST_F(InstallLayout, AnInstalledProgramKeepsItsSettingsInThePerUserStore) {
  const std::string ini = dir + "/prefix/bin/tool.ini";
  const std::string store = dir + "/config/win16/tool.ini";
  ASSERT_TRUE(WritePrivateProfileString("DeskTop", "Top", "20", ini.c_str()));
  EXPECT_FALSE(fs::exists(ini));
  ASSERT_TRUE(fs::exists(store));
  EXPECT_EQ(GetPrivateProfileInt("DeskTop", "Top", 0, ini.c_str()), 20u);
  // Settings written beside it before it was installed there are the start of the store.
  fs::remove(store);
  put(ini, "[Options]\nReadOnly=1\n");
  ASSERT_TRUE(WritePrivateProfileString("DeskTop", "Top", "30", ini.c_str()));
  EXPECT_EQ(GetPrivateProfileInt("Options", "ReadOnly", 0, ini.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileInt("DeskTop", "Top", 0, ini.c_str()), 30u);
  fs::remove(ini);

  // A program run from its own folder (a build folder, a copy in ~/bin without share/)
  // keeps its settings beside itself.
  fs::remove_all(dir + "/prefix/share/tool");
  fs::remove(store);
  ASSERT_TRUE(WritePrivateProfileString("DeskTop", "Top", "40", ini.c_str()));
  EXPECT_TRUE(fs::exists(ini));
  EXPECT_FALSE(fs::exists(store));
}

}  // namespace
