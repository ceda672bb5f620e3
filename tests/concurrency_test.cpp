// Several host threads at once on the plugin: reference counts changed from many threads, Sorts
// of separate arrays through one held host, and the factory and self-description called
// together. Each scenario starts its threads at one gate so that their calls overlap, and checks
// afterwards, from the host's records grouped by thread, that no call saw another's work.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin_fixture.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"

namespace quorbelix::testing {
namespace {

constexpr int kThreadCount = 8;

// Runs `work(threadIndex)` on kThreadCount threads, released together once all have started.
void RunTogether(const std::function<void(int)>& work) {
  std::atomic<int> arrived{0};
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreadCount; ++index) {
    threads.emplace_back([&work, &arrived, index] {
      ++arrived;
      while (arrived.load() < kThreadCount) std::this_thread::yield();
      work(index);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// The calls the host recorded, in order, per calling thread.
std::map<std::thread::id, std::vector<validator::RecordedCall>> CallsByThread(
    const validator::RecordingHost& recorder) {
  std::map<std::thread::id, std::vector<validator::RecordedCall>> byThread;
  for (const validator::RecordedCall& call : recorder.Calls())
    byThread[call.thread].push_back(call);
  return byThread;
}

using ConcurrencyTest = PluginTest;

TEST_F(ConcurrencyTest, ReferenceStormsEndAtTheRightCountAndFreeEachObjectOnce) {
  constexpr int kObjectCount = 4;
  constexpr std::uint32_t kReferencesPerThread = 20000;
  std::vector<validator::SortServiceObject> objects;
  for (int index = 0; index < kObjectCount; ++index) objects.push_back(NewService());

  // Each thread takes kReferencesPerThread references on every object, with a taken-and-given-
  // back pair between each; the test's own reference keeps every object alive throughout.
  std::atomic<int> impossibleCounts{0};
  RunTogether([&](int) {
    for (std::uint32_t round = 0; round < kReferencesPerThread; ++round) {
      for (const validator::SortServiceObject& object : objects) {
        if (object.AddRef() < 2) ++impossibleCounts;
        if (object.AddRef() < 3) ++impossibleCounts;
        if (object.Release() < 2) ++impossibleCounts;
      }
    }
  });
  EXPECT_EQ(impossibleCounts.load(), 0);
  const std::uint32_t threadReferences = kThreadCount * kReferencesPerThread;
  for (const validator::SortServiceObject& object : objects) {
    // A lost increment or decrement shows here.
    EXPECT_EQ(object.AddRef(), threadReferences + 2);
    EXPECT_EQ(object.Release(), threadReferences + 1);
    EXPECT_EQ(object.Release(), threadReferences);
  }

  // Now the threads alone hold the objects and give every reference back at once: on each object
  // exactly one Release, the very last, reaches 0 and frees it.
  std::vector<std::atomic<int>> finalReleases(kObjectCount);
  std::atomic<int> countsOutOfRange{0};
  RunTogether([&](int) {
    for (std::uint32_t round = 0; round < kReferencesPerThread; ++round) {
      for (int index = 0; index < kObjectCount; ++index) {
        const std::uint32_t remaining = objects[static_cast<std::size_t>(index)].Release();
        if (remaining == 0) ++finalReleases[static_cast<std::size_t>(index)];
        if (remaining >= threadReferences) ++countsOutOfRange;
      }
    }
  });
  EXPECT_EQ(countsOutOfRange.load(), 0);
  for (int index = 0; index < kObjectCount; ++index) {
    EXPECT_EQ(finalReleases[static_cast<std::size_t>(index)].load(), 1) << "object " << index;
  }
}

const std::u16string kReportHeader = u"C++ DLL调用Host提供的ILog服务，反馈排序结果：";
const std::u16string kReportRule(85, u'-');

// The values thread `thread` sorts in round `round`: its own numbers, in descending order, as many
// as make one to four value lines, some negative and some of ten digits.
std::vector<std::int32_t> ValuesFor(int thread, int round) {
  const int count = 1 + (thread * 7 + round * 5) % 60;
  std::vector<std::int32_t> values;
  for (int index = count; index > 0; --index) {
    values.push_back((index - 20) * 100003 * (thread + 1) + round);
  }
  if (round % 4 == 0) values.front() = INT32_MIN;
  return values;
}

std::u16string ValueListText(const std::vector<std::int32_t>& values) {
  std::u16string text;
  for (std::int32_t value : values) {
    for (char digit : std::to_string(value)) text += static_cast<char16_t>(digit);
    text += u"   ";
  }
  return text;
}

TEST_F(ConcurrencyTest, SortsThroughOneHeldHostKeepEachReportWhole) {
  constexpr int kRounds = 60;
  plugin().InitializePlugin(host_.host());
  validator::SortServiceObject shared = NewService();
  host_.ClearCalls();

  std::vector<std::thread::id> threadIds(kThreadCount);
  std::vector<std::vector<std::vector<std::int32_t>>> sorted(kThreadCount);
  RunTogether([&](int thread) {
    threadIds[static_cast<std::size_t>(thread)] = std::this_thread::get_id();
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::int32_t> values = ValuesFor(thread, round);
      shared.Sort(values.data(), static_cast<std::int32_t>(values.size()));
      sorted[static_cast<std::size_t>(thread)].push_back(values);
    }
  });
  EXPECT_EQ(shared.Release(), 0u);

  const auto byThread = CallsByThread(host_);
  for (int thread = 0; thread < kThreadCount; ++thread) {
    SCOPED_TRACE("thread " + std::to_string(thread));
    const auto found = byThread.find(threadIds[static_cast<std::size_t>(thread)]);
    ASSERT_NE(found, byThread.end());
    std::vector<std::u16string> lines;
    for (const validator::RecordedCall& call : found->second) {
      if (call.object == validator::HostObjectKind::kLog &&
          call.slot == validator::log_position::kWrite.slot)
        lines.push_back(call.text);
    }
    // Each round's report: the header, its value lines, the rule; then the next round's.
    std::size_t line = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::vector<std::int32_t> expected = ValuesFor(thread, round);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(sorted[static_cast<std::size_t>(thread)][static_cast<std::size_t>(round)],
                expected);
      ASSERT_LT(line, lines.size());
      ASSERT_EQ(text_formats::Utf8FromUtf16(lines[line++]),
                text_formats::Utf8FromUtf16(kReportHeader));
      std::u16string valueText;
      int valueLines = 0;
      while (line < lines.size() && lines[line] != kReportRule && lines[line] != kReportHeader) {
        EXPECT_LE(lines[line].size(), 99u);
        valueText += lines[line++];
        ++valueLines;
      }
      EXPECT_GE(valueLines, 1);
      EXPECT_EQ(text_formats::Utf8FromUtf16(valueText),
                text_formats::Utf8FromUtf16(ValueListText(expected)));
      ASSERT_LT(line, lines.size());
      ASSERT_EQ(text_formats::Utf8FromUtf16(lines[line++]),
                text_formats::Utf8FromUtf16(kReportRule));
    }
    EXPECT_EQ(line, lines.size()) << "lines after the last report";
  }
  // The threads' log and service references all came back (checked again at tear-down).
  EXPECT_EQ(host_.References(validator::HostObjectKind::kLog), 0);
  EXPECT_EQ(host_.References(validator::HostObjectKind::kLogService), 0);
  EXPECT_EQ(host_.References(validator::HostObjectKind::kHost), 1);
}

// What one GetPluginInfo call does to the host, leaving out which record it was given.
struct DescriptionStep {
  validator::HostObjectKind object;
  int slot;
  std::u16string text;
};

std::string Describe(const std::vector<DescriptionStep>& steps) {
  std::string text;
  for (const DescriptionStep& step : steps) {
    text += std::string(validator::HostObjectName(step.object)) + "[" + std::to_string(step.slot) +
            "] \"" + text_formats::Utf8FromUtf16(step.text) + "\"\n";
  }
  return text;
}

TEST_F(ConcurrencyTest, FactoryAndDescriptionFromManyThreadsAtOnce) {
  constexpr int kRounds = 200;
  // One description made alone is what every concurrent one must look like.
  validator::RecordingHost alone;
  plugin().GetPluginInfo(alone.pluginInfo());
  std::vector<DescriptionStep> expectedSteps;
  for (const validator::RecordedCall& call : alone.Calls())
    expectedSteps.push_back({call.object, call.slot, call.text});
  ASSERT_EQ(expectedSteps.size(), 12u);
  ASSERT_EQ(alone.ReferenceImbalance(), "");

  struct IdentifierCase {
    const char* identifier;
    bool yieldsObject;
  };
  const IdentifierCase kIdentifiers[] = {{validator::kSortServiceId, true},
                                         {"{4208E4A4-F017-495A-81AA-D650DA613F02}", false},
                                         {"{1B617B6F-E718-4dbf-8893-C3AB61ECD5B0}", false},
                                         {"", false}};
  std::atomic<int> wrongAnswers{0};
  std::vector<std::thread::id> describingThreads(kThreadCount);
  // Even threads describe the plugin, odd ones ask for objects, all at once.
  RunTogether([&](int thread) {
    describingThreads[static_cast<std::size_t>(thread)] = std::this_thread::get_id();
    for (int round = 0; round < kRounds; ++round) {
      if (thread % 2 == 0) {
        plugin().GetPluginInfo(host_.pluginInfo());
        continue;
      }
      for (const IdentifierCase& identifierCase : kIdentifiers) {
        void* object = plugin().GetCppObject(identifierCase.identifier);
        if (!identifierCase.yieldsObject) {
          if (object != nullptr) ++wrongAnswers;
          continue;
        }
        if (object == nullptr) {
          ++wrongAnswers;
          continue;
        }
        validator::SortServiceObject service(object);
        if (service.AddRef() != 1) ++wrongAnswers;
        if (service.Release() != 0) ++wrongAnswers;
      }
    }
  });
  EXPECT_EQ(wrongAnswers.load(), 0);

  const auto byThread = CallsByThread(host_);
  for (int thread = 0; thread < kThreadCount; ++thread) {
    SCOPED_TRACE("thread " + std::to_string(thread));
    const auto found = byThread.find(describingThreads[static_cast<std::size_t>(thread)]);
    if (thread % 2 == 1) {
      EXPECT_EQ(found, byThread.end()) << "the factory called the host";
      continue;
    }
    ASSERT_NE(found, byThread.end());
    const std::vector<validator::RecordedCall>& calls = found->second;
    ASSERT_EQ(calls.size(), expectedSteps.size() * kRounds);
    for (int round = 0; round < kRounds; ++round) {
      const auto first = calls.begin() + static_cast<std::ptrdiff_t>(round * expectedSteps.size());
      std::vector<DescriptionStep> steps;
      for (auto call = first; call != first + static_cast<std::ptrdiff_t>(expectedSteps.size());
           ++call)
        steps.push_back({call->object, call->slot, call->text});
      ASSERT_EQ(Describe(steps), Describe(expectedSteps)) << "round " << round;
      // Steps 8 to 12 went to the record this call's AddService made, not to another thread's.
      const int record = first[6].record;
      for (auto call = first + 7; call != first + 12; ++call)
        ASSERT_EQ(call->record, record)
            << "round " << round << ": " << validator::DescribeCall(*call);
    }
  }
}

}  // namespace
}  // namespace quorbelix::testing
