#include "validator/checks/concurrency_checks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/processor.h"
#include "text_formats/utf8.h"
#include "validator/checks/check_toolkit.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"
#include "validator/recording_host.h"
#include "validator/sort_service_object.h"
#include "validator/unknown_object.h"

namespace quorbelix::validator {
namespace {

using validator::RecordedCall;
using validator::RecordingHost;
using Values = std::vector<std::int32_t>;

// Calls per thread, fixed rather than timed, made in bursts that every thread starts together: a
// burst is shorter than a scheduler's time slice, so a thread kept from a core for one burst still
// meets the others in the next, on a busy machine with two cores as on an idle one with many.
constexpr int kBursts = 40;
constexpr int kCountingCallsPerBurst = 10000;
constexpr int kCountingCalls = kBursts * kCountingCallsPerBurst;
constexpr int kSortsPerBurst = 10;
constexpr int kSortRounds = kBursts * kSortsPerBurst;
// Values of at most three digits, so that every report has one short value line.
constexpr std::size_t kSortedValues = 8;
constexpr std::int32_t kSortedMagnitude = 999;
constexpr std::size_t kSlack = 16;
constexpr int kObjectsPerBurst = 25;
constexpr int kObjectsPerThread = kBursts * kObjectsPerBurst;
// A fault of threads shows only while they run at once, which a busy machine may not let them do
// for long, and one processor never does. Each check measures how long they did, in windows of a
// few calls (Overlap), and runs its rounds again until, over all its rounds, the windows due of
// each phase saw another thread run too, and at least one in kMostWindowsPerShared of all its
// windows did: threads that only take turns on one processor share a window only where the
// scheduler cuts one short inside it, far fewer than that. Fewer windows are due where one call
// does more: a count's fault needs many updates at once to lose one, a report's or a factory's
// shows within a few calls made together. A check stops trying at half its time-out, or after its
// first round when the process may run on one processor only, and then does not apply.
struct Windows {
  int calls;          // in a window
  std::uint64_t due;  // in which another thread ran too
};
constexpr Windows kCountingWindows{64, 1000};
constexpr Windows kSortWindows{1, 100};
constexpr Windows kObjectWindows{1, 250};
constexpr std::uint64_t kMostWindowsPerShared = 100;

std::string Number(std::uint64_t value) {
  return std::to_string(value);
}

// Where `parties` threads wait for each other before each burst. Spinning rather than waiting on a
// lock, so that no thread gets a head start of a wake-up; yielding now and then, so that a machine
// with fewer cores than threads still gets every thread to the line.
class StartLine {
 public:
  explicit StartLine(int parties) : parties_(parties) {}

  void Wait() {
    const int generation = generation_.load(std::memory_order_acquire);
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
      arrived_.store(0, std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_acq_rel);
      return;
    }
    for (int spins = 1; generation_.load(std::memory_order_acquire) == generation; ++spins) {
      if (spins % 4096 == 0) std::this_thread::yield();
    }
  }

 private:
  const int parties_;
  std::atomic<int> arrived_{0};
  std::atomic<int> generation_{0};
};

// How long the threads of a phase ran at once: after each window of `windowCalls` calls a thread
// takes a ticket from one shared counter, and a ticket other than the one after its own last means
// that another thread took one meanwhile: the two ran together over that window.
class Overlap {
 public:
  explicit Overlap(int windowCalls) : windowCalls_(windowCalls) {}

  // One thread's tickets within one burst; its first window, which follows a wait, is not counted.
  class Window {
   public:
    explicit Window(Overlap& overlap) : overlap_(overlap) {}
    // Called after each call; counts a window after each `windowCalls` of them.
    void Called() {
      if (++calls_ % overlap_.windowCalls_ != 0) return;
      const std::uint64_t ticket = overlap_.tickets_.fetch_add(1, std::memory_order_relaxed);
      if (calls_ > overlap_.windowCalls_) {
        overlap_.windows_.fetch_add(1, std::memory_order_relaxed);
        if (ticket != last_ + 1) overlap_.shared_.fetch_add(1, std::memory_order_relaxed);
      }
      last_ = ticket;
    }

   private:
    Overlap& overlap_;
    int calls_ = 0;
    std::uint64_t last_ = 0;
  };

  // The windows counted, and those in which another thread ran too.
  std::uint64_t windows() const { return windows_.load(std::memory_order_relaxed); }
  std::uint64_t shared() const { return shared_.load(std::memory_order_relaxed); }

 private:
  const int windowCalls_;
  std::atomic<std::uint64_t> tickets_{0};
  std::atomic<std::uint64_t> windows_{0};
  std::atomic<std::uint64_t> shared_{0};
};

// What a check's rounds so far saw of its threads running at once, phase by phase, against what is
// due before the check may tell anything; and whether another round may still see more.
class Meeting {
 public:
  Meeting(const CheckContext& context, int phases, Windows windows)
      : phases_(static_cast<std::size_t>(phases)),
        windows_(windows),
        budget_(context.settings.timeoutMilliseconds / 2),
        processors_(ProcessorsThisProcessMayUse()) {}

  void Add(int phase, const Overlap& overlap) {
    Phase& seen = phases_[static_cast<std::size_t>(phase)];
    seen.windows += overlap.windows();
    seen.shared += overlap.shared();
  }

  bool Met() const {
    return std::all_of(phases_.begin(), phases_.end(), [this](const Phase& phase) {
      return phase.shared >= windows_.due && phase.shared * kMostWindowsPerShared >= phase.windows;
    });
  }

  // After each round: whether to run another, which may see the threads run at once for longer.
  bool Again() {
    ++rounds_;
    if (Met() || processors_ == 1) return false;
    return Elapsed().count() < budget_;
  }

  // Why the check cannot tell, for a not-applicable detail: `what` is the fault it looks for.
  std::string Unmet(const std::string& what) const {
    const Phase& least = *std::min_element(
        phases_.begin(), phases_.end(),
        [](const Phase& one, const Phase& other) { return one.shared < other.shared; });
    std::string detail = "in " + Number(static_cast<std::uint64_t>(rounds_)) + " round(s) over " +
                         Number(static_cast<std::uint64_t>(Elapsed().count())) +
                         " ms, the threads ran at once in only " + Number(least.shared) + " of " +
                         Number(least.windows) + " windows of " +
                         Number(static_cast<std::uint64_t>(windows_.calls)) +
                         (windows_.calls == 1 ? " call" : " calls") +
                         (phases_.size() > 1 ? " in a phase" : "") + ", where " +
                         Number(windows_.due) + ", and 1 in " + Number(kMostWindowsPerShared) +
                         ", were due to tell " + what;
    return detail + (processors_ == 1 ? ": this process may run on one processor only"
                                      : " (a busy machine, or fewer processors than threads)");
  }

 private:
  struct Phase {
    std::uint64_t windows = 0;
    std::uint64_t shared = 0;
  };
  std::chrono::milliseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 started_);
  }

  std::vector<Phase> phases_;
  const Windows windows_;
  const int budget_;  // milliseconds
  const int processors_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  int rounds_ = 0;
};

// Runs `work(thread, burst)` for each of kBursts bursts on each of `threads` threads, every burst
// started by all of them together.
template <typename Work>
void RunTogether(int threads, const Work& work) {
  StartLine line(threads);
  std::vector<std::thread> started;
  started.reserve(static_cast<std::size_t>(threads));
  for (int thread = 0; thread < threads; ++thread) {
    started.emplace_back([&line, &work, thread] {
      // Each on a processor of its own, where there are enough: threads that take turns on one
      // processor never meet.
      KeepThisThreadOnProcessor(thread);
      for (int burst = 0; burst < kBursts; ++burst) {
        line.Wait();
        work(thread, burst);
      }
    });
  }
  for (std::thread& thread : started) thread.join();
}

// The `burst`th part of `all`, for a work of kBursts bursts.
template <typename Item>
Item* Burst(std::vector<Item>& all, int burst) {
  return all.data() + all.size() / kBursts * static_cast<std::size_t>(burst);
}

// Every thread's answers in one sorted list, and how many of them were given more than once.
std::vector<std::uint32_t> Sorted(const std::vector<std::vector<std::uint32_t>>& answers,
                                  std::size_t* repeated) {
  std::vector<std::uint32_t> all;
  for (const std::vector<std::uint32_t>& some : answers)
    all.insert(all.end(), some.begin(), some.end());
  std::sort(all.begin(), all.end());
  std::vector<std::uint32_t> distinct = all;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  *repeated = all.size() - distinct.size();
  return all;
}

// What a phase of `calls` AddRef or Release calls from threads started together left of the
// count, when the call after them answered `answered` where `due` was due: an update lost moves
// the count against the phase's own direction.
std::string Miscounted(const std::string& operation, std::uint64_t calls, int threads,
                       std::uint64_t answered, std::uint64_t due, std::size_t repeated) {
  std::string problem = "of " + Number(calls) + " " + operation + " calls from " +
                        Number(static_cast<std::uint64_t>(threads)) + " threads started together, ";
  const bool countsUp = operation == "AddRef";
  const std::uint64_t lost =
      countsUp ? (answered < due ? due - answered : 0) : (answered > due ? answered - due : 0);
  if (lost != 0) {
    problem += Number(lost) + " updates were lost: the " + operation + " after them answered " +
               Number(answered) + " where " + Number(due) + " was due";
  } else if (answered != due) {
    problem += "the " + operation + " after them answered " + Number(answered) + " where " +
               Number(due) + " was due";
  } else {
    problem += "the count ended right";
  }
  if (repeated != 0) problem += "; " + Number(repeated) + " answers were given more than once";
  return problem;
}

CheckResult ConcurrentReferenceCounts(const CheckContext& context) {
  const int threads = context.settings.threads;
  // A service whose threads never ran together for long enough, though nothing went wrong.
  std::string unseen;
  const CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) return std::string("GetCppObject gave null");
    const validator::UnknownObject unknown(object);
    // The check's own reference keeps the object alive while the threads count.
    const std::uint32_t held = session.AddRef(object);
    const std::uint64_t calls = static_cast<std::uint64_t>(threads) * kCountingCalls;
    const std::string share = Number(static_cast<std::uint64_t>(threads)) +
                              " threads started "
                              "together, each calling ";
    std::vector<std::vector<std::uint32_t>> answers(static_cast<std::size_t>(threads),
                                                    std::vector<std::uint32_t>(kCountingCalls));
    const std::string bursts = " times, in " + Number(kBursts) + " bursts started together, on ";
    // Each thread's calls of one phase, `operation` on the object, their answers kept; what the
    // phase saw of the threads running at once goes to `meeting` as its `phaseNumber`th.
    Meeting meeting(context, 2, kCountingWindows);
    const auto phase = [&](std::uint32_t (validator::UnknownObject::*operation)() const,
                           int phaseNumber) {
      Overlap overlap(kCountingWindows.calls);
      RunTogether(threads, [&](int thread, int burst) {
        std::uint32_t* const part = Burst(answers[static_cast<std::size_t>(thread)], burst);
        Overlap::Window window(overlap);
        for (int call = 0; call < kCountingCallsPerBurst; ++call) {
          part[call] = (unknown.*operation)();
          window.Called();
        }
      });
      meeting.Add(phaseNumber, overlap);
    };

    for (;;) {
      session.Note(share + "AddRef " + Number(kCountingCalls) + bursts + session.Name(object));
      phase(&validator::UnknownObject::AddRef, 0);
      std::size_t repeated = 0;
      Sorted(answers, &repeated);
      const std::uint32_t after = session.AddRef(object);
      const std::uint64_t due = held + calls + 1;
      if (after != due || repeated != 0) {
        // The count cannot be trusted to reach 0 at the right Release: the object is left alone.
        return Miscounted("AddRef", calls, threads, after, due, repeated);
      }

      session.Note(share + "Release " + Number(kCountingCalls) + bursts + session.Name(object));
      phase(&validator::UnknownObject::Release, 1);
      const std::vector<std::uint32_t> released = Sorted(answers, &repeated);
      const auto zeros =
          static_cast<std::size_t>(std::count(released.begin(), released.end(), std::uint32_t{0}));
      if (zeros != 0) {
        // Freed, by its own count, while references were still held; nothing more is safe to call.
        return "Release answered 0 " + Number(zeros) + " time(s) among " + Number(calls) +
               " calls from threads started together, while the check still held references";
      }
      const std::uint32_t count = session.Release(object);
      if (count != held || repeated != 0) {
        // As above: a count that is off is left alone.
        return Miscounted("Release", calls, threads, count, held, repeated);
      }
      if (!meeting.Again()) break;
    }
    if (!meeting.Met()) unseen = id + ": " + meeting.Unmet("a count that is not atomic");
    // Back to the check's own references: the last of them brings the count to 0, once.
    for (std::uint32_t left = held; left > 0;) {
      const std::uint32_t now = session.Release(object);
      if (now != left - 1) {
        return "the check's own Release answered " + Number(now) + " where " + Number(left - 1) +
               " was due";
      }
      left = now;
    }
    return std::string();
  });
  if (result.outcome == Outcome::kPass && !unseen.empty()) return NotApplicable(unseen);
  return result;
}

// What one thread of the concurrent sorts was given, and where its calls are told apart.
struct SortingThread {
  Values values;
  std::thread::id id;
  std::string problem;
};

// The report lines Sort is due to write for `sorted`, which fits one line.
std::vector<std::u16string> DueReport(const Values& sorted) {
  std::string list;
  for (std::int32_t value : sorted) list += std::to_string(value) + "   ";
  return {validator::kReportHeader, std::u16string(list.begin(), list.end()),
          std::u16string(validator::kReportRuleLength, u'-')};
}

// One round of sorts from every thread at once on `objects` (one per thread, or one they share),
// each thread's report told apart by the thread its Write calls came on; what the round saw of
// the threads running at once goes to `meeting`. Its problems, empty when every thread was right;
// the sorts are numbered from `firstSort`.
std::string SortRound(std::vector<SortingThread>& sorting, const std::vector<void*>& objects,
                      RecordingHost& recorder, Meeting& meeting, int firstSort) {
  const int threads = static_cast<int>(sorting.size());
  recorder.ClearCalls();
  Overlap overlap(kSortWindows.calls);
  RunTogether(threads, [&](int thread, int burst) {
    SortingThread& mine = sorting[static_cast<std::size_t>(thread)];
    mine.id = std::this_thread::get_id();
    const validator::SortServiceObject object(
        objects[objects.size() == 1 ? 0 : static_cast<std::size_t>(thread)]);
    Values expected = mine.values;
    std::sort(expected.begin(), expected.end());
    // Room on both sides: a write outside the array is sort.sorts-in-place's business, not a
    // heap broken under the other threads.
    Values buffer(kSortedValues + 2 * kSlack);
    Overlap::Window window(overlap);
    for (int round = burst * kSortsPerBurst + 1; round <= (burst + 1) * kSortsPerBurst; ++round) {
      std::copy(mine.values.begin(), mine.values.end(), buffer.begin() + kSlack);
      object.Sort(buffer.data() + kSlack, static_cast<std::int32_t>(kSortedValues));
      window.Called();
      if (!std::equal(expected.begin(), expected.end(), buffer.begin() + kSlack) &&
          mine.problem.empty()) {
        mine.problem = "Sort " + Number(static_cast<std::uint64_t>(firstSort - 1 + round)) +
                       " left the array unsorted";
      }
    }
  });
  meeting.Add(0, overlap);

  const std::vector<RecordedCall> calls = recorder.Calls();
  std::vector<std::string> problems;
  for (std::size_t thread = 0; thread < sorting.size(); ++thread) {
    const SortingThread& mine = sorting[thread];
    const std::string who = "thread " + Number(thread + 1);
    if (!mine.problem.empty()) problems.push_back(who + ": " + mine.problem);
    Values sorted = mine.values;
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::u16string> due = DueReport(sorted);
    std::vector<std::u16string> lines;
    for (const RecordedCall& call : calls) {
      if (call.thread == mine.id && call.object == validator::HostObjectKind::kLog &&
          call.slot == validator::log_position::kWrite.slot) {
        lines.push_back(call.text);
      }
    }
    std::size_t at = 0;
    while (at < lines.size() && at < kSortRounds * due.size() && lines[at] == due[at % 3]) ++at;
    if (at == lines.size() && at == kSortRounds * due.size()) continue;
    if (at == lines.size()) {
      problems.push_back(who + " was given " + Number(at) + " report line(s) where " +
                         Number(kSortRounds * due.size()) + " were due, 3 for each Sort");
      continue;
    }
    std::string whose;
    for (std::size_t other = 0; other < sorting.size(); ++other) {
      Values theirs = sorting[other].values;
      std::sort(theirs.begin(), theirs.end());
      if (other != thread && DueReport(theirs)[1] == lines[at]) {
        whose = " (the values of thread " + Number(other + 1) + ")";
      }
    }
    problems.push_back(who + "'s report of Sort " +
                       Number(static_cast<std::uint64_t>(firstSort) + at / 3) + " gave line " +
                       Number(at % 3 + 1) + " as " + Quoted(lines[at]) + whose + " where " +
                       Quoted(due[at % 3]) + " was due");
  }
  std::string problem = problems.empty() ? std::string() : problems.front();
  if (problems.size() > 1) {
    problem += " (and " + Number(problems.size() - 1) + " more thread(s) wrong)";
  }
  return problem;
}

// Sorts from every thread at once, on an object of each thread's own or on one they share, in
// rounds until the threads have run at once for long enough; `*unseen` says so when they did not.
std::string SortTogether(const CheckContext& context, Session& session, const std::string& id,
                         bool shared, std::string* unseen) {
  const int threads = context.settings.threads;
  // Not traced: thousands of calls. The trace tells what the threads did in one line.
  RecordingHost recorder;
  session.InitializePlugin(recorder);
  std::vector<void*> objects;
  std::string problem;
  for (int made = 0; made < (shared ? 1 : threads); ++made) {
    void* const object = session.GetCppObject(id);
    if (object == nullptr) {
      problem = "GetCppObject gave null";
      break;
    }
    session.AddRef(object);
    objects.push_back(object);
  }
  if (problem.empty()) {
    std::vector<SortingThread> sorting(static_cast<std::size_t>(threads));
    for (int thread = 0; thread < threads; ++thread) {
      sorting[static_cast<std::size_t>(thread)].values =
          Random(context, std::string("concurrency ") + (shared ? "shared " : "separate ") +
                              std::to_string(thread))
              .Values(kSortedValues, -kSortedMagnitude, kSortedMagnitude);
    }
    Meeting meeting(context, 1, kSortWindows);
    for (int round = 0;; ++round) {
      session.Note(Number(static_cast<std::uint64_t>(threads)) + " threads, each calling Sort " +
                   Number(kSortRounds) + " times in " + Number(kBursts) +
                   " bursts started together, with " + Number(kSortedValues) +
                   " values of its own on " +
                   (shared ? session.Name(objects.front()) : "an object of its own"));
      problem = SortRound(sorting, objects, recorder, meeting, round * kSortRounds + 1);
      if (!problem.empty() || !meeting.Again()) break;
    }
    if (problem.empty() && !meeting.Met()) {
      *unseen = id + ": " + meeting.Unmet("reports that threads share or lose");
    }
  }
  for (void* object : objects) session.Release(object);
  session.UninitializePlugin();
  const std::string imbalance = recorder.ReferenceImbalance();
  if (!imbalance.empty() && problem.empty()) problem = imbalance;
  return problem;
}

CheckResult ConcurrentSortsOnSeparateObjects(const CheckContext& context) {
  std::string unseen;
  const CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    return SortTogether(context, session, id, false, &unseen);
  });
  if (result.outcome == Outcome::kPass && !unseen.empty()) return NotApplicable(unseen);
  return result;
}

CheckResult ConcurrentSortsOnOneObject(const CheckContext& context) {
  std::string unseen;
  const CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    return SortTogether(context, session, id, true, &unseen);
  });
  if (result.outcome == Outcome::kPass && !unseen.empty()) return NotApplicable(unseen);
  return result;
}

// One round of GetCppObject from every thread at once, every object kept, then each counted from 0
// and freed; what the round saw of the threads running at once goes to `meeting`. Its problems,
// empty when all was right.
std::string FactoryRound(Session& session, const std::string& id, int threads, Meeting& meeting) {
  session.Note(Number(static_cast<std::uint64_t>(threads)) +
               " threads, each calling GetCppObject(" + Quoted(id) + ") " +
               Number(kObjectsPerThread) + " times in " + Number(kBursts) +
               " bursts started together, keeping every object");
  std::vector<std::vector<void*>> made(static_cast<std::size_t>(threads),
                                       std::vector<void*>(kObjectsPerThread));
  const hosting::PluginExports& plugin = session.plugin();
  Overlap overlap(kObjectWindows.calls);
  RunTogether(threads, [&](int thread, int burst) {
    void** const part = Burst(made[static_cast<std::size_t>(thread)], burst);
    Overlap::Window window(overlap);
    for (int call = 0; call < kObjectsPerBurst; ++call) {
      part[call] = plugin.GetCppObject(id.c_str());
      window.Called();
    }
  });
  meeting.Add(0, overlap);
  std::vector<void*> all;
  for (const std::vector<void*>& some : made) all.insert(all.end(), some.begin(), some.end());
  const auto nulls = static_cast<std::size_t>(std::count(all.begin(), all.end(), nullptr));
  all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
  std::sort(all.begin(), all.end());
  const std::size_t objects = all.size();
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::vector<std::string> problems;
  const std::string of = " of " + Number(made.size() * kObjectsPerThread) + " calls";
  if (nulls != 0) problems.push_back(Number(nulls) + of + " gave null");
  if (all.size() != objects) {
    problems.push_back(Number(objects - all.size()) + of + " gave an object another call gave too");
  }
  // Each then counts from 0 as a new object does, and frees itself.
  session.Note("each distinct object AddRef, then Release");
  std::size_t miscounted = 0;
  for (void* object : all) {
    const validator::UnknownObject unknown(object);
    const std::uint32_t first = unknown.AddRef();
    const std::uint32_t last = unknown.Release();
    if (first != 1 || last != 0) ++miscounted;
  }
  if (miscounted != 0) {
    problems.push_back(Number(miscounted) + " of the " + Number(all.size()) +
                       " objects did not count AddRef 1, Release 0");
  }
  std::string joined;
  for (const std::string& part : problems) joined += (joined.empty() ? "" : "; ") + part;
  return joined;
}

CheckResult ConcurrentFactory(const CheckContext& context) {
  std::string unseen;
  const CheckResult result = ForEachService(context, [&](Session& session, const std::string& id) {
    Meeting meeting(context, 1, kObjectWindows);
    std::string problem;
    do {
      problem = FactoryRound(session, id, context.settings.threads, meeting);
    } while (problem.empty() && meeting.Again());
    if (problem.empty() && !meeting.Met()) {
      unseen = id + ": " + meeting.Unmet("objects that threads share or lose");
    }
    return problem;
  });
  if (result.outcome == Outcome::kPass && !unseen.empty()) return NotApplicable(unseen);
  return result;
}

}  // namespace

const std::vector<Check>& ConcurrencyChecks() {
  static const std::vector<Check> checks = {
      {"concurrency.reference-count",
       "AddRef, then Release, from --threads threads started together on one object: every "
       "answer distinct, no update lost, and the count back to 0 once, at the last Release",
       {{}, Services::kDeclared},
       &ConcurrentReferenceCounts},
      {"concurrency.sort-separate-objects",
       "Sort from --threads threads at once, each on an object of its own: every array sorted, "
       "and each thread's report whole and of its own values",
       {{}, Services::kSortService},
       &ConcurrentSortsOnSeparateObjects},
      {"concurrency.sort-shared-object",
       "Sort from --threads threads at once on one object: every array sorted, and each thread's "
       "report whole and of its own values",
       {{}, Services::kSortService},
       &ConcurrentSortsOnOneObject},
      {"concurrency.get-cpp-object",
       "GetCppObject from --threads threads at once: every object non-null and distinct, each "
       "counting from 0",
       {{}, Services::kDeclared},
       &ConcurrentFactory},
  };
  return checks;
}

}  // namespace quorbelix::validator
