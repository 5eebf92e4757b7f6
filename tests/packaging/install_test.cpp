// The game as `cmake --install` lays it out on a player's machine: every file in its place
// and nothing else, entries that the desktop's own checkers accept, and a game and a desktop
// launcher that run from the installed tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "program_run.h"

namespace vardeks::packaging {
namespace {

namespace fs = std::filesystem;

const std::vector<int> kIconSizes = {16, 32, 48, 64, 128, 256};
const std::string kNoDisplayLine = "No CGA, Hercules or VGA supported.\n";

// What a player's session holds with no display at all. XDG_RUNTIME_DIR goes too, so that a
// backend still trying Wayland would print libwayland's complaint and fail the test.
Environment NoDisplay() {
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", std::nullopt},
          {"XDG_RUNTIME_DIR", std::nullopt},
          {"SDL_VIDEODRIVER", std::nullopt}};
}

fs::path Under(const std::string& dir, const std::string& name) {
  return fs::path(dir) / name;
}

// The files of the install, relative to the prefix.
std::set<fs::path> ExpectedFiles() {
  std::set<fs::path> files = {
      Under(VARDEKS_BINDIR, "vardeks"),
      Under(VARDEKS_LIBEXECDIR, "vardeks/vardeks-desktop"),
      Under(VARDEKS_DATADIR, "applications/vardeks.desktop"),
      Under(VARDEKS_DATADIR, "metainfo/io.github.vardeks.metainfo.xml"),
      Under(VARDEKS_MANDIR, "man6/vardeks.6.gz"),
      Under(VARDEKS_DOCDIR, "copyright"),
      Under(VARDEKS_DOCDIR, "changelog.gz"),
  };
  for (int size : kIconSizes) {
    std::string theme = "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size);
    files.insert(Under(VARDEKS_DATADIR, theme + "/apps/vardeks.png"));
  }
  return files;
}

// One install into a DESTDIR of its own for each test program run.
class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    destdir_ = new TemporaryFolder;
    install_ = new ProgramRun(RunProgram({VARDEKS_CMAKE, "--install", VARDEKS_BUILD_DIR},
                                         {{"DESTDIR", destdir_->Path().string()}}));
  }
  static void TearDownTestSuite() {
    delete install_;
    delete destdir_;
  }
  void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->output << install_->errors; }

  // A path of the install on this machine.
  static fs::path InTree(const fs::path& relative) {
    return destdir_->Path() / fs::path(VARDEKS_PREFIX).relative_path() / relative;
  }
  static fs::path Prefix() { return destdir_->Path() / fs::path(VARDEKS_PREFIX).relative_path(); }

  static TemporaryFolder* destdir_;
  static ProgramRun* install_;
};
TemporaryFolder* Installed::destdir_ = nullptr;
ProgramRun* Installed::install_ = nullptr;

std::set<fs::path> FilesUnder(const fs::path& root) {
  std::set<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root));
  return files;
}

TEST_F(Installed, HoldsEveryFileItShouldAndNothingElse) {
  std::set<fs::path> expected = ExpectedFiles();
  std::set<fs::path> found = FilesUnder(Prefix());
  for (const fs::path& file : expected) {
    EXPECT_TRUE(found.count(file)) << "missing: " << file;
    EXPECT_TRUE(fs::is_regular_file(InTree(file))) << file << " is not a plain file";
    EXPECT_GT(fs::file_size(InTree(file)), 0u) << file << " is empty";
  }
  for (const fs::path& file : found)
    EXPECT_TRUE(expected.count(file)) << "installed but not for players: " << file;
}

TEST_F(Installed, ProgramsAreExecutableAndTheRestIsNot) {
  const fs::path programs[] = {Under(VARDEKS_BINDIR, "vardeks"),
                               Under(VARDEKS_LIBEXECDIR, "vardeks/vardeks-desktop")};
  for (const fs::path& file : ExpectedFiles()) {
    bool program = std::find(std::begin(programs), std::end(programs), file) != std::end(programs);
    auto permissions = fs::status(InTree(file)).permissions();
    bool executable = (permissions & fs::perms::others_exec) != fs::perms::none;
    EXPECT_EQ(executable, program) << file;
    EXPECT_NE(permissions & fs::perms::others_read, fs::perms::none) << file;
  }
}

// Width and height from a PNG's header chunk, or {0, 0} when the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& png) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (png.size() < 24 || png.compare(0, 8, signature) != 0 || png.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

TEST_F(Installed, IconsAreSquarePngsOfTheirThemeSize) {
  for (int size : kIconSizes) {
    std::string dir = std::to_string(size) + "x" + std::to_string(size);
    fs::path icon = InTree(Under(VARDEKS_DATADIR, "icons/hicolor/" + dir + "/apps/vardeks.png"));
    auto [width, height] = PngSize(ReadFile(icon));
    EXPECT_EQ(width, static_cast<std::uint32_t>(size)) << icon;
    EXPECT_EQ(height, static_cast<std::uint32_t>(size)) << icon;
  }
}

// The value of a key in the desktop entry's main group.
std::string DesktopKey(const std::string& entry, const std::string& key) {
  std::size_t at = entry.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return entry.substr(at, entry.find('\n', at) - at);
}

TEST_F(Installed, DesktopEntryValidatesAndStartsTheGameThroughItsLauncher) {
  ASSERT_STRNE(VARDEKS_DESKTOP_FILE_VALIDATE, "") << "desktop-file-validate is not installed";
  fs::path entry = InTree(Under(VARDEKS_DATADIR, "applications/vardeks.desktop"));
  ProgramRun check = RunProgram({VARDEKS_DESKTOP_FILE_VALIDATE, entry});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output + check.errors, "") << "the validator found something to say";

  std::string text = ReadFile(entry);
  EXPECT_EQ(DesktopKey(text, "Categories"), "Game;LogicGame;");
  EXPECT_EQ(DesktopKey(text, "Icon"), "vardeks");
  EXPECT_EQ(DesktopKey(text, "Exec"),
            (fs::path(VARDEKS_PREFIX) / VARDEKS_LIBEXECDIR / "vardeks/vardeks-desktop").string());
}

TEST_F(Installed, MetainfoValidatesAndNamesTheDesktopEntryAndAScreenshot) {
  ASSERT_STRNE(VARDEKS_APPSTREAMCLI, "") << "appstreamcli is not installed (appstream)";
  fs::path metainfo = InTree(Under(VARDEKS_DATADIR, "metainfo/io.github.vardeks.metainfo.xml"));
  ProgramRun check = RunProgram({VARDEKS_APPSTREAMCLI, "validate", "--no-net", metainfo});
  EXPECT_EQ(check.status, 0) << check.output << check.errors;
  for (const char* severity : {"\nE: ", "\nW: ", "\nI: "})
    EXPECT_EQ(("\n" + check.output).find(severity), std::string::npos) << check.output;

  std::string text = ReadFile(metainfo);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">vardeks.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  EXPECT_NE(text.find("<binary>vardeks</binary>"), std::string::npos);
}

TEST_F(Installed, ManualPageRendersCleanlyWithKeysMouseVariantsAndRecordsFile) {
  ASSERT_STRNE(VARDEKS_MAN, "") << "man is not installed (man-db)";
  fs::path page = InTree(Under(VARDEKS_MANDIR, "man6/vardeks.6.gz"));
  ProgramRun man = RunProgram({VARDEKS_MAN, "--warnings", "-E", "UTF-8", "-l", page},
                              {{"MANWIDTH", "80"}, {"MAN_KEEP_FORMATTING", std::nullopt}});
  EXPECT_EQ(man.status, 0);
  EXPECT_EQ(man.errors, "") << "groff's warnings on the page";
  for (const char* wanted : {"VARDEKS(6)", "\nKEYS\n", "\nMOUSE\n", "\nFILES\n",
                             "Trebolundavia without counting", "Trebolmasky without counting",
                             "vardeks.rec", "XDG_DATA_HOME", "MIT licence", "CC BY-SA 4.0"})
    EXPECT_NE(man.output.find(wanted), std::string::npos) << "the page lacks " << wanted;
}

TEST_F(Installed, GameWithoutADisplayPrintsItsOneLineAndNothingElse) {
  ProgramRun game = RunProgram({InTree(Under(VARDEKS_BINDIR, "vardeks"))}, NoDisplay());
  EXPECT_EQ(game.status, 0);
  EXPECT_EQ(game.output, kNoDisplayLine);
  EXPECT_EQ(game.errors, "") << "only the game's own line belongs on the terminal";
}

TEST_F(Installed, GameCarriesTheFontsCreditWithItsGlyphs) {
  std::string game = ReadFile(InTree(Under(VARDEKS_BINDIR, "vardeks")));
  for (const char* wanted : {"The Ultimate Oldschool PC Font Pack by VileR", "CC BY-SA 4.0"})
    EXPECT_NE(game.find(wanted), std::string::npos) << "the installed game lacks " << wanted;
}

// Where the launcher puts the game, for the variables a desktop session may hold.
struct LauncherCase {
  const char* what;
  bool dataHomeSet;
  const char* dataHome;  // under the test's home folder, when set
  const char* folder;    // the folder expected, under the home folder
};
const LauncherCase kLauncherCases[] = {
    {"no XDG_DATA_HOME", false, "", ".local/share/vardeks"},
    {"an empty XDG_DATA_HOME", true, "", ".local/share/vardeks"},
    {"XDG_DATA_HOME set", true, "data", "data/vardeks"},
};

Environment LauncherEnvironment(const fs::path& home, const LauncherCase& c) {
  Environment env = NoDisplay();
  env["HOME"] = home.string();
  if (!c.dataHomeSet)
    env["XDG_DATA_HOME"] = std::nullopt;
  else
    env["XDG_DATA_HOME"] = *c.dataHome ? (home / c.dataHome).string() : "";
  return env;
}

TEST_F(Installed, LauncherMakesTheGamesFolderAndRunsTheInstalledGame) {
  fs::path launcher = InTree(Under(VARDEKS_LIBEXECDIR, "vardeks/vardeks-desktop"));
  for (const LauncherCase& c : kLauncherCases) {
    TemporaryFolder home;
    // Twice: the second start finds the folder there already.
    for (int start = 1; start <= 2; ++start) {
      ProgramRun run = RunProgram({launcher}, LauncherEnvironment(home.Path(), c), "/");
      EXPECT_EQ(run.status, 0) << c.what << ", start " << start << ": " << run.errors;
      EXPECT_EQ(run.output, kNoDisplayLine) << c.what << ", start " << start;
      EXPECT_TRUE(fs::is_directory(home.Path() / c.folder)) << c.what << ", start " << start;
    }
  }
}

// The same launcher beside a stand-in game that tells where it was started and with what.
TEST_F(Installed, LauncherStartsTheGameInsideItsFolderWithItsArguments) {
  TemporaryFolder tree;
  fs::path launcher = tree.Path() / VARDEKS_LIBEXECDIR / "vardeks/vardeks-desktop";
  fs::path game = tree.Path() / VARDEKS_BINDIR / "vardeks";
  fs::create_directories(launcher.parent_path());
  fs::create_directories(game.parent_path());
  fs::copy_file(InTree(Under(VARDEKS_LIBEXECDIR, "vardeks/vardeks-desktop")), launcher);
  {
    std::ofstream stub(game);
    stub << "#!/bin/sh\npwd\necho \"$@\"\n";
  }
  fs::permissions(game, fs::perms::owner_all);
  for (const LauncherCase& c : kLauncherCases) {
    TemporaryFolder home;
    ProgramRun run = RunProgram({launcher, "one", "two"}, LauncherEnvironment(home.Path(), c), "/");
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.errors;
    EXPECT_EQ(run.output, (home.Path() / c.folder).string() + "\none two\n") << c.what;
  }
}

}  // namespace
}  // namespace vardeks::packaging
