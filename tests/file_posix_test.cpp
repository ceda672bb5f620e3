// Replacing a file where a user names the path, and opening one to read, against what only a POSIX
// system lets a test plant there: a FIFO, a socket, a device, links, and a link where the writer's
// own file goes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file.h"

namespace quorbelix::testing {
namespace {

namespace fs = std::filesystem;

fs::path EmptyFolder() {
  const fs::path folder =
      fs::current_path() / (std::string("file_posix_test.") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

mode_t KindAt(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

struct Planted {
  const char* what;
  const char* refusal;
  // Makes it at the path; false when this system or user cannot.
  std::function<bool(const fs::path& path, const fs::path& victim)> plant;
};

TEST(ReplaceWholeFilePosixTest, RefusesWhatIsNotARegularFileAndLeavesIt) {
  const Planted cases[] = {
      {"a FIFO", "it is a FIFO, not a file",
       [](const fs::path& path, const fs::path&) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"a socket", "it is a socket, not a file",
       [](const fs::path& path, const fs::path&) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (path.string().size() >= sizeof address.sun_path) return false;
         std::strcpy(address.sun_path, path.c_str());
         const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const bool bound =
             bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(socket);
         return bound;
       }},
      // Root's right to make device nodes is what turned /dev/full into a file: a node of the
      // null device's numbers, in the test's folder.
      {"a device", "it is a device, not a file",
       [](const fs::path& path, const fs::path&) {
         return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
       }},
      {"a link to a regular file", "it is a symbolic link, not a file",
       [](const fs::path& path, const fs::path& victim) {
         return symlink(victim.c_str(), path.c_str()) == 0;
       }},
      {"a link to nothing", "it is a symbolic link, not a file",
       [](const fs::path& path, const fs::path& victim) {
         return symlink((victim.string() + ".absent").c_str(), path.c_str()) == 0;
       }},
  };
  for (const Planted& planted : cases) {
    SCOPED_TRACE(planted.what);
    const fs::path folder = EmptyFolder();
    const fs::path path = folder / "report.json", victim = folder / "victim";
    std::ofstream(victim) << "the victim's own";
    if (!planted.plant(path, victim)) {
      std::cout << "not tried here: " << planted.what << "\n";
      continue;
    }
    const mode_t kind = KindAt(path);
    EXPECT_EQ(ReplaceWholeFile(path.string(), "{}"), planted.refusal);
    EXPECT_EQ(KindAt(path), kind);
    EXPECT_EQ(Contents(victim), "the victim's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  }
}

// A link planted where the writer's own file would go, under the name it takes now and under each
// it may take next, is neither followed nor replaced: the file is written all the same.
TEST(ReplaceWholeFilePosixTest, WritesThroughNoLinkPlantedBeside) {
  const fs::path folder = EmptyFolder();
  const fs::path path = folder / "report.json", victim = folder / "victim";
  std::ofstream(victim) << "the victim's own";
  ASSERT_EQ(symlink(victim.c_str(), (path.string() + ".partial").c_str()), 0);
  const std::string own = path.string() + "." + std::to_string(getpid()) + "-";
  for (int number = 1; number <= 20; ++number)
    ASSERT_EQ(symlink(victim.c_str(), (own + std::to_string(number) + ".partial").c_str()), 0);
  EXPECT_EQ(ReplaceWholeFile(path.string(), "{}"), "");
  EXPECT_EQ(Contents(path), "{}");
  EXPECT_EQ(Contents(victim), "the victim's own");
  EXPECT_EQ(KindAt(path.string() + ".partial"), S_IFLNK);
}

// Opened to be read, a FIFO (or a directory) is refused at once, even where it took a regular
// file's place after the reader asked what was there: read, it would wait for a writer forever.
TEST(OpenFileForReadingPosixTest, ReadsARegularFileAndRefusesTheRestAtOnce) {
  const fs::path folder = EmptyFolder();
  const fs::path report = folder / "report.json", fifo = folder / "fifo";
  std::ofstream(report) << "{}";
  std::FILE* const file = OpenFileForReading(report.string());
  ASSERT_NE(file, nullptr);
  char text[4] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 2u);
  EXPECT_STREQ(text, "{}");
  std::fclose(file);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenFileForReading(fifo.string()), nullptr);
  EXPECT_EQ(OpenFileForReading(folder.string()), nullptr);
  EXPECT_EQ(OpenFileForReading((folder / "absent").string()), nullptr);
}

// Under a file-size limit: what fits is written; what does not is refused as the system refuses it,
// before any write past the limit (which would end the process by SIGXFSZ), the file of the
// writer's own removed and the old file left whole. Only the soft limit is lowered, and put back.
TEST(ReplaceWholeFilePosixTest, StaysWithinTheFileSizeLimit) {
  const fs::path folder = EmptyFolder();
  const fs::path path = folder / "report.xml";
  ASSERT_EQ(ReplaceWholeFile(path.string(), "old"), "");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  constexpr rlim_t kLimit = 16 * 1024;
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < kLimit) GTEST_SKIP();
  rlimit lowered = before;
  lowered.rlim_cur = kLimit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  const std::string tooLarge = ReplaceWholeFile(path.string(), std::string(4 * kLimit, 'x'));
  const std::string exactly =
      ReplaceWholeFile((folder / "exactly.xml").string(), std::string(kLimit, 'y'));
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  EXPECT_EQ(tooLarge, "File too large");
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(exactly, "");
  EXPECT_EQ(Contents(folder / "exactly.xml"), std::string(kLimit, 'y'));
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"exactly.xml", "report.xml"}));
}

}  // namespace
}  // namespace quorbelix::testing
