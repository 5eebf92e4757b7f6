// The records file's service: the POSIX one over real files and flock, and the one in memory
// that tests stand in with; both must keep the same rules, so the shared cases run on each.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "fault_names.h"
#include "platform/files/memory_file_service.h"
#include "platform/files/posix_file_service.h"

namespace vardeks {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder for the POSIX cases, removed afterwards.
class Folder {
 public:
  // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be a writable
  // string; path_ is set only when the folder was made.
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-fs-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // remove_all deletes a symbolic link as a name and does not follow it, so the links the cases
  // below put here can go without their targets being touched.
  ~Folder() { std::filesystem::remove_all(path_); }
  // An empty name gives the folder's own path with a slash at its end; the link cases use that to
  // set the folder's permissions.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Two services stand for two copies of the game: a POSIX service per copy (flock locks of
// separate opens exclude each other even in one process), or one memory service whose
// opens are all checked against each other.
struct Services {
  // The fixture deletes its services through a pointer to this base, so the destructor must be
  // virtual for a PosixServices to destroy its Folder and remove it from the disk.
  virtual ~Services() = default;
  virtual FileService& First() = 0;
  virtual FileService& Second() = 0;
  virtual std::string Path() = 0;
  virtual Bytes Contents() = 0;
};

// Both services work on the one path in the one folder, so a lock taken through first is met by
// second. The folder is declared before the services and is therefore destroyed after them.
struct PosixServices : Services {
  FileService& First() override { return first; }
  FileService& Second() override { return second; }
  std::string Path() override { return folder.File("vardeks.rec"); }
  // Reads the file through a plain stream, past the service under test and without a lock, which
  // flock permits because its locks are advisory. A file that can't be opened gives no bytes, the
  // same as an empty one.
  Bytes Contents() override {
    std::ifstream in(Path(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  Folder folder;
  PosixFileService first, second;
};

struct MemoryServices : Services {
  FileService& First() override { return service; }
  FileService& Second() override { return service; }
  std::string Path() override { return "vardeks.rec"; }
  // Takes the stored bytes directly, with no open and so no lock to wait for. The key must stay
  // the same as the name Path returns, or the tests would look at another file.
  Bytes Contents() override { return service.files["vardeks.rec"].bytes; }
  MemoryFileService service;
};

// The parameter chooses the service: true for the POSIX one, false for the one in memory. gtest
// builds a new fixture for each test, so no case sees files or locks that another left behind.
class EachService : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      services = std::make_unique<PosixServices>();
    } else {
      services = std::make_unique<MemoryServices>();
    }
  }
  std::unique_ptr<Services> services;
};

// Twelve bytes written at offset 120 of an empty file make it 132 long. The reads then straddle
// that end and lie wholly past it, and neither may fail or come back short.
TEST_P(EachService, ReadsPastTheEndGiveZerosAndWritesPastItExtend) {
  FileService& files = services->First();
  FileHandle file =
      files.Open(services->Path(), FileAccess::kReadWrite, FileLock::kExclusive, true);
  EXPECT_EQ(files.Length(file), 0);
  Bytes entry{'J', 'O', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x2A, 0x00};
  files.Write(file, 120, entry);
  EXPECT_EQ(files.Length(file), 132);
  // Filled with 0xEE so that a zero found afterwards must have been put there by Read, not left
  // over from the buffer.
  Bytes partly(12, 0xEE);
  // Offsets 126 to 137: the first six bytes are the entry's last six, four spaces, 0x2A and 0x00;
  // the other six lie past the end at 132 and must read as zeros.
  files.Read(file, 126, partly);
  EXPECT_EQ(partly, (Bytes{' ', ' ', ' ', ' ', 0x2A, 0x00, 0, 0, 0, 0, 0, 0}));
  Bytes beyond(12, 0xEE);
  files.Read(file, 2028, beyond);
  EXPECT_EQ(beyond, Bytes(12, 0));
  files.Flush(file);
  files.Close(file);
  Bytes expected(132, 0);
  std::copy(entry.begin(), entry.end(), expected.begin() + 120);
  EXPECT_EQ(services->Contents(), expected) << "the gap before the entry reads as zeros";
}

TEST_P(EachService, CreateOpenMakesAnEmptyFileAndLeavesOneThatExists) {
  FileService& files = services->First();
  EXPECT_THROW(files.Open(services->Path(), FileAccess::kRead, FileLock::kShared, false), FileError)
      << "without create, a missing file is an error";
  // Write access alone must be enough to create the file; nothing is written, so the contents stay
  // empty.
  files.Close(files.Open(services->Path(), FileAccess::kWrite, FileLock::kShared, true));
  EXPECT_EQ(services->Contents(), Bytes{});
  // Opened without create, which succeeds only because the open before it really made the file.
  FileHandle file = files.Open(services->Path(), FileAccess::kWrite, FileLock::kShared, false);
  files.Write(file, 0, Bytes{8, 0});
  files.Close(file);
  // The same create open as before, now on a file holding two bytes: if create also truncated, the
  // 8 and the 0 would be gone.
  files.Close(files.Open(services->Path(), FileAccess::kWrite, FileLock::kShared, true));
  EXPECT_EQ(services->Contents(), (Bytes{8, 0}));
}

struct LockCase {
  FileLock held;
  FileLock wanted;
  bool conflict;
};

// Tries the four pairs of a held and a wanted lock, the holder on one copy and the newcomer on the
// other. Only shared beside shared may pass; the other three must fail as locked and not in some
// other way.
TEST_P(EachService, LocksExcludeAsSharedAndExclusiveShould) {
  const LockCase cases[] = {
      {FileLock::kShared, FileLock::kShared, false},
      {FileLock::kShared, FileLock::kExclusive, true},
      {FileLock::kExclusive, FileLock::kShared, true},
      {FileLock::kExclusive, FileLock::kExclusive, true},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "held " << static_cast<int>(c.held) << ", wanted "
                                      << static_cast<int>(c.wanted));
    FileService& copyA = services->First();
    FileService& copyB = services->Second();
    // Creates the file on the first round and finds it there on the later ones, so the second copy
    // can open without create and a failure there can't be put down to a missing file.
    FileHandle held = copyA.Open(services->Path(), FileAccess::kReadWrite, c.held, true);
    try {
      FileHandle second = copyB.Open(services->Path(), FileAccess::kRead, c.wanted, false);
      // Reached only when the open succeeded, so a pair marked as a conflict fails here; a pair
      // marked as free that throws fails in the handler instead.
      EXPECT_FALSE(c.conflict) << "the second open took a lock it may not have";
      copyB.Close(second);
    } catch (const FileError& error) {
      EXPECT_TRUE(c.conflict) << error.what();
      EXPECT_EQ(error.fault, FileFault::kLocked);
      // The number that goes with "Permission denied" in the table of system errors further down.
      EXPECT_EQ(error.number, 70);
    }
    // Stands after the try block so that the holder lets go whether or not the second open threw;
    // otherwise its lock would spill into the next round.
    copyA.Close(held);
    // Once the holder has closed, every lock can be had.
    copyB.Close(copyB.Open(services->Path(), FileAccess::kRead, FileLock::kExclusive, false));
  }
}

TEST_P(EachService, CloseReleasesTheLockAndASecondCloseDoesNothing) {
  FileService& files = services->First();
  FileHandle file = files.Open(services->Path(), FileAccess::kWrite, FileLock::kExclusive, true);
  files.Close(file);
  EXPECT_NO_THROW(files.Close(file));
  // An exclusive lock can't be had beside any other, so this open succeeds only if the first Close
  // gave up its lock and the second did no harm.
  FileHandle other = services->Second().Open(services->Path(), FileAccess::kReadWrite,
                                             FileLock::kExclusive, false);
  services->Second().Close(other);
}

INSTANTIATE_TEST_SUITE_P(PosixAndMemory, EachService, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Posix" : "Memory"; });

TEST(PosixFileService, TakesPartInTheLocksOfOtherFlockUsers) {
  Folder folder;
  std::string path = folder.File("vardeks.rec");
  // A bare descriptor plays the other program. flock locks belong to the open file and not to the
  // process, so this one stands against the service's own open even within the one test.
  int other = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  PosixFileService files;
  try {
    files.Open(path, FileAccess::kRead, FileLock::kShared, false);
    ADD_FAILURE() << "opened a file that another holds exclusively";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fault, FileFault::kLocked);
    // The message is the path, the game's error text and the cause in brackets; the whole of it is
    // compared, so a change of wording must be made here too.
    EXPECT_STREQ(error.what(),
                 (path + ": Permission denied (another program holds the file)").c_str());
  }
  ::close(other);
  // Closing the only descriptor of that open dropped its lock, so the same call that was refused
  // now succeeds.
  files.Close(files.Open(path, FileAccess::kRead, FileLock::kShared, false));
}

// A named pipe, a device and a socket are refused for every access, at once: an open of a
// pipe that waited for its other end would never return. Should one wait after all, the
// alarm ends the test rather than letting it hang.
TEST(PosixFileService, OnlyARegularFileOpens) {
  Folder folder;
  const std::string pipe = folder.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string device = folder.File("device");
  // A link to a device stands in for a device node, which takes privileges to make. The folder
  // belongs to the test alone, so the link is followed and what is refused is the device behind
  // it, not the link.
  std::filesystem::create_symlink("/dev/zero", device);
  const std::string socketPath = folder.File("socket");
  // Binding the socket is what creates its name in the folder. On Linux an open of such a name
  // fails by itself with ENXIO, yet the report must be the same as for the pipe and the device.
  int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a small fixed array; the strict comparison leaves room for the closing zero that
  // strcpy writes.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  ::alarm(20);
  // Three paths, three accesses and create off and on make eighteen opens, all of which must end
  // in the same fault, number and message.
  for (const std::string& path : {pipe, device, socketPath}) {
    for (FileAccess access : {FileAccess::kRead, FileAccess::kWrite, FileAccess::kReadWrite}) {
      for (bool create : {false, true}) {
        SCOPED_TRACE(path + ", access " + std::to_string(static_cast<int>(access)) +
                     (create ? ", create" : ""));
        PosixFileService files;
        try {
          files.Close(files.Open(path, access, FileLock::kShared, create));
          ADD_FAILURE() << "opened";
        } catch (const FileError& error) {
          EXPECT_EQ(error.fault, FileFault::kNotAFile);
          EXPECT_EQ(error.number, 75);
          EXPECT_STREQ(error.what(),
                       (path + ": Path/File access error (not a regular file)").c_str());
        }
      }
    }
  }
  ::alarm(0);
  ::close(listening);
  // A regular file opens as before, its descriptor without the flag the open used.
  PosixFileService files;
  FileHandle file = files.Open(folder.File("file"), FileAccess::kWrite, FileLock::kShared, true);
  // The POSIX service's handle is the descriptor itself, so fcntl can take it as it is.
  EXPECT_EQ(::fcntl(file, F_GETFL) & O_NONBLOCK, 0);
  files.Close(file);
}

// The system itself refuses to open a folder for writing, so the cause in brackets is its own "Is
// a directory" and not the "not a regular file" that the pipe and its like get.
TEST(PosixFileService, AFolderIsNoRecordsFile) {
  Folder folder;
  std::filesystem::create_directory(folder.File("vardeks.rec"));
  PosixFileService files;
  try {
    files.Open(folder.File("vardeks.rec"), FileAccess::kWrite, FileLock::kShared, true);
    ADD_FAILURE() << "opened a folder for writing";
  } catch (const FileError& error) {
    EXPECT_EQ(error.number, 75);
    EXPECT_STREQ(
        error.what(),
        (folder.File("vardeks.rec") + ": Path/File access error (Is a directory)").c_str());
  }
}

// Links named vardeks.rec, in a folder of the player's own and in one where anyone may make
// names (world-writable and sticky, as /tmp): who made a link there decides whether it is
// followed. Another user's link can be made only by root, so those cases need it.
struct LinkCase {
  const char* what;
  // True gives the link's folder mode 01777, false gives it 0700.
  bool sharedFolder;
  // kSymbolic points to a target that holds "keep", kDangling to one that doesn't exist, and kHard
  // is a second name for the target's own file.
  enum Kind { kSymbolic, kDangling, kHard } kind;
  bool othersLink;  // the link belongs to a user who is neither the player nor the folder's owner
  // True when the open must reach the target, false when it must fail with kPlantedLink and leave
  // the target as it was.
  bool followed;
};

TEST(PosixFileService, ALinkInASharedFolderIsFollowedOnlyWhenNoOneElseCouldHavePlantedIt) {
  constexpr uid_t kNobody = 65534;
  // A hard link shares its owner with the file it names, so ownership can't tell who made the
  // name; in a shared folder it is refused even where the player made it.
  const LinkCase cases[] = {
      {"another user's link, shared folder", true, LinkCase::kSymbolic, true, false},
      {"another user's dangling link, shared folder", true, LinkCase::kDangling, true, false},
      {"a hard link, shared folder", true, LinkCase::kHard, false, false},
      {"the player's own link, shared folder", true, LinkCase::kSymbolic, false, true},
      {"the player's own dangling link, shared folder", true, LinkCase::kDangling, false, true},
      {"another user's link, the player's folder", false, LinkCase::kSymbolic, true, true},
      {"a hard link, the player's folder", false, LinkCase::kHard, false, true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.othersLink && ::geteuid() != 0) {
      std::cout << "skipped without root: " << c.what << "\n";
      continue;
    }
    // The target lives in one folder and the link in another, so that only the link's folder
    // changes its mode. Both are new for each case.
    Folder home, folder;
    std::filesystem::permissions(folder.File(""),
                                 std::filesystem::perms(c.sharedFolder ? 01777 : 0700));
    const std::string target = home.File("target"), name = folder.File("vardeks.rec");
    // The temporary stream closes at the end of the statement, so "keep" is on the disk before the
    // link is made; a hard link also needs its target to exist already.
    if (c.kind != LinkCase::kDangling) std::ofstream(target, std::ios::binary) << "keep";
    if (c.kind == LinkCase::kHard) {
      std::filesystem::create_hard_link(target, name);
    } else {
      std::filesystem::create_symlink(target, name);
    }
    if (c.othersLink) {
      // lchown changes the owner of the link itself; chown would follow it to the target, and
      // would fail on a dangling one.
      ASSERT_EQ(::lchown(name.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
    }

    PosixFileService files;
    // Stays empty unless the open or the write throws, so one variable tells success from refusal
    // and carries the message.
    std::optional<std::string> report;
    try {
      // Opened with create, so following a dangling link makes its target; that is what the
      // refused dangling case must not do.
      FileHandle file = files.Open(name, FileAccess::kReadWrite, FileLock::kExclusive, true);
      const Bytes written{'n', 'e', 'w'};
      files.Write(file, 0, written);
      files.Close(file);
    } catch (const FileError& error) {
      EXPECT_EQ(error.fault, FileFault::kPlantedLink);
      EXPECT_EQ(error.number, 75);
      report = error.what();
    }
    if (c.followed) {
      EXPECT_EQ(report, std::nullopt);
      std::ifstream in(target, std::ios::binary);
      std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Three bytes written over "keep" leave its last letter, "newp", which also shows that the
      // open didn't truncate; a dangling target starts empty and holds just "new".
      EXPECT_EQ(kept, c.kind == LinkCase::kDangling ? "new" : "newp");
    } else {
      EXPECT_EQ(report, name + ": Path/File access error (a link in a shared folder)");
      // After a refusal the target must be as before: still there for the symbolic and hard links,
      // still missing for the dangling one.
      EXPECT_EQ(std::filesystem::exists(target), c.kind != LinkCase::kDangling)
          << "the dangling link's target was made";
      if (c.kind != LinkCase::kDangling) {
        std::ifstream in(target, std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "keep");
      }
    }
  }
}

struct ErrnoCase {
  int systemError;
  FileFault fault;
  int number;
  const char* report;
};

TEST(FileError, SystemErrorsBecomeTheGamesErrorsWithTheirCause) {
  // EWOULDBLOCK and EACCES share the number 70 and differ in fault and cause. Where no cause of
  // the game's own is given, the system's text is used, so the wording here has to match the C
  // library's. kOther has number 0 and shows the system's text alone, without brackets.
  const ErrnoCase cases[] = {
      {EWOULDBLOCK, FileFault::kLocked, 70,
       "vardeks.rec: Permission denied (another program holds the file)"},
      {EACCES, FileFault::kNotWritable, 70,
       "vardeks.rec: Permission denied (the file or its folder may not be written)"},
      {EPERM, FileFault::kNotWritable, 70,
       "vardeks.rec: Permission denied (the file or its folder may not be written)"},
      {EROFS, FileFault::kNotWritable, 70,
       "vardeks.rec: Permission denied (the file or its folder may not be written)"},
      {ENOSPC, FileFault::kDiskFull, 61, "vardeks.rec: Disk full (No space left on device)"},
      {EDQUOT, FileFault::kDiskFull, 61, "vardeks.rec: Disk full (Disk quota exceeded)"},
      {ENOMEDIUM, FileFault::kDiskNotReady, 71, "vardeks.rec: Disk not ready (No medium found)"},
      {EIO, FileFault::kDeviceIo, 57, "vardeks.rec: Device I/O error (Input/output error)"},
      {ENOENT, FileFault::kPathAccess, 75,
       "vardeks.rec: Path/File access error (No such file or directory)"},
      {EMFILE, FileFault::kOther, 0, "vardeks.rec: Too many open files"},
      {EFBIG, FileFault::kOther, 0, "vardeks.rec: File too large"},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(c.report);
    FileError error("vardeks.rec", FileFaultOf(c.systemError), c.systemError);
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.systemError, c.systemError);
    EXPECT_STREQ(error.what(), c.report);
  }
}

TEST(MemoryFileService, InjectedFaultHitsItsCallsOnlyAndIsLogged) {
  MemoryFileService files;
  // The call is named as the log writes it: a read at offset 0 of 2 bytes. Of the four such reads
  // below the first succeeds, the second and third fail, and the fourth succeeds again.
  files.InjectFault("read 0 2", 2, FileFault::kDeviceIo, 2);
  FileHandle file = files.Open("f", FileAccess::kReadWrite, FileLock::kExclusive, true);
  Bytes word(2);
  files.Read(file, 0, word);
  EXPECT_THROW(files.Read(file, 0, word), FileError);
  EXPECT_THROW(files.Read(file, 0, word), FileError);
  files.Read(file, 0, word);
  // A read at another offset, logged as "read 2 2", which the injected fault doesn't match.
  files.Read(file, 2, word);
  files.Close(file);
  // A failed call is logged too, with "!" and the error's number after it; 57 is the one for a
  // device I/O error.
  EXPECT_EQ(files.log,
            (std::vector<std::string>{"open readwrite exclusive create", "read 0 2", "read 0 2 !57",
                                      "read 0 2 !57", "read 0 2", "read 2 2", "close"}));
}

TEST(MemoryFileService, AccessIsCheckedAsADescriptorsWouldBe) {
  MemoryFileService files;
  // Marks the file before any open; the write open must then fail even with create, while the read
  // open after it still works.
  files.files["f"].readOnly = true;
  EXPECT_THROW(files.Open("f", FileAccess::kWrite, FileLock::kShared, true), FileError);
  FileHandle file = files.Open("f", FileAccess::kRead, FileLock::kShared, false);
  EXPECT_THROW(files.Write(file, 0, Bytes{1}), FileError) << "a read open cannot write";
  files.Close(file);
  // Lifted so that the file can be opened for writing, which leaves the handle's own access as the
  // reason for the failed read.
  files.files["f"].readOnly = false;
  file = files.Open("f", FileAccess::kWrite, FileLock::kShared, false);
  Bytes one(1);
  EXPECT_THROW(files.Read(file, 0, one), FileError) << "a write open cannot read";
  files.Close(file);
}

}  // namespace
}  // namespace vardeks
