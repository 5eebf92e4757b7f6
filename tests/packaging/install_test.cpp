// The game as `cmake --install` lays it out on a player's machine: every file in its place
// and nothing else, entries that the desktop's own checkers accept, and a game and a desktop
// launcher that run from the installed tree.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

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

// The page as man shows it to a player at 80 columns.
ProgramRun ManualPage(const fs::path& page) {
  return RunProgram({VARDEKS_MAN, "--warnings", "-E", "UTF-8", "-l", page},
                    {{"MANWIDTH", "80"}, {"MAN_KEEP_FORMATTING", std::nullopt}});
}

TEST_F(Installed, ManualPageRendersCleanlyWithKeysMouseVariantsAndRecordsFile) {
  ASSERT_STRNE(VARDEKS_MAN, "") << "man is not installed (man-db)";
  ProgramRun man = ManualPage(InTree(Under(VARDEKS_MANDIR, "man6/vardeks.6.gz")));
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

// The installed game run with the arguments given, with no display and no terminal.
ProgramRun RunInstalledGame(const fs::path& game, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), game.string());
  return RunProgram(arguments, NoDisplay());
}

// The first line of a text.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// The pictures `--terminal=NAME` takes, as the usage's first line lists them.
std::vector<std::string> TerminalChoices(const std::string& usage) {
  const std::string opening = "[--terminal[=";
  std::string line = FirstLine(usage);
  std::size_t from = line.find(opening);
  std::size_t to = line.find("]]", from);
  if (from == std::string::npos || to == std::string::npos) return {};
  std::vector<std::string> choices;
  from += opening.size();
  while (from <= to) {
    std::size_t bar = std::min(line.find('|', from), to);
    choices.push_back(line.substr(from, bar - from));
    from = bar + 1;
  }
  return choices;
}

TEST_F(Installed, GameAnswersHelpAndVersionOnStandardOutputWithStatusZero) {
  fs::path game = InTree(Under(VARDEKS_BINDIR, "vardeks"));
  struct Case {
    const char* option;
    std::string firstLine;
  };
  const Case cases[] = {
      {"--help", "Usage: vardeks [--terminal[="},
      {"--version", std::string("vardeks ") + VARDEKS_VERSION},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunInstalledGame(game, {c.option});
    EXPECT_EQ(run.status, 0) << c.option;
    EXPECT_EQ(FirstLine(run.output).substr(0, c.firstLine.size()), c.firstLine) << c.option;
    EXPECT_EQ(run.errors, "") << c.option;
  }
  EXPECT_FALSE(TerminalChoices(RunInstalledGame(game, {"--help"}).output).empty());
}

// How the game ends when it cannot do what its command line asks.
TEST_F(Installed, GameEndsWithTheStatusItsManualPageGivesForEachWrongStart) {
  fs::path game = InTree(Under(VARDEKS_BINDIR, "vardeks"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "vardeks: unknown option --bogus"},
      {{"--terminal=vt52"}, 2, "vardeks: unknown option --terminal=vt52"},
      {{"--terminal", "--bogus"}, 2, "vardeks: unknown option --bogus"},
      // Standard input is /dev/null and standard output a file.
      {{"--terminal"},
       1,
       "vardeks: the terminal backend needs a terminal on standard input and output\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunInstalledGame(game, c.arguments);
    std::string what = c.arguments.front() + (c.arguments.size() > 1 ? " ..." : "");
    EXPECT_EQ(run.status, c.status) << what;
    EXPECT_EQ(run.output, "") << what;
    EXPECT_EQ(run.errors.substr(0, c.errors.size()), c.errors) << what;
  }
}

// A section of the rendered page: the lines after its heading, up to the next heading, each
// with the line break before it.
std::string Section(const std::string& page, const std::string& heading) {
  std::size_t from = page.find("\n" + heading + "\n");
  if (from == std::string::npos) return "";
  from += heading.size() + 1;
  std::size_t to = from + 1;
  while (to < page.size() && (page[to] == ' ' || page[to] == '\n')) {
    std::size_t end = page.find('\n', to);
    to = end == std::string::npos ? page.size() : end + 1;
  }
  return page.substr(from, to - from);
}

// The first column of the page source's table of pictures: one row, one line, per picture.
std::vector<std::string> PicturesInTable(const std::string& source) {
  std::vector<std::string> names;
  std::size_t at = source.find("\n.TS\n");
  std::size_t end = source.find("\n.TE\n", at);
  if (at == std::string::npos || end == std::string::npos) return names;
  // The rows start after the line of the table's format, which ends with a full stop.
  for (std::size_t row = source.find(".\n", at + 5) + 2; row <= end;) {
    names.push_back(source.substr(row, source.find('|', row) - row));
    row = source.find('\n', row) + 1;
  }
  return names;
}

TEST_F(Installed, ManualPageAgreesWithTheGamesOptionsVersionAndExitStatus) {
  ASSERT_STRNE(VARDEKS_MAN, "") << "man is not installed (man-db)";
  fs::path game = InTree(Under(VARDEKS_BINDIR, "vardeks"));
  ProgramRun man = ManualPage(InTree(Under(VARDEKS_MANDIR, "man6/vardeks.6.gz")));
  ASSERT_EQ(man.status, 0) << man.errors;
  std::string version = FirstLine(RunInstalledGame(game, {"--version"}).output);
  EXPECT_EQ(
      FirstLine(man.output.substr(man.output.rfind("\nvardeks ") + 1)).substr(0, version.size()),
      version)
      << "the page's footer names another version than the game";

  std::string synopsis = Section(man.output, "SYNOPSIS");
  for (const char* wanted : {"--terminal[=picture]", "--no-replays", "--replay file",
                             "--verify file...", "--verify-records", "--help", "--version"})
    EXPECT_NE(synopsis.find(wanted), std::string::npos) << "the synopsis lacks " << wanted;
  std::string options = Section(man.output, "OPTIONS");
  for (const char* wanted :
       {"\n       --terminal[=picture]\n", "\n       --no-replays\n", "\n       --replay file\n",
        "\n       --verify file ...\n", "\n       --verify-records\n", "\n       --help",
        "\n       --version\n"})
    EXPECT_NE(options.find(wanted), std::string::npos) << "OPTIONS lacks " << wanted;
  // Each picture the game takes has its own row in the table, and the table no other.
  std::vector<std::string> choices = TerminalChoices(RunInstalledGame(game, {"--help"}).output);
  ASSERT_FALSE(choices.empty()) << "no pictures in the game's usage";
  ProgramRun source =
      RunProgram({"gzip", "-dc", InTree(Under(VARDEKS_MANDIR, "man6/vardeks.6.gz"))});
  ASSERT_EQ(source.status, 0) << source.errors;
  EXPECT_EQ(PicturesInTable(source.output), choices);
  for (const std::string& choice : choices)
    EXPECT_NE(options.find("\n              " + choice + " "), std::string::npos)
        << "the rendered table lacks the picture " << choice;

  std::string status = Section(man.output, "EXIT STATUS");
  for (const char* wanted : {"\n       0      ", "\n       1      ", "\n       2      "})
    EXPECT_NE(status.find(wanted), std::string::npos) << "EXIT STATUS lacks" << wanted;
  EXPECT_EQ(man.output.find("takes no options"), std::string::npos);
}

// What an optimised build must show in its ELF file: relocations resolved at start (bind
// now) and then read-only (RELRO), the stack protector, and fortified C library calls.
TEST_F(Installed, GameIsBuiltWithDebiansHardening) {
  if (!VARDEKS_HARDENED) GTEST_SKIP() << "a debug or sanitised build goes without hardening";
  ASSERT_STRNE(VARDEKS_READELF, "") << "readelf is not installed (binutils)";
  fs::path game = InTree(Under(VARDEKS_BINDIR, "vardeks"));
  ProgramRun dynamic = RunProgram({VARDEKS_READELF, "--wide", "--dynamic", game});
  ProgramRun segments = RunProgram({VARDEKS_READELF, "--wide", "--segments", game});
  ProgramRun symbols = RunProgram({VARDEKS_READELF, "--wide", "--dyn-syms", game});
  for (const ProgramRun* run : {&dynamic, &segments, &symbols})
    ASSERT_EQ(run->status, 0) << run->errors;
  EXPECT_NE(dynamic.output.find("BIND_NOW"), std::string::npos) << "not linked with -z now";
  EXPECT_NE(segments.output.find("GNU_RELRO"), std::string::npos) << "not linked with -z relro";
  EXPECT_NE(symbols.output.find(" __stack_chk_fail"), std::string::npos)
      << "no function has the stack protector";
  // With Clang, Debian 12's C library fortifies none of the calls the game makes through its
  // headers (its printf checks need GCC's builtins), so only GCC's game shows them.
  if (VARDEKS_BUILT_BY_GCC) {
    EXPECT_NE(symbols.output.find("_chk@"), std::string::npos)
        << "no C library call is fortified (_FORTIFY_SOURCE)";
  }
}

// The path the dynamic loader takes for a library, or nothing when it finds none.
std::optional<fs::path> LoadedFrom(const char* soname) {
  void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  link_map* map = nullptr;
  std::optional<fs::path> path;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr)
    path = fs::canonical(map->l_name);
  dlclose(handle);
  return path;
}

// With a library of the terminal unreadable (an empty file mounted over it, in a mount
// namespace of the test's own), the game names the Debian package that brings it.
TEST_F(Installed, GameWithoutATerminalLibraryNamesItsPackage) {
  ProgramRun probe = RunProgram({"unshare", "--map-root-user", "--mount", "true"});
  if (probe.status != 0)
    GTEST_SKIP() << "no user and mount namespace can be made here: " << probe.errors;
  fs::path game = InTree(Under(VARDEKS_BINDIR, "vardeks"));
  struct Case {
    const char* soname;
    const char* package;
  };
  for (const Case& c :
       {Case{"libchafa.so.0", "libchafa0"}, Case{"libtermkey.so.1", "libtermkey1"}}) {
    std::optional<fs::path> library = LoadedFrom(c.soname);
    ASSERT_TRUE(library) << c.soname << " is not installed here";
    ProgramRun run = RunProgram({"unshare", "--map-root-user", "--mount", "sh", "-c",
                                 "mount --bind /dev/null \"$1\" && exec \"$2\" --terminal", "sh",
                                 library->string(), game.string()},
                                NoDisplay());
    std::string wanted = std::string("vardeks: the terminal needs ") + c.soname +
                         " (install the package " + c.package + "): ";
    EXPECT_EQ(run.status, 1) << c.soname << ": " << run.errors;
    EXPECT_EQ(run.errors.substr(0, wanted.size()), wanted) << c.soname;
    EXPECT_EQ(run.output, "") << c.soname;
  }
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
