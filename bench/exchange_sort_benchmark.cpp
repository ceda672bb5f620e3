// The exchange sort side by side, in one run: the loop with its running value in a register and the
// loop that exchanges through memory (the faster of the two, input by input, is the mark every
// ratio is taken against), each kernel forced,
// the Sort call through the library's exports with the kernel it chooses, and std::sort as the mark
// of a different algorithm; random, sorted, reverse, all-equal and four-distinct input, n = 16 to
// 65 536 (262 144 for the kernels, on random input). Then the whole Sort call as a host on the
// hosting library pays for it (hosted_sort.h), with a log that counts the lines and with none, at
// 16 to 16 384 random values, and the report's cost a value, the difference of the two over n.
//
// After the usual lines it prints a table: time per decision (n(n-1)/2 of them) and the ratio of
// the faster loop's time to each contender's, both from the median of the repetitions, which
// run interleaved so that slow and fast moments of the machine fall on every contender alike;
// beside each vector kernel its time over its pipe bound (its longest chain's vector instructions
// a step, four a cycle, at the clock measured just before and after that kernel's own sorts). With
// --chart_data=FILE it also writes the times on random input as columns for scripts/bench's chart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/hosted_sort.h"
#include "hosting/plugin_library.h"
#include "sort_service/exchange_sort_kernels.h"
#include "test_support/exchange_sort_reference.h"
#include "validator/recording_host.h"
#include "validator/sort_service_object.h"

namespace quorbelix::benchmarks {
namespace {

using exchange_sort::InstructionSet;
using testing::Values;

constexpr std::int64_t kSizes[] = {16, 64, 256, 1024, 16384, 65536, 262144};
constexpr std::int64_t kCallSizes[] = {16, 64, 1024, 16384};
// Above this many values one sort takes long enough to be its own sample.
constexpr std::int64_t kLargeSize = 16384;
// From this many values on, the loops and the portable kernel run on random input only.
constexpr std::int64_t kLoopLargest = 65536;
constexpr std::uint32_t kSeed = 20140717;
const char* const kLoop = "register loop";
const char* const kMemoryLoop = "memory loop";
const char* const kExports = "exports";
const char* const kStdSort = "std::sort";
const char* const kServiceId = "{4208E4A4-F017-495a-81AA-D650DA613F02}";

struct Sorter {
  std::string name;
  std::function<void(std::int32_t*, std::int32_t)> sort;
  double boundPerDecision = 0;  // in cycles; 0 where there is none
};

// The vector pipes that take a minimum, maximum or shuffle each cycle on the processors these
// figures come from (AMD Zen 4 and Zen 5).
constexpr double kVectorPipes = 4;

// Cycles per decision with every vector pipe busy on the kernel's longest chain: a step of it
// makes L * G decisions.
double PipeBound(InstructionSet instructionSet) {
  const exchange_sort::ChainShape shape = exchange_sort::LongestChain(instructionSet);
  return static_cast<double>(shape.vectorOperationsPerStep) / kVectorPipes /
         static_cast<double>(shape.lanes * shape.registers);
}

// The clock in cycles per nanosecond, from a chain of dependent additions (one a cycle on every
// x86 processor), the fastest of `attempts` runs of `rounds` rounds of four; 0 where it cannot be
// measured.
double MeasuredGigahertz(unsigned rounds, int attempts) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  double best = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    unsigned value = 0;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned round = 0; round < rounds; ++round)
      __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(value));
    const double nanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    best = std::max(best, 4.0 * rounds / nanoseconds);
  }
  return best;
#else
  (void)rounds;
  (void)attempts;
  return 0;
#endif
}

// The clock just before and just after one kernel's timed sorts, a few milliseconds each: the
// clock of a shared or power-managed machine moves between contenders, and a kernel's time over
// its bound is only as good as the clock it is taken at.
constexpr unsigned kClockRoundsAroundSorts = 1000000;

// The library loaded by path as a host loads it, with one sort service object, and a host whose
// HasService answers false, so that Sort only sorts, with the kernel the library chose.
class ExportsSorter {
 public:
  static ExportsSorter& Instance() {
    static ExportsSorter sorter;
    return sorter;
  }
  bool ready() const { return service_.get() != nullptr; }
  void Sort(std::int32_t* values, std::int32_t count) {
    service_.Sort(values, count);
    recorder_.ClearCalls();
  }

 private:
  ExportsSorter() : recorder_(NoLog()) {
    std::string error;
    if (library_.Load(hosting::PluginLibrary::DefaultPath(), &error) !=
        hosting::LoadOutcome::kLoaded)
      return;
    library_.exports().InitializePlugin(recorder_.host());
    service_ = validator::SortServiceObject(library_.exports().GetCppObject(kServiceId));
    if (service_.get() != nullptr) service_.AddRef();
  }
  static validator::HostBehaviour NoLog() {
    validator::HostBehaviour behaviour;
    behaviour.hasServiceAnswer = 0;
    return behaviour;
  }
  hosting::PluginLibrary library_;
  validator::RecordingHost recorder_;
  validator::SortServiceObject service_{nullptr};
};

std::vector<Sorter> Sorters() {
  std::vector<Sorter> sorters = {{kLoop, testing::RegisterLoopExchangeSort},
                                 {kMemoryLoop, testing::StraightforwardExchangeSort}};
  for (InstructionSet instructionSet : exchange_sort::kInstructionSets) {
    if (!exchange_sort::CanRun(instructionSet)) continue;
    sorters.push_back({exchange_sort::InstructionSetName(instructionSet),
                       [instructionSet](std::int32_t* values, std::int32_t count) {
                         if (!exchange_sort::SortWith(instructionSet, values, count)) std::abort();
                       },
                       PipeBound(instructionSet)});
  }
  if (ExportsSorter::Instance().ready())
    sorters.push_back({kExports, [](std::int32_t* values, std::int32_t count) {
                         ExportsSorter::Instance().Sort(values, count);
                       }});
  sorters.push_back({kStdSort, [](std::int32_t* values, std::int32_t count) {
                       std::sort(values, values + count);
                     }});
  return sorters;
}

double Decisions(std::int64_t size) {
  return static_cast<double>(size) * static_cast<double>(size - 1) / 2;
}

// Each iteration sorts a fresh copy of the same input; the copy is timed too, a few values' worth
// of work against n(n-1)/2 decisions.
void SortInput(benchmark::State& state, const Sorter& sorter, const testing::Shape& shape) {
  const std::int64_t size = state.range(0);
  testing::Random random(kSeed);
  const Values input = shape.make(static_cast<std::size_t>(size), random);
  Values values(input.size());
  const bool bounded = sorter.boundPerDecision > 0;
  const double clockBefore = bounded ? MeasuredGigahertz(kClockRoundsAroundSorts, 1) : 0;
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), values.begin());
    sorter.sort(values.data(), static_cast<std::int32_t>(size));
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_decision"] =
      benchmark::Counter(Decisions(size) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // After the timed loop, so untimed.
  if (bounded)
    state.counters["gigahertz"] = (clockBefore + MeasuredGigahertz(kClockRoundsAroundSorts, 1)) / 2;
}

// The Sort call as a host pays for it (hosted_sort.h), on a fresh copy of random input each time,
// with a log that counts the lines and with none.
const HostedSort& Hosted(bool withLog) {
  static const HostedSort logged(hosting::PluginLibrary::DefaultPath(), "logged", true);
  static const HostedSort unlogged(hosting::PluginLibrary::DefaultPath(), "unlogged", false);
  return withLog ? logged : unlogged;
}

void SortCall(benchmark::State& state, bool withLog) {
  const std::int64_t size = state.range(0);
  const HostedSort& hosted = Hosted(withLog);
  if (!hosted.failure().empty()) {
    state.SkipWithError(hosted.failure().c_str());
    return;
  }
  testing::Random random(kSeed);
  const Values input = testing::UniformValues(static_cast<std::size_t>(size), random);
  Values values(input.size());
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), values.begin());
    hosted.Sort(values.data(), static_cast<std::int32_t>(size));
    benchmark::ClobberMemory();
  }
  state.counters["per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Wall-clock time throughout: a sort runs on one thread, and the processor time some systems keep
// (Windows, and Wine) counts in steps of milliseconds.
void Limit(benchmark::internal::Benchmark* benchmark, std::int64_t size) {
  benchmark->Arg(size)->Unit(benchmark::kMillisecond)->UseRealTime();
  if (size > kLargeSize)
    benchmark->Iterations(1);
  else
    benchmark->MinTime(0.1);
}

// The five shapes of input every contender runs; the others are the tests' alone.
bool MainShape(const testing::Shape& shape) {
  static const std::set<std::string> kMainShapes = {"uniform", "sorted", "reverse", "all equal",
                                                    "four distinct"};
  return kMainShapes.count(shape.name) != 0;
}

// At the largest sizes only random input, and only what finishes in seconds there: the loops and
// the portable kernel (where the processor runs a vector kernel) stop at 65 536, std::sort goes on.
bool Runs(const testing::Shape& shape, const Sorter& sorter, std::int64_t size) {
  if (!MainShape(shape)) return false;
  if (size < kLoopLargest) return true;
  if (std::string(shape.name) != "uniform") return false;
  const bool portableOnX86 =
      sorter.name == exchange_sort::InstructionSetName(InstructionSet::kPortable) &&
      exchange_sort::CanRun(InstructionSet::kSse2);
  const bool slow = sorter.name == kLoop || sorter.name == kMemoryLoop || portableOnX86;
  return !(slow && size > kLoopLargest);
}

void RegisterAll(const std::vector<Sorter>& sorters) {
  for (const testing::Shape& shape : testing::kShapes) {
    for (const Sorter& sorter : sorters) {
      for (std::int64_t size : kSizes) {
        if (!Runs(shape, sorter, size)) continue;
        const std::string name = sorter.name + "/" + shape.name;
        Limit(benchmark::RegisterBenchmark(name.c_str(), SortInput, sorter, shape), size);
      }
    }
  }
  for (bool withLog : {true, false}) {
    for (std::int64_t size : kCallSizes) {
      const char* name = withLog ? "Sort call/with log" : "Sort call/no log";
      Limit(benchmark::RegisterBenchmark(name, SortCall, withLog), size);
    }
  }
}

// The console lines as usual, and at the end the table of medians.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the output reads the same in a file.
  explicit TableReporter(std::string chartData)
      : ConsoleReporter(OO_Tabular), chartData_(std::move(chartData)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || !(median || single)) continue;
      const std::string name = run.run_name.function_name;
      const std::size_t split = name.rfind('/');
      const std::string first = name.substr(0, split), second = name.substr(split + 1);
      const std::int64_t size = std::stoll(run.run_name.args);
      for (const char* counter : {"per_decision", "per_call"}) {
        const auto found = run.counters.find(counter);
        if (found != run.counters.end()) seconds_[{second, size}][first] = found->second.value;
      }
      const auto clock = run.counters.find("gigahertz");
      if (clock != run.counters.end()) gigahertz_[{second, size}][first] = clock->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintSortTable();
    PrintReportTable();
    if (!chartData_.empty()) WriteChartData();
  }

 private:
  void PrintSortTable() {
    std::printf(
        "\nns per decision (ratio: the faster loop's time over this one's; the faster loop is the "
        "baseline)\n");
    std::printf(
        "and, marked b, each kernel's time over its pipe bound, at the clock measured around its "
        "own sorts\n");
    std::printf("%-14s %7s", "input", "n");
    const std::vector<Sorter> sorters = Sorters();
    for (const Sorter& sorter : sorters) std::printf(" %24s", sorter.name.c_str());
    std::printf("\n");
    for (const testing::Shape& shape : testing::kShapes) {
      for (std::int64_t size : kSizes) {
        const auto row = seconds_.find({shape.name, size});
        if (row == seconds_.end()) continue;
        // The stronger of the two simple loops on this input is the mark: which one wins depends
        // on the compiler's choice between a branch and a conditional move.
        double baseline = 0;
        for (const char* loop : {kLoop, kMemoryLoop}) {
          const auto found = row->second.find(loop);
          if (found != row->second.end() && (baseline == 0 || found->second < baseline))
            baseline = found->second;
        }
        std::printf("%-14s %7lld", shape.name, static_cast<long long>(size));
        for (const Sorter& sorter : sorters) {
          const auto cell = row->second.find(sorter.name);
          if (cell == row->second.end()) {
            std::printf(" %24s", "-");
            continue;
          }
          const double nanoseconds = cell->second * 1e9;
          char text[64];
          int length = std::snprintf(text, sizeof text, "%.4f", nanoseconds);
          if (baseline != 0)
            length += std::snprintf(text + length, sizeof text - length, " %.1fx",
                                    baseline / cell->second);
          const double gigahertz = ClockOf(shape.name, size, sorter.name);
          if (sorter.boundPerDecision > 0 && gigahertz > 0)
            std::snprintf(text + length, sizeof text - length, " %.2fb",
                          nanoseconds * gigahertz / sorter.boundPerDecision);
          std::printf(" %24s", text);
        }
        std::printf("\n");
      }
    }
  }

  void PrintReportTable() {
    std::printf(
        "\nThe Sort call on the hosting library, ns a call: with a log that counts the lines, "
        "without a log, and the report's cost a value (the difference over n)\n");
    std::printf("%7s %14s %14s %14s\n", "n", "with a log", "without", "report/value");
    for (std::int64_t size : kCallSizes) {
      const auto logged = seconds_.find({"with log", size});
      const auto unlogged = seconds_.find({"no log", size});
      if (logged == seconds_.end() || unlogged == seconds_.end()) continue;
      const double with = logged->second.begin()->second * 1e9;
      const double without = unlogged->second.begin()->second * 1e9;
      std::printf("%7lld %14.1f %14.1f %14.2f\n", static_cast<long long>(size), with, without,
                  (with - without) / static_cast<double>(size));
    }
  }

  // One line per n of random input: n, then each contender's ns per decision ("NaN" where it did
  // not run), under a header of their names. The exports are left out: their kernel has its line.
  void WriteChartData() const {
    std::FILE* file = std::fopen(chartData_.c_str(), "w");
    if (file == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", chartData_.c_str());
      return;
    }
    std::vector<Sorter> sorters = Sorters();
    sorters.erase(std::remove_if(sorters.begin(), sorters.end(),
                                 [](const Sorter& sorter) { return sorter.name == kExports; }),
                  sorters.end());
    std::fprintf(file, "n");
    for (const Sorter& sorter : sorters) std::fprintf(file, "\t%s", sorter.name.c_str());
    std::fprintf(file, "\n");
    for (std::int64_t size : kSizes) {
      const auto row = seconds_.find({"uniform", size});
      if (row == seconds_.end()) continue;
      std::fprintf(file, "%lld", static_cast<long long>(size));
      for (const Sorter& sorter : sorters) {
        const auto cell = row->second.find(sorter.name);
        if (cell == row->second.end())
          std::fprintf(file, "\tNaN");
        else
          std::fprintf(file, "\t%.6g", cell->second * 1e9);
      }
      std::fprintf(file, "\n");
    }
    std::fclose(file);
  }

  // The median clock around a kernel's sorts of one input; 0 where it was not measured.
  double ClockOf(const std::string& input, std::int64_t size, const std::string& sorter) const {
    const auto row = gigahertz_.find({input, size});
    if (row == gigahertz_.end()) return 0;
    const auto cell = row->second.find(sorter);
    return cell == row->second.end() ? 0 : cell->second;
  }

  std::string chartData_;

  // seconds_[{input, n}][sorter]: the median time per decision, or per call for the Sort call;
  // gigahertz_ likewise, the median clock around a kernel's sorts.
  std::map<std::pair<std::string, std::int64_t>, std::map<std::string, double>> seconds_,
      gigahertz_;
};

}  // namespace
}  // namespace quorbelix::benchmarks

int main(int argc, char** argv) {
  // Defaults first, so that the command line can override them.
  std::vector<char*> arguments = {argv[0]};
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
  arguments.push_back(repetitions.data());
  arguments.push_back(interleaving.data());
  arguments.push_back(aggregatesOnly.data());
  std::string chartData;
  constexpr const char kChartData[] = "--chart_data=";
  for (int index = 1; index < argc; ++index) {
    if (std::strncmp(argv[index], kChartData, sizeof kChartData - 1) == 0)
      chartData = argv[index] + sizeof kChartData - 1;
    else
      arguments.push_back(argv[index]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  const double gigahertz = quorbelix::benchmarks::MeasuredGigahertz(200000000, 3);
  if (gigahertz > 0)
    std::printf("clock at the start: %.2f GHz (a chain of dependent additions)\n", gigahertz);
  quorbelix::benchmarks::RegisterAll(quorbelix::benchmarks::Sorters());
  quorbelix::benchmarks::TableReporter reporter(chartData);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
