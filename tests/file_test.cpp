// Replacing a file where a user names the path: whole or not at all, never over what is not a
// regular file, and whole for every reader while several writers replace it at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/file.h"

namespace quorbelix::testing {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, empty, in the current folder.
fs::path EmptyFolder() {
  const fs::path folder =
      fs::current_path() /
      (std::string("file_test.") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

TEST(ReplaceWholeFileTest, WritesAndReplacesAndLeavesNothingBeside) {
  const fs::path folder = EmptyFolder();
  const std::string path = (folder / "report.json").string();
  EXPECT_EQ(ReplaceWholeFile(path, "first"), "");
  EXPECT_EQ(Contents(path), "first");
  EXPECT_EQ(ReplaceWholeFile(path, std::string(100000, 'x')), "");
  EXPECT_EQ(Contents(path), std::string(100000, 'x'));
  EXPECT_EQ(ReplaceWholeFile(path, ""), "");
  EXPECT_EQ(Contents(path), "");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"report.json"});
}

// A name as long as a folder's entry may be, less a little: the file of the writer's own beside it
// takes a cut of the name with its suffix, never the user's name cut.
TEST(ReplaceWholeFileTest, WritesAFileWhoseNameLeavesNoRoomForASuffix) {
  const fs::path folder = EmptyFolder();
  for (const std::size_t length : {std::size_t{250}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    const std::string path = (folder / name).string();
    EXPECT_EQ(ReplaceWholeFile(path, "first"), "");
    EXPECT_EQ(ReplaceWholeFile(path, "second"), "");
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(Names(folder), std::vector<std::string>{name});
    fs::remove(path);
  }
}

TEST(ReplaceWholeFileTest, RefusesADirectoryAndLeavesIt) {
  const fs::path folder = EmptyFolder();
  fs::create_directory(folder / "report.json");
  EXPECT_EQ(ReplaceWholeFile((folder / "report.json").string(), "{}"),
            "it is a directory, not a file");
  EXPECT_TRUE(fs::is_directory(folder / "report.json"));
  EXPECT_EQ(Names(folder), std::vector<std::string>{"report.json"});
}

TEST(ReplaceWholeFileTest, SaysTheSystemsReasonForAFolderThatIsNotThere) {
  const fs::path folder = EmptyFolder();
  const std::string why =
      ReplaceWholeFile((folder / "no-such-folder" / "report.json").string(), "{}");
  EXPECT_NE(why, "");
  EXPECT_EQ(why.find("not a file"), std::string::npos) << why;
  EXPECT_TRUE(Names(folder).empty());
}

// Two writers replace one path over and over while a third reads it: every read is one writer's
// whole file, never an empty or a partial one, and neither writer is refused.
TEST(ReplaceWholeFileTest, EachOfTwoWritersAtOnceLeavesAWholeFile) {
  const fs::path folder = EmptyFolder();
  const std::string path = (folder / "report.json").string();
  const std::string texts[2] = {std::string(128 * 1024, 'a'), std::string(96 * 1024, 'b')};
  ASSERT_EQ(ReplaceWholeFile(path, texts[0]), "");
  std::atomic<int> writing{2};
  std::atomic<int> refused{0};
  std::string why;
  std::vector<std::thread> writers;
  for (const std::string& text : texts) {
    writers.emplace_back([&path, &text, &writing, &refused, &why] {
      for (int round = 0; round < 200; ++round) {
        const std::string refusal = ReplaceWholeFile(path, text);
        if (!refusal.empty() && refused++ == 0) why = refusal;
      }
      --writing;
    });
  }
  int reads = 0, partial = 0;
  while (writing > 0) {
    // On Windows a rename may hold the path for a moment, and the open fail: no read, then.
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    const std::string seen{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ++reads;
    partial += seen != texts[0] && seen != texts[1];
    // A reader that never lets go would hold a Windows rename off for good.
    file.close();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(refused, 0) << why;
  EXPECT_EQ(partial, 0) << "of " << reads << " reads";
  EXPECT_EQ(Names(folder), std::vector<std::string>{"report.json"});
}

}  // namespace
}  // namespace quorbelix::testing
