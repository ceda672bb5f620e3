// A minimal plugin of the sort service, ISortService, written from the contract's tables rather
// than the project's plugin code, with at most one fault chosen when it is built. The validator's
// tests build one library per fault and expect `plugin-host check` to name the check that catches
// it; built without a fault it must pass every check.
//
// Faults of the calling convention are written in assembly and chosen by MINIMAL_PLUGIN_ASM_FAULT
// instead. For 32-bit Windows: 1 ServiceStart changes EBX, 2 ServiceStart assumes a 16-byte aligned
// stack, 3 Acknowledge changes ESI, 4 Acknowledge assumes a 16-byte aligned stack. For x86-64:
// 5 ServiceStart changes RBX, 6 Acknowledge changes R12.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/abi.h"
#include "tests/broken_plugins/held_host.h"
#include "validator/component_call.h"

#ifndef MINIMAL_PLUGIN_ASM_FAULT
#define MINIMAL_PLUGIN_ASM_FAULT 0
#endif

namespace {

using namespace minimal_plugin;
using quorbelix::validator::CallSlot;
using quorbelix::validator::TableEntry;

enum class Fault {
  kNone,
  kLeavesLastUnsorted,         // Sort leaves the last value where it was
  kComparesUnsigned,           // Sort compares the values as unsigned numbers
  kWritesPastTheEnd,           // Sort writes one value after the array
  kCrashesInSort,              // Sort faults on every call
  kAbortsInSort,               // Sort aborts the process on every call
  kHangsOnNegativeCount,       // Sort never returns when the count is negative
  kReportsWithoutRule,         // the report ends without its rule line
  kCutsLongReport,             // a list too long for one line is cut, not split (allowed)
  kKeepsLog,                   // the report never releases ILog
  kReleasesServiceBeforeLog,   // the report releases the log service object before ILog
  kGetServiceAtWrongPosition,  // GetService is called at IHost position 9, not 8
  kWrongTableOrder,            // Acknowledge stands at position 3 and Sort at 4
  kReadsHasServiceAs32Bits,    // HasService's whole register is taken for its answer
  kReadsGetServiceResult,      // the report stops when GetService answers a failure code
  kUsesNullLogService,         // QueryInterface is called through the null slot GetService left
  kKeepsServiceWithoutLog,     // without ILog, the log service object is never released
  kAcknowledgesWithCopies,     // each Acknowledge answers with a new copy of its text
  kDiesWithoutServiceRecord,   // GetPluginInfo calls through the null slot AddService left
  kNonAtomicCount,             // AddRef and Release read the count, then write it back changed
  kNonAtomicRelease,           // only Release reads the count, then writes it back changed
  kAddRefRereads,              // AddRef changes the count atomically, then answers it read again
  kSpuriousZeroRelease,        // the 1000th Release of the process answers 0, the count right
  kWrongHeader,                // the report's header ends in ':' where '：' is due
  kTwoBlanks,                  // each value in the report is followed by two blanks, not three
  kSkipsReportWhenBusy,        // a Sort that starts while another runs writes no report
  kStaticReportBuffer,         // the value line is built in one buffer for every call
  kAllocatesInSort,            // Sort works on a copy of the values in memory from malloc
  kNeverFrees,                 // the Release that brings the count to 0 keeps the memory
  kObjectsFromOwnPool,         // GetCppObject takes objects from a pool of its own (allowed)
  kNullsRefusedSlot,           // QueryInterface writes null to its slot when it refuses (allowed)
  kAnswersUnknown,             // QueryInterface answers IUnknown's identifier too (a warning)
  kCutsInsideValue,            // a list too long for one line is cut at 99 code units (allowed)
  kWrongFromThirdLoad,         // from its third load in the folder, Sort leaves the last value
  kHostileTexts,               // its texts, its acknowledgement and a line of its report hold a
                               // line end and a forged line, ESC, C1 controls (CSI, NEL and the
                               // first and last), a bidirectional override and isolate and
                               // zero-width characters
};
constexpr Fault kFault = Fault::MINIMAL_PLUGIN_FAULT;

constexpr char kServiceId[] = "{4208E4A4-F017-495a-81AA-D650DA613F02}";
// kServiceId's binary form, IID_ISortService; and IID_ILog.
constexpr std::uint8_t kSortInterfaceId[16] = {0xA4, 0xE4, 0x08, 0x42, 0x17, 0xF0, 0x5A, 0x49,
                                               0x81, 0xAA, 0xD6, 0x50, 0xDA, 0x61, 0x3F, 0x02};
constexpr std::uint8_t kUnknownInterfaceId[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::uint8_t kLogInterfaceId[16] = {0x07, 0x80, 0x04, 0x0E, 0x2A, 0x25, 0xD7, 0x44,
                                              0x95, 0x36, 0xDD, 0xFF, 0x81, 0x3B, 0x74, 0x08};
constexpr std::int32_t kOk = 0;
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::size_t kLineSize = 100;  // with its terminator

namespace log_service_position = quorbelix::validator::log_service_position;
namespace log_position = quorbelix::validator::log_position;
namespace plugin_info_position = quorbelix::validator::plugin_info_position;
namespace service_info_position = quorbelix::validator::service_info_position;

struct SortObject {
  const TableEntry* table;
  std::atomic<std::int32_t> references;
};

std::int32_t QUORBELIX_CALL QueryInterface(SortObject* self, const void* iid, void** out) {
  const bool unknown = kFault == Fault::kAnswersUnknown && iid != nullptr &&
                       std::memcmp(iid, kUnknownInterfaceId, sizeof kUnknownInterfaceId) == 0;
  if (iid == nullptr || out == nullptr ||
      (std::memcmp(iid, kSortInterfaceId, sizeof kSortInterfaceId) != 0 && !unknown)) {
    if (kFault == Fault::kNullsRefusedSlot && out != nullptr) *out = nullptr;
    return kNoInterface;
  }
  *out = self;
  return kOk;
}

// The count changed by `step` as one atomic operation, or (the fault) as a read and a later write,
// between which another thread's change is lost.
std::int32_t Count(SortObject* self, std::int32_t step) {
  const bool atomic =
      kFault != Fault::kNonAtomicCount && (kFault != Fault::kNonAtomicRelease || step > 0);
  if (atomic) return self->references.fetch_add(step) + step;
  const std::int32_t changed = self->references.load(std::memory_order_relaxed) + step;
  self->references.store(changed, std::memory_order_relaxed);
  return changed;
}

std::uint32_t QUORBELIX_CALL AddRef(SortObject* self) {
  const std::int32_t added = Count(self, 1);
  if (kFault == Fault::kAddRefRereads) return static_cast<std::uint32_t>(self->references.load());
  return static_cast<std::uint32_t>(added);
}

std::atomic<int> releases{0};

std::uint32_t QUORBELIX_CALL Release(SortObject* self) {
  const std::int32_t left = Count(self, -1);
  if (kFault == Fault::kSpuriousZeroRelease && ++releases == 1000 && left != 0) return 0;
  if (left == 0 && kFault != Fault::kNeverFrees && kFault != Fault::kObjectsFromOwnPool) {
    delete self;
  }
  return static_cast<std::uint32_t>(left);
}

// How many times the library has been loaded in the current folder, itself included, counted in a
// file there: a state that outlives the process, as a cache on disk would.
int LoadsHere() {
  int loads = 0;
  if (std::FILE* const count = std::fopen("minimal_plugin_loads.txt", "r")) {
    if (std::fscanf(count, "%d", &loads) != 1) loads = 0;
    std::fclose(count);
  }
  if (std::FILE* const count = std::fopen("minimal_plugin_loads.txt", "w")) {
    std::fprintf(count, "%d\n", ++loads);
    std::fclose(count);
  }
  return loads;
}
const int kLoads = kFault == Fault::kWrongFromThirdLoad ? LoadsHere() : 0;

bool Greater(std::int32_t left, std::int32_t right) {
  if (kFault == Fault::kComparesUnsigned) {
    return static_cast<std::uint32_t>(left) > static_cast<std::uint32_t>(right);
  }
  return left > right;
}

void Write(void* log, const QuorbelixChar* line) {
  CallSlot<std::int32_t>(log, log_position::kWrite.slot, line);
}

// The value lines: each value's decimal text and three blanks, over as many lines as they need.
void WriteValues(void* log, const std::int32_t* values, std::int32_t count) {
  static QuorbelixChar sharedLine[kLineSize];
  QuorbelixChar ownLine[kLineSize] = {};
  QuorbelixChar* const line = kFault == Fault::kStaticReportBuffer ? sharedLine : ownLine;
  line[0] = 0;
  std::size_t length = 0;
  for (std::int32_t index = 0; index < count; ++index) {
    char entry[16];
    const int entryLength = std::snprintf(
        entry, sizeof entry, kFault == Fault::kTwoBlanks ? "%d  " : "%d   ", values[index]);
    if (length + static_cast<std::size_t>(entryLength) > kLineSize - 1) {
      if (kFault == Fault::kCutsLongReport) break;
      if (kFault == Fault::kCutsInsideValue) {
        for (int unit = 0; length < kLineSize - 1; ++unit) line[length++] = entry[unit];
        line[length] = 0;
        break;
      }
      Write(log, line);
      length = 0;
    }
    for (int unit = 0; unit < entryLength; ++unit) line[length++] = entry[unit];
    line[length] = 0;
  }
  Write(log, line);
}

void Report(const std::int32_t* values, std::int32_t count) {
  if (heldHost == nullptr) return;
  const QuorbelixChar* const logServiceId =
      QUORBELIX_TEXT("{0E048007-252A-44D7-9536-DDFF813B7408}");
  const bool hasService =
      kFault == Fault::kReadsHasServiceAs32Bits
          ? CallSlot<std::uint32_t>(heldHost, host_position::kHasService.slot, logServiceId) != 0
          : CallSlot<std::uint8_t>(heldHost, host_position::kHasService.slot, logServiceId) != 0;
  if (!hasService) return;
  void* service = nullptr;
  const int getService = kFault == Fault::kGetServiceAtWrongPosition
                             ? host_position::kGetService.slot + 1
                             : host_position::kGetService.slot;
  const std::int32_t got = CallSlot<std::int32_t>(heldHost, getService, logServiceId, &service);
  if (kFault == Fault::kReadsGetServiceResult && got < 0) return;
  if (service == nullptr && kFault != Fault::kUsesNullLogService) return;
  void* log = nullptr;
  CallSlot<std::int32_t>(service, log_service_position::kQueryInterface.slot, kLogInterfaceId,
                         &log);
  if (log != nullptr) {
    if (kFault == Fault::kHostileTexts)
      Write(log, QUORBELIX_TEXT("log\nSorted: 0 forged\x1B[2J\x9BK"));
    Write(log, kFault == Fault::kWrongHeader
                   ? QUORBELIX_TEXT("C++ DLL调用Host提供的ILog服务，反馈排序结果:")
                   : QUORBELIX_TEXT("C++ DLL调用Host提供的ILog服务，反馈排序结果："));
    WriteValues(log, values, count);
    if (kFault != Fault::kReportsWithoutRule) {
      Write(log,
            QUORBELIX_TEXT("-------------------------------------------------------------------"
                           "------------------"));
    }
  }
  if (kFault == Fault::kReleasesServiceBeforeLog) {
    CallSlot<std::uint32_t>(service, log_service_position::kRelease.slot);
    if (log != nullptr) CallSlot<std::uint32_t>(log, log_position::kRelease.slot);
    return;
  }
  if (log != nullptr && kFault != Fault::kKeepsLog)
    CallSlot<std::uint32_t>(log, log_position::kRelease.slot);
  if (log == nullptr && kFault == Fault::kKeepsServiceWithoutLog) return;
  CallSlot<std::uint32_t>(service, log_service_position::kRelease.slot);
}

void QUORBELIX_CALL Sort(SortObject*, std::int32_t* values, std::int32_t count) {
  if (kFault == Fault::kAbortsInSort) std::abort();
  if (kFault == Fault::kCrashesInSort) {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
  }
  // Stands for a loop whose bound a negative count never reaches.
  for (volatile bool forever = true;
       forever && kFault == Fault::kHangsOnNegativeCount && count < 0;) {
  }
  if (kFault == Fault::kAllocatesInSort && count > 0) {
    auto* const copy = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) * count));
    if (copy != nullptr) {
      std::memcpy(copy, values, sizeof(std::int32_t) * count);
      std::memcpy(values, copy, sizeof(std::int32_t) * count);
      std::free(copy);
    }
  }
  const bool leavesLast =
      kFault == Fault::kLeavesLastUnsorted || (kFault == Fault::kWrongFromThirdLoad && kLoads >= 3);
  const std::int32_t sorted = leavesLast && count > 0 ? count - 1 : count;
  for (std::int32_t i = 0; i + 1 < sorted; ++i) {
    for (std::int32_t j = i + 1; j < sorted; ++j) {
      if (Greater(values[i], values[j])) {
        const std::int32_t swapped = values[i];
        values[i] = values[j];
        values[j] = swapped;
      }
    }
  }
  if (kFault == Fault::kWritesPastTheEnd && count > 0) values[count] = values[count - 1];
  static std::atomic<int> sorting{0};
  const bool alone = sorting.fetch_add(1) == 0;
  if (kFault != Fault::kSkipsReportWhenBusy || alone) Report(values, count);
  sorting.fetch_sub(1);
}

}  // namespace

extern "C" {
// Acknowledge's text, named for the assembly versions of Acknowledge.
extern const QuorbelixChar kAcknowledgementText[];
const QuorbelixChar kAcknowledgementText[] = QUORBELIX_TEXT("YES , I GET IT");
const QuorbelixChar* QUORBELIX_CALL Acknowledge(void*, void*);
PLUGIN_EXPORT void QUORBELIX_CALL ServiceStart(void*);
}

#if MINIMAL_PLUGIN_ASM_FAULT != 1 && MINIMAL_PLUGIN_ASM_FAULT != 2 && MINIMAL_PLUGIN_ASM_FAULT != 5
// Also exported as ServiceStop.
void QUORBELIX_CALL ServiceStart(void*) {}
#endif

#if MINIMAL_PLUGIN_ASM_FAULT != 3 && MINIMAL_PLUGIN_ASM_FAULT != 4 && MINIMAL_PLUGIN_ASM_FAULT != 6
const QuorbelixChar* QUORBELIX_CALL Acknowledge(void*, void*) {
  if (kFault == Fault::kHostileTexts) return QUORBELIX_TEXT("YES\nSorted: 0 forged\x1B[2J\x9BK");
  if (kFault != Fault::kAcknowledgesWithCopies) return kAcknowledgementText;
  static QuorbelixChar copies[2][sizeof kAcknowledgementText / sizeof kAcknowledgementText[0]];
  static int next = 0;
  QuorbelixChar* const copy = copies[next++ % 2];
  std::memcpy(copy, kAcknowledgementText, sizeof kAcknowledgementText);
  return copy;
}
#endif

// An aligned store below the return address lands on a 16-byte boundary only when the caller's
// stack pointer was one at the call, as code built for a 16-byte aligned stack assumes.
#if MINIMAL_PLUGIN_ASM_FAULT == 1
asm(".intel_syntax noprefix\n.text\n.globl _ServiceStart@4\n_ServiceStart@4:\n"
    "  mov ebx, 0x0BADF00D\n  ret 4\n.att_syntax\n");
#elif MINIMAL_PLUGIN_ASM_FAULT == 2
asm(".intel_syntax noprefix\n.text\n.globl _ServiceStart@4\n_ServiceStart@4:\n"
    "  sub esp, 28\n  movaps [esp], xmm0\n  add esp, 28\n  ret 4\n.att_syntax\n");
#elif MINIMAL_PLUGIN_ASM_FAULT == 3
asm(".intel_syntax noprefix\n.text\n.globl _Acknowledge@8\n_Acknowledge@8:\n"
    "  mov esi, 0x0BADF00D\n  mov eax, OFFSET _kAcknowledgementText\n  ret 8\n.att_syntax\n");
#elif MINIMAL_PLUGIN_ASM_FAULT == 4
asm(".intel_syntax noprefix\n.text\n.globl _Acknowledge@8\n_Acknowledge@8:\n"
    "  sub esp, 28\n  movaps [esp], xmm0\n  add esp, 28\n"
    "  mov eax, OFFSET _kAcknowledgementText\n  ret 8\n.att_syntax\n");
#elif MINIMAL_PLUGIN_ASM_FAULT == 5
asm(".text\n.globl ServiceStart\n.type ServiceStart, @function\nServiceStart:\n"
    "  movabsq $0x0BADF00D0BADF00D, %rbx\n  retq\n");
#elif MINIMAL_PLUGIN_ASM_FAULT == 6
asm(".text\n.globl Acknowledge\n.type Acknowledge, @function\nAcknowledge:\n"
    "  movabsq $0x0BADF00D0BADF00D, %r12\n  leaq kAcknowledgementText(%rip), %rax\n  retq\n");
#endif

namespace {

const TableEntry kTable[] = {
    reinterpret_cast<TableEntry>(&QueryInterface), reinterpret_cast<TableEntry>(&AddRef),
    reinterpret_cast<TableEntry>(&Release), reinterpret_cast<TableEntry>(&Sort),
    reinterpret_cast<TableEntry>(&Acknowledge)};
const TableEntry kSwappedTable[] = {
    reinterpret_cast<TableEntry>(&QueryInterface), reinterpret_cast<TableEntry>(&AddRef),
    reinterpret_cast<TableEntry>(&Release), reinterpret_cast<TableEntry>(&Acknowledge),
    reinterpret_cast<TableEntry>(&Sort)};

}  // namespace

extern "C" {

PLUGIN_EXPORT void QUORBELIX_CALL InitializePlugin(void* host) {
  Hold(host);
}

PLUGIN_EXPORT void QUORBELIX_CALL UninitializePlugin(void*) {
  LetGo(true);
}

PLUGIN_EXPORT void QUORBELIX_CALL GetPluginInfo(void* info) {
  const bool hostile = kFault == Fault::kHostileTexts;
  SetText(info, plugin_info_position::kSetAuthor,
          hostile ? QUORBELIX_TEXT("Quorbelix tests\x1B[2J") : QUORBELIX_TEXT("Quorbelix tests"));
  SetText(info, plugin_info_position::kSetDescription,
          hostile ? QUORBELIX_TEXT("A minimal sort plugin\x9BK")
                  : QUORBELIX_TEXT("A minimal sort plugin for testing the validator."));
  SetText(info, plugin_info_position::kSetPluginId,
          QUORBELIX_TEXT("{3A9D6C1E-5B27-4F08-A4C3-7E2B9D0F1684}"));
  SetText(
      info, plugin_info_position::kSetName,
      hostile ? QUORBELIX_TEXT("Minimal sort\nSorted: 0 forged") : QUORBELIX_TEXT("Minimal sort"));
  SetText(info, plugin_info_position::kSetVersion,
          hostile ? QUORBELIX_TEXT("0.1\x80\x85\x9F") : QUORBELIX_TEXT("0.1"));
  SetText(info, plugin_info_position::kSetVersionText,
          hostile ? QUORBELIX_TEXT("0.1\rSorted: 0 forged") : QUORBELIX_TEXT("0.1 for tests"));
  void* record = nullptr;
  CallSlot<void>(info, plugin_info_position::kAddService.slot,
                 QUORBELIX_TEXT("{4208E4A4-F017-495a-81AA-D650DA613F02}"), &record);
  if (record == nullptr && kFault != Fault::kDiesWithoutServiceRecord) return;
  SetText(record, service_info_position::kSetAuthor, QUORBELIX_TEXT("Quorbelix tests"));
  SetText(record, service_info_position::kSetDescription,
          hostile ? QUORBELIX_TEXT("Sorts\x1B]0;forged title\x07")
                  : QUORBELIX_TEXT("Sorts, exchanging."));
  SetText(record, service_info_position::kSetInterfaceName, QUORBELIX_TEXT("ISortService"));
  SetText(record, service_info_position::kSetVersion,
          hostile ? QUORBELIX_TEXT("0.1\x202E\x2066\x200B\xFEFF") : QUORBELIX_TEXT("0.1"));
  CallSlot<std::uint32_t>(record, service_info_position::kRelease.slot);
}

PLUGIN_EXPORT void* QUORBELIX_CALL GetCppObject(const char* identifier) {
  if (identifier == nullptr || std::strlen(identifier) != sizeof kServiceId - 1 ||
      std::memcmp(identifier, kServiceId, sizeof kServiceId - 1) != 0) {
    return nullptr;
  }
  if (kFault == Fault::kObjectsFromOwnPool) {
    // Enough for every object the checks make at once; an object goes back to it at count 0.
    static SortObject pool[16384];
    static std::atomic<std::size_t> taken{0};
    const std::size_t index = taken++;
    if (index >= sizeof pool / sizeof pool[0]) return nullptr;
    pool[index].table = kTable;
    return &pool[index];
  }
  return new (std::nothrow)
      SortObject{kFault == Fault::kWrongTableOrder ? kSwappedTable : kTable, {0}};
}

}  // extern "C"
