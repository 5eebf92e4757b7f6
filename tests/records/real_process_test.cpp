// Copies of the game as separate processes on one real records file: the records driver
// stands for the game, flock(1) for another program that holds the file. Every process runs
// under a time limit, so a case that would hang fails instead.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "records/record_layout.h"

namespace vardeks {
namespace {

using testing::ChildProcess;
using testing::kEveryonesTemp;
using testing::Millis;
using testing::ProgramCopy;
using testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr Millis kLimit{60'000};
constexpr uid_t kNobody = 65534;

std::vector<std::string> Driver(std::vector<std::string> actions,
                                const std::string& program = VARDEKS_RECORDS_DRIVER) {
  actions.insert(actions.begin(), program);
  return actions;
}

// The driver with every write to a file slowed by `millis` milliseconds.
std::vector<std::string> Slowed(int millis, std::vector<std::string> actions) {
  std::vector<std::string> argv{"env", std::string("LD_PRELOAD=") + VARDEKS_SLOW_WRITES,
                                "VARDEKS_SLOW_WRITE_MS=" + std::to_string(millis),
                                "ASAN_OPTIONS=verify_asan_link_order=0", VARDEKS_RECORDS_DRIVER};
  argv.insert(argv.end(), actions.begin(), actions.end());
  return argv;
}

using Bytes = std::vector<char>;

// The file's bytes; nothing when there is no file.
std::optional<Bytes> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Hex(const std::string& name) {
  std::ostringstream text;
  std::string padded = name;
  padded.resize(10, ' ');
  for (unsigned char c : padded)
    text << std::hex << (c < 16 ? "0" : "") << int{c};
  return text.str();
}

// The ranks of table t as the driver prints them.
std::string TableOf(const TempFolder& folder, int t) {
  ChildProcess reader(Driver({"load", "table", std::to_string(t)}), folder.Path());
  EXPECT_EQ(reader.Wait(kLimit), 0) << reader.err;
  return reader.out.substr(reader.out.find('\n') + 1);
}

std::string Ranks(int t, const std::vector<std::pair<int, std::string>>& ranks) {
  std::string text;
  for (int r = 1; r <= 10; ++r) {
    bool used = r <= static_cast<int>(ranks.size());
    text += std::to_string(t) + " " + std::to_string(r) + " " +
            (used ? std::to_string(ranks[r - 1].first) : "10000") + " " +
            (used ? Hex(ranks[r - 1].second) : std::string(20, '0')) + "\n";
  }
  return text;
}

// Does another holder of the file refuse us the lock (LOCK_SH or LOCK_EX)?
bool Refused(const std::filesystem::path& file, int lock) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, lock | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// Types a key into each copy every 20 ms until all have ended: every retry wait is short.
std::vector<std::optional<int>> TypeUntilAllEnd(
    std::vector<std::unique_ptr<ChildProcess>>& copies) {
  auto end = Clock::now() + kLimit;
  for (;;) {
    bool running = false;
    for (auto& copy : copies) {
      if (copy->Running()) {
        running = true;
        copy->Send(" ");
      }
    }
    if (!running || Clock::now() > end) break;
    std::this_thread::sleep_for(Millis(20));
  }
  std::vector<std::optional<int>> statuses;
  for (auto& copy : copies)
    statuses.push_back(copy->Wait(Millis(0)));
  return statuses;
}

TEST(RealProcesses, TwoCopiesKeepEachOthersTimes) {
  TempFolder folder;
  // B starts before A saves, enters 35, and exits after A.
  ChildProcess b(Driver({"load", "time", "1", "35", "bob", "await", "save"}), folder.Path());
  ASSERT_TRUE(b.WaitForLine("waiting", kLimit)) << b.err;
  ChildProcess a(Driver({"load", "time", "1", "30", "ann", "time", "1", "40", "al", "save"}),
                 folder.Path());
  ASSERT_EQ(a.Wait(kLimit), 0) << a.err;
  EXPECT_EQ(TableOf(folder, 1), Ranks(1, {{30, "ANN"}, {40, "AL"}}));
  b.Send("g");
  ASSERT_EQ(b.Wait(kLimit), 0) << b.err;
  EXPECT_EQ(TableOf(folder, 1), Ranks(1, {{30, "ANN"}, {35, "BOB"}, {40, "AL"}}));
  EXPECT_EQ(std::filesystem::file_size(folder / "vardeks.rec"), 2040u);
}

// Another program holds the file with `flock -x` while a copy starts: the copy waits, and
// goes on within 5 s of the release, or at once when a key is typed after it.
TEST(RealProcesses, StartUpWaitsForAnotherHolderOfTheFile) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "a key after the release" : "no key");
    TempFolder folder;
    ChildProcess holder({"flock", "-x", "vardeks.rec", "cat"}, folder.Path());
    auto until = Clock::now() + kLimit;
    while (!Refused(folder / "vardeks.rec", LOCK_SH) && Clock::now() < until)
      std::this_thread::sleep_for(Millis(5));
    ASSERT_TRUE(Refused(folder / "vardeks.rec", LOCK_SH)) << holder.err;

    auto start = Clock::now();
    ChildProcess copy(Driver({"load", "settings"}), folder.Path());
    std::this_thread::sleep_for(Millis(1500));
    EXPECT_TRUE(copy.Running()) << "the copy went on while the file was held: " << copy.out;
    EXPECT_EQ(copy.out, "");
    holder.CloseInput();
    ASSERT_EQ(holder.Wait(kLimit), 0) << holder.err;
    auto released = Clock::now();
    if (key) copy.Send("k");
    ASSERT_EQ(copy.Wait(kLimit), 0) << copy.err;
    double after = SecondsSince(released);
    EXPECT_LE(after, key ? 1.0 : 5.5) << "seconds from the release to the end";
    EXPECT_EQ(copy.out, "loaded\n8 8 10 1 -1 0 \n");
    if (!key) {
      EXPECT_GE(SecondsSince(start), 4.5) << "the retry came before its 5 seconds";
    }
  }
}

// The exit needs the file to itself: even a program that only reads it under a shared
// `flock -s` holds it up, in steps of 5 seconds, until it lets go.
TEST(RealProcesses, ExitWaitsWhileAnotherProgramReadsTheFile) {
  TempFolder folder;
  ChildProcess copy(Driver({"load", "set", "level", "-1", "await", "save"}), folder.Path());
  ASSERT_TRUE(copy.WaitForLine("waiting", kLimit)) << copy.err;
  ChildProcess reader({"flock", "-s", "vardeks.rec", "cat"}, folder.Path());
  auto until = Clock::now() + kLimit;
  while (!Refused(folder / "vardeks.rec", LOCK_EX) && Clock::now() < until)
    std::this_thread::sleep_for(Millis(5));
  copy.Send("g");
  std::this_thread::sleep_for(Millis(1500));
  EXPECT_TRUE(copy.Running()) << "the exit wrote while another program read the file";
  reader.CloseInput();
  ASSERT_EQ(reader.Wait(kLimit), 0) << reader.err;
  auto released = Clock::now();
  ASSERT_EQ(copy.Wait(kLimit), 0) << copy.err;
  EXPECT_LE(SecondsSince(released), 5.5);
  EXPECT_EQ(copy.out, "loaded\nwaiting\nsaved\n");
  ChildProcess next(Driver({"load", "settings"}), folder.Path());
  ASSERT_EQ(next.Wait(kLimit), 0);
  EXPECT_EQ(next.out, "loaded\n8 8 10 -1 -1 0 \n");
}

// Sixteen copies whose exits run at the same moment, each with its own times in one table:
// the file keeps exactly the ten best of them all, each once.
TEST(RealProcesses, SixteenCopiesExitingTogetherLoseNoTime) {
  std::mt19937 random(20261222);
  for (int repetition = 1; repetition <= 20; ++repetition) {
    SCOPED_TRACE("repetition " + std::to_string(repetition));
    TempFolder folder;
    ChildProcess first(Driver({"load"}), folder.Path());
    ASSERT_EQ(first.Wait(kLimit), 0) << first.err;

    // Distinct times, three per copy, so that a lost or doubled one shows.
    std::vector<int> pool(9999);
    std::iota(pool.begin(), pool.end(), 1);
    std::shuffle(pool.begin(), pool.end(), random);
    std::vector<std::pair<int, std::string>> all;
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int c = 0; c < 16; ++c) {
      std::vector<std::string> actions{"load"};
      for (int k = 0; k < 3; ++k) {
        int time = pool[static_cast<std::size_t>(3 * c + k)];
        std::string name = "C" + std::to_string(c) + "T" + std::to_string(k);
        all.emplace_back(time, name);
        actions.insert(actions.end(), {"time", "7", std::to_string(time), name});
      }
      actions.insert(actions.end(), {"await", "save"});
      copies.push_back(std::make_unique<ChildProcess>(Driver(actions), folder.Path()));
    }
    for (auto& copy : copies)
      ASSERT_TRUE(copy->WaitForLine("waiting", kLimit)) << copy->err;
    for (auto& copy : copies)
      copy->Send("g");
    for (auto status : TypeUntilAllEnd(copies))
      ASSERT_EQ(status, 0);
    std::sort(all.begin(), all.end());
    all.resize(10);
    EXPECT_EQ(TableOf(folder, 7), Ranks(7, all));
    EXPECT_EQ(TableOf(folder, 8), Ranks(8, {}));
  }
}

// A copy killed at 200 random instants of its exit, with every write slowed by 2 ms: the file
// it leaves is always whole, byte for byte the old one or the new one. The old one holds five
// times in table 1; the new one has a sixth among them and another level.
TEST(RealProcesses, AKilledSaveLeavesTheOldFileOrTheNewOne) {
  TempFolder folder;
  const std::filesystem::path file = folder / "vardeks.rec";
  ChildProcess maker(
      Driver({"load", "time", "1",    "100", "ann", "time", "1",    "200", "bob", "time", "1",
              "300",  "cy",   "time", "1",   "400", "di",   "time", "1",   "500", "ed",   "save"}),
      folder.Path());
  ASSERT_EQ(maker.Wait(kLimit), 0) << maker.err;
  const Bytes old = FileBytes(file).value();
  const std::vector<std::string> run{"load", "time",  "1", "250",   "fay",
                                     "set",  "level", "2", "await", "save"};
  // Saves from the old file, killed after `kill` (never when none); the time from the go to
  // the end.
  auto save = [&](std::optional<Clock::duration> kill) {
    PutFile(file, old);
    ChildProcess copy(Slowed(2, run), folder.Path());
    EXPECT_TRUE(copy.WaitForLine("waiting", kLimit)) << copy.err;
    auto start = Clock::now();
    copy.Send("g");
    if (kill) {
      std::this_thread::sleep_until(start + *kill);
      copy.Wait(Millis(0));
    } else {
      EXPECT_EQ(copy.Wait(kLimit), 0) << copy.err;
    }
    return Clock::now() - start;
  };
  Clock::duration whole = save(std::nullopt);
  const Bytes saved = FileBytes(file).value();
  ASSERT_EQ(saved.size(), 2040u);
  ASSERT_NE(saved, old);
  std::mt19937 random(20270102);
  std::uniform_int_distribution<Clock::rep> instant(0, whole.count());
  int olds = 0, news = 0;
  for (int kill = 1; kill <= 200; ++kill) {
    Clock::duration after(instant(random));
    save(after);
    std::optional<Bytes> left = FileBytes(file);
    ASSERT_TRUE(left) << "kill " << kill << ": no file";
    ASSERT_TRUE(*left == old || *left == saved)
        << "kill " << kill << " after " << std::chrono::duration<double, std::milli>(after).count()
        << " ms: a file of " << left->size() << " bytes that is neither the old nor the new one";
    (*left == old ? olds : news) += 1;
  }
  EXPECT_GT(olds, 0) << "no kill came before the write";
  EXPECT_GT(news, 0) << "no kill came after the write";
}

// A first start-up killed at 200 random instants, with every write slowed by 1 ms: it leaves
// no file, an empty one (which the next start takes for a new one) or the whole new file.
TEST(RealProcesses, AKilledFirstStartUpLeavesNoFileOrAWholeOne) {
  TempFolder folder;
  const std::filesystem::path file = folder / "vardeks.rec";
  // The slowing reaches the copy: a write slowed by 300 ms holds up the start-up that long.
  auto start = Clock::now();
  ChildProcess slow(Slowed(300, {"load"}), folder.Path());
  ASSERT_EQ(slow.Wait(kLimit), 0) << slow.err;
  ASSERT_GE(SecondsSince(start), 0.3) << "the writes were not slowed";
  const Bytes made = FileBytes(file).value();
  ASSERT_EQ(made.size(), 2040u);

  std::filesystem::remove(file);
  start = Clock::now();
  ChildProcess timed(Slowed(1, {"load"}), folder.Path());
  ASSERT_EQ(timed.Wait(kLimit), 0) << timed.err;
  Clock::duration whole = Clock::now() - start;
  std::mt19937 random(20270103);
  std::uniform_int_distribution<Clock::rep> instant(0, whole.count());
  int none = 0, empty = 0, wholeFiles = 0;
  for (int kill = 1; kill <= 200; ++kill) {
    std::filesystem::remove(file);
    Clock::duration after(instant(random));
    auto started = Clock::now();
    ChildProcess copy(Slowed(1, {"load"}), folder.Path());
    std::this_thread::sleep_until(started + after);
    copy.Wait(Millis(0));
    std::optional<Bytes> left = FileBytes(file);
    if (!left) {
      ++none;
    } else if (left->empty()) {
      ++empty;
    } else {
      ASSERT_TRUE(*left == made) << "kill " << kill << " after "
                                 << std::chrono::duration<double, std::milli>(after).count()
                                 << " ms: a file of " << left->size()
                                 << " bytes that is not the new one";
      ++wholeFiles;
    }
  }
  EXPECT_GT(none + empty, 0) << "no kill came before the write";
  EXPECT_GT(wholeFiles, 0) << "no kill came after the write";
  RecordProperty("no file, empty, whole", std::to_string(none) + ", " + std::to_string(empty) +
                                              ", " + std::to_string(wholeFiles));
}

// A second copy starts while the first, its writes slowed, makes the file: it waits for the
// file to be whole, its won time enters and is named, and both copies' times are kept.
TEST(RealProcesses, TwoFirstStartUpsBothKeepTheirTimes) {
  TempFolder folder;
  const std::filesystem::path file = folder / "vardeks.rec";
  std::vector<std::unique_ptr<ChildProcess>> copies;
  copies.push_back(std::make_unique<ChildProcess>(
      Slowed(400, {"load", "time", "1", "40", "ann", "save"}), folder.Path()));
  auto until = Clock::now() + Millis(10'000);
  while (!Refused(file, LOCK_SH) && copies[0]->Running() && Clock::now() < until)
    std::this_thread::sleep_for(Millis(1));
  ASSERT_TRUE(Refused(file, LOCK_SH)) << "the first copy did not make the file under its lock";
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  copies.push_back(std::make_unique<ChildProcess>(
      Driver({"load", "time", "1", "35", "bob", "save"}), folder.Path()));
  for (auto status : TypeUntilAllEnd(copies))
    ASSERT_EQ(status, 0);
  EXPECT_EQ(TableOf(folder, 1), Ranks(1, {{35, "BOB"}, {40, "ANN"}}));
  EXPECT_EQ(std::filesystem::file_size(file), 2040u);
}

// Links planted by another user (nobody) in a folder where anyone may make names, as /tmp,
// for the player to write through into a file of theirs: refused with the report, the file
// they lead to unchanged, a dangling one's target not made.
TEST(RealProcesses, ALinkPlantedInASharedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs another user to plant the links";
  enum Kind { kSymbolic, kDangling, kHard };
  const std::pair<const char*, Kind> cases[] = {
      {"a symbolic link", kSymbolic}, {"a dangling link", kDangling}, {"a hard link", kHard}};
  const Bytes victim(69, 'v');
  for (const auto& [what, kind] : cases) {
    SCOPED_TRACE(what);
    TempFolder home, shared(kEveryonesTemp);
    std::filesystem::permissions(shared.Path(), std::filesystem::perms(01777));
    std::filesystem::permissions(home.Path(), std::filesystem::perms(0755));
    const std::filesystem::path target = home / (kind == kDangling ? "absent" : "notes");
    if (kind != kDangling) PutFile(target, victim);
    if (kind == kHard) {
      // Where the kernel protects hard links only the file's owner may make one; where it
      // does not, anyone who can reach the file may.
      std::filesystem::create_hard_link(target, shared / "vardeks.rec");
    } else {
      ChildProcess planter({"ln", "-s", target.string(), "vardeks.rec"}, shared.Path(), kNobody);
      ASSERT_EQ(planter.Wait(kLimit), 0) << planter.err;
    }
    ChildProcess copy(Driver({"load", "time", "1", "35", "bob", "save"}), shared.Path());
    EXPECT_EQ(copy.Wait(kLimit), 1);
    EXPECT_EQ(copy.err,
              "vardeks: vardeks.rec: Path/File access error (a link in a shared folder)\n");
    EXPECT_EQ(copy.out, "");
    if (kind == kDangling) {
      EXPECT_FALSE(std::filesystem::exists(target)) << "the link's target was made";
    } else {
      EXPECT_EQ(FileBytes(target), victim) << "the file behind the link changed";
    }
  }
}

// Players share one hall of fame by each linking to one file from a folder of their own: the
// link is theirs, and followed, also in a folder where anyone may make names.
TEST(RealProcesses, APlayersOwnLinkToASharedFileIsFollowedAndSaved) {
  TempFolder common;
  const std::filesystem::path shared = common / "hall.rec";
  for (bool sharedFolder : {false, true}) {
    SCOPED_TRACE(sharedFolder ? "the link in a shared folder" : "the link in the player's folder");
    TempFolder own(sharedFolder ? kEveryonesTemp : std::filesystem::temp_directory_path());
    if (sharedFolder) std::filesystem::permissions(own.Path(), std::filesystem::perms(01777));
    std::filesystem::create_symlink(shared, own / "vardeks.rec");
    std::string name = sharedFolder ? "pat" : "kit";
    ChildProcess copy(Driver({"load", "time", "1", sharedFolder ? "50" : "60", name, "save"}),
                      own.Path());
    ASSERT_EQ(copy.Wait(kLimit), 0) << copy.err;
    EXPECT_TRUE(std::filesystem::is_symlink(own / "vardeks.rec"));
  }
  ASSERT_EQ(std::filesystem::file_size(shared), 2040u);
  std::filesystem::create_symlink(shared, common / "vardeks.rec");
  EXPECT_EQ(TableOf(common, 1), Ranks(1, {{50, "PAT"}, {60, "KIT"}}));
}

// A program that cannot start fails its test with the reason, not with a bare status 127:
// one that is not there, and one in a folder that the user it runs as cannot enter.
TEST(ChildProcessStart, AProgramThatCannotStartSaysWhy) {
  EXPECT_NONFATAL_FAILURE(ChildProcess({"/nonexistent/vardeks-records-driver"}, "/"),
                          "could not start /nonexistent/vardeks-records-driver in /: could not "
                          "run the program (No such file or directory)");
  if (::geteuid() != 0) return;
  EXPECT_NONFATAL_FAILURE(
      {
        TempFolder hidden;  // mode 0700, root's
        std::filesystem::copy_file(VARDEKS_RECORDS_DRIVER, hidden / "driver");
        ChildProcess copy({(hidden / "driver").string()}, "/", kNobody);
      },
      "as user 65534 in /: could not run the program (Permission denied)");
}

struct Refusal {
  const char* what;
  bool fileExists;
};

// A records file that may not be written: tried twice more, 5 s apart (or at a key), then
// the report, status 1. Root may write anywhere, so the copy runs as a user without the
// right, from a copy of the driver and in a folder that user reaches wherever the build is.
TEST(RealProcesses, FileThatMayNotBeWrittenEndsWithTheReport) {
  ProgramCopy driver(VARDEKS_RECORDS_DRIVER);
  const std::string report =
      "vardeks: vardeks.rec: Permission denied (the file or its folder may not be written)\n";
  const Refusal cases[] = {{"read-only file", true}, {"read-only folder", false}};
  for (const Refusal& c : cases) {
    for (bool keys : {true, false}) {
      if (!keys && !c.fileExists) continue;  // the full waits once are enough
      SCOPED_TRACE(std::string(c.what) + (keys ? ", keys typed" : ", no keys"));
      TempFolder folder(kEveryonesTemp);
      std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
      if (c.fileExists) {
        ChildProcess maker(Driver({"load"}), folder.Path());
        ASSERT_EQ(maker.Wait(kLimit), 0);
        std::filesystem::permissions(folder / "vardeks.rec", std::filesystem::perms(0644));
      }
      bool root = ::geteuid() == 0;
      if (!root) {
        if (c.fileExists) {
          std::filesystem::permissions(folder / "vardeks.rec", std::filesystem::perms(0444));
        }
        std::filesystem::permissions(folder.Path(), std::filesystem::perms(0555));
      }
      auto start = Clock::now();
      std::vector<std::unique_ptr<ChildProcess>> copy;
      copy.push_back(
          std::make_unique<ChildProcess>(Driver({"load"}, driver.Path()), folder.Path(),
                                         root ? std::optional<uid_t>(kNobody) : std::nullopt));
      std::optional<int> status;
      if (keys) {
        status = TypeUntilAllEnd(copy)[0];
      } else {
        status = copy[0]->Wait(kLimit);
      }
      double took = SecondsSince(start);
      std::filesystem::permissions(folder.Path(), std::filesystem::perms(0755));
      EXPECT_EQ(status, 1);
      EXPECT_EQ(copy[0]->err, report);
      EXPECT_EQ(copy[0]->out, "");
      if (keys) {
        EXPECT_LT(took, 4.0) << "keys shorten the waits";
      } else {
        EXPECT_GT(took, 9.5) << "two waits of 5 seconds";
        EXPECT_LT(took, 13.0) << "no more than two";
      }
    }
  }
}

TEST(RealProcesses, ExitThatMayNotWriteEndsWithTheReport) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to hand the file to another user";
  ProgramCopy driver(VARDEKS_RECORDS_DRIVER);
  TempFolder folder(kEveryonesTemp);
  std::filesystem::permissions(folder.Path(), std::filesystem::perms(0777));
  std::vector<std::unique_ptr<ChildProcess>> copy;
  copy.push_back(std::make_unique<ChildProcess>(Driver({"load", "await", "save"}, driver.Path()),
                                                folder.Path(), kNobody));
  ASSERT_TRUE(copy[0]->WaitForLine("waiting", kLimit)) << copy[0]->err;
  // The file becomes root's while the game runs.
  ASSERT_EQ(::chown((folder / "vardeks.rec").c_str(), 0, 0), 0);
  std::filesystem::permissions(folder / "vardeks.rec", std::filesystem::perms(0644));
  copy[0]->Send("g");
  EXPECT_EQ(TypeUntilAllEnd(copy)[0], 1);
  EXPECT_EQ(copy[0]->err,
            "vardeks: vardeks.rec: Permission denied (the file or its folder may not be "
            "written)\n");
}

// A small disk of its own: a tmpfs of 64 KiB on a fresh folder, mounted in a mount namespace
// of this test process, which the copies it starts share and no other program sees.
class SmallDisk {
 public:
  SmallDisk() {
    if (::unshare(CLONE_NEWNS) != 0) {
      why_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
      return;
    }
    // Nothing mounted here may reach the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("vardeks-test", folder_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0700") != 0) {
      why_ = std::string("no tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
  }
  const std::string& WhyNot() const { return why_; }
  const TempFolder& Folder() const { return folder_; }
  // Takes every byte that is left.
  void Fill() {
    std::ofstream filler(folder_ / "filler", std::ios::binary | std::ios::app);
    std::string block(4096, '\0');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
           filler.flush()) {
    }
  }

 private:
  TempFolder folder_;
  bool mounted_ = false;
  std::string why_;
};

// A full disk, at start-up (the new file's first write) and at the exit (a file emptied
// meanwhile, so that its first write needs room the disk no longer has).
TEST(RealProcesses, FullDiskEndsWithTheReport) {
  const std::string report = "vardeks: vardeks.rec: Disk full (No space left on device)\n";
  {
    SmallDisk disk;
    if (!disk.WhyNot().empty()) GTEST_SKIP() << disk.WhyNot();
    disk.Fill();
    ChildProcess copy(Driver({"load"}), disk.Folder().Path());
    EXPECT_EQ(copy.Wait(kLimit), 1);
    EXPECT_EQ(copy.err, report);
    EXPECT_EQ(copy.out, "");
  }
  {
    SmallDisk disk;
    if (!disk.WhyNot().empty()) GTEST_SKIP() << disk.WhyNot();
    ChildProcess copy(Driver({"load", "await", "save"}), disk.Folder().Path());
    ASSERT_TRUE(copy.WaitForLine("waiting", kLimit)) << copy.err;
    std::filesystem::resize_file(disk.Folder() / "vardeks.rec", 0);
    disk.Fill();
    copy.Send("g");
    EXPECT_EQ(copy.Wait(kLimit), 1);
    EXPECT_EQ(copy.err, report);
    EXPECT_EQ(copy.out, "loaded\nwaiting\n");
  }
}

// What stands in the file's place: a named pipe, a device, a socket. None holds records, and
// a pipe would hold up the open until another program opened its other end.
struct NoFile {
  const char* what;
  std::function<void(const std::filesystem::path&)> make;
};

void MakeSocket(const std::filesystem::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  ::close(fd);  // the socket's name stays in the folder
}

TEST(RealProcesses, ARecordsFileThatIsNoFileEndsWithTheReport) {
  const std::string report = "vardeks: vardeks.rec: Path/File access error (not a regular file)\n";
  const NoFile cases[] = {
      {"named pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"link to /dev/zero",
       [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"link to /dev/full",
       [](const auto& path) { std::filesystem::create_symlink("/dev/full", path); }},
      {"socket", MakeSocket},
  };
  for (const NoFile& c : cases) {
    for (bool atExit : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (atExit ? ", at the exit" : ", at start-up"));
      TempFolder folder;
      std::filesystem::path file = folder / "vardeks.rec";
      std::vector<std::string> actions{"load"};
      if (atExit) {
        actions.insert(actions.end(), {"await", "save"});
      } else {
        c.make(file);
      }
      ChildProcess copy(Driver(actions), folder.Path());
      if (atExit) {
        ASSERT_TRUE(copy.WaitForLine("waiting", kLimit)) << copy.err;
        std::filesystem::remove(file);
        c.make(file);
        copy.Send("g");
      }
      EXPECT_EQ(copy.Wait(Millis(10'000)), 1) << "the open waited";
      EXPECT_EQ(copy.err, report);
      EXPECT_EQ(copy.out, atExit ? "loaded\nwaiting\n" : "");
      EXPECT_FALSE(std::filesystem::is_regular_file(file)) << "a file took its place";
    }
  }
}

}  // namespace
}  // namespace vardeks
