// What only the 32-bit Windows build can show about the library's binary boundary: every export and
// every ISortService operation pops its own arguments (__stdcall), and each works when the host
// calls with the stack aligned to 4 bytes only, which is all 32-bit Windows promises; and the
// library's entry point answers TRUE to the loader's thread notifications.
//
// The calls go through CallMeasured (validator/stack_balance.h), a few lines of assembly that
// place the stack exactly and measure it around the call. MinGW (GNU assembler) only.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugin_fixture.h"
#include "validator/contract.h"
#include "validator/interface_positions.h"
#include "validator/stack_balance.h"

asm(R"(
    .intel_syntax noprefix
    .text
# The stack pointer as it was at the call instruction that reached it; leaves any arguments to the
# caller.
    .globl _StackPointerAtCall
_StackPointerAtCall:
    lea eax, [esp + 4]
    ret
# Each changes one callee-saved register and leaves it so; the last saves and restores them all.
    .globl _ChangesEbx
_ChangesEbx:
    mov ebx, 1
    ret
    .globl _ChangesEsi
_ChangesEsi:
    mov esi, 1
    ret
    .globl _ChangesEdi
_ChangesEdi:
    mov edi, 1
    ret
    .globl _ChangesEbp
_ChangesEbp:
    mov ebp, 1
    ret
    .globl _KeepsAll
_KeepsAll:
    push ebx
    push esi
    push edi
    push ebp
    xor ebx, ebx
    xor esi, esi
    xor edi, edi
    xor ebp, ebp
    pop ebp
    pop edi
    pop esi
    pop ebx
    ret
    .att_syntax
)");

extern "C" std::uint32_t StackPointerAtCall();
extern "C" void ChangesEbx();
extern "C" void ChangesEsi();
extern "C" void ChangesEdi();
extern "C" void ChangesEbp();
extern "C" void KeepsAll();

namespace quorbelix::testing {
namespace {

using Arguments = std::vector<std::uint32_t>;

template <typename Pointer>
std::uint32_t Word(Pointer* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// One call through the measuring thunk, and what it measured.
struct StackCall {
  std::int32_t imbalance;
  std::uint32_t result;
};

StackCall CallAtOffset(const void* function, const Arguments& arguments, std::uint32_t offset) {
  const std::optional<quorbelix::validator::MeasuredCall> measured =
      quorbelix::validator::CallMeasured(
          function, std::vector<std::uintptr_t>(arguments.begin(), arguments.end()), offset);
  if (!measured) return {0, 0xdeadbeef};
  return {static_cast<std::int32_t>(measured->stackShift),
          static_cast<std::uint32_t>(measured->result)};
}

// The measuring itself: a callee-cleanup function leaves the stack balanced, a caller-cleanup one
// leaves its arguments behind, and the arguments arrive in their order.
extern "C" std::uint32_t __stdcall CalleeCleanupOne(std::uint32_t value) {
  return value + 1;
}
extern "C" std::uint32_t __cdecl CallerCleanupOne(std::uint32_t value) {
  return value + 1;
}
extern "C" std::uint32_t __stdcall CalleeCleanupThree(std::uint32_t a, std::uint32_t b,
                                                      std::uint32_t c) {
  return a * 100 + b * 10 + c;
}
extern "C" std::uint32_t __cdecl CallerCleanupThree(std::uint32_t a, std::uint32_t b,
                                                    std::uint32_t c) {
  return a * 100 + b * 10 + c;
}

TEST(MeasuredCallTest, PlacesTheStackAsAsked) {
  for (const Arguments& arguments : {Arguments{}, Arguments{1}, Arguments{1, 2, 3}}) {
    for (std::uint32_t offset : {0u, 4u, 8u, 12u}) {
      SCOPED_TRACE(std::to_string(arguments.size()) + " argument(s), stack at " +
                   std::to_string(offset) + " mod 16");
      const StackCall call =
          CallAtOffset(reinterpret_cast<const void*>(&StackPointerAtCall), arguments, offset);
      EXPECT_EQ(call.result % 16, offset);
      EXPECT_EQ(call.imbalance, -4 * static_cast<std::int32_t>(arguments.size()));
    }
  }
}

TEST(MeasuredCallTest, TellsCalleeCleanupFromCallerCleanup) {
  struct Case {
    const char* name;
    const void* function;
    Arguments arguments;
    std::int32_t imbalance;
    std::uint32_t result;
  };
  const Case cases[] = {
      {"__stdcall, one argument", reinterpret_cast<const void*>(&CalleeCleanupOne), {41}, 0, 42},
      {"__cdecl, one argument", reinterpret_cast<const void*>(&CallerCleanupOne), {41}, -4, 42},
      {"__stdcall, three arguments",
       reinterpret_cast<const void*>(&CalleeCleanupThree),
       {1, 2, 3},
       0,
       123},
      {"__cdecl, three arguments",
       reinterpret_cast<const void*>(&CallerCleanupThree),
       {1, 2, 3},
       -12,
       123},
  };
  for (const Case& test : cases) {
    for (std::uint32_t offset : {0u, 4u, 8u, 12u}) {
      SCOPED_TRACE(std::string(test.name) + ", stack at " + std::to_string(offset) + " mod 16");
      const StackCall call = CallAtOffset(test.function, test.arguments, offset);
      EXPECT_EQ(call.imbalance, test.imbalance);
      EXPECT_EQ(call.result, test.result);
    }
  }
}

TEST(MeasuredCallTest, NamesEachCalleeSavedRegisterAFunctionChanged) {
  const std::pair<void (*)(), const char*> cases[] = {{&ChangesEbx, "EBX"},
                                                      {&ChangesEsi, "ESI"},
                                                      {&ChangesEdi, "EDI"},
                                                      {&ChangesEbp, "EBP"},
                                                      {&KeepsAll, ""}};
  for (const auto& [function, changed] : cases) {
    SCOPED_TRACE(changed);
    const std::optional<validator::MeasuredCall> call =
        validator::CallMeasured(reinterpret_cast<const void*>(function), {}, 0);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->clobbered, changed);
    EXPECT_EQ(call->stackShift, 0);
  }
}

// A whole host session, every export and every ISortService operation called through
// The measuring thunk with the stack at one offset modulo 16. 0 is the alignment GCC assumes for
// its own calls; 4, 8 and 12 are what a 32-bit host may give.
class WindowsAbiTest : public PluginTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  // Calls `function` and expects it to have popped exactly its arguments.
  std::uint32_t Call(const char* operation, const void* function, const Arguments& arguments) {
    const StackCall call = CallAtOffset(function, arguments, GetParam());
    EXPECT_EQ(call.imbalance, 0) << operation << " left the stack pointer " << call.imbalance
                                 << " bytes off";
    return call.result;
  }

  const void* Export(const char* name) const { return library_.Find(name); }

  static const void* Operation(std::uint32_t object, int slot) {
    const validator::TableEntry* table =
        *reinterpret_cast<const validator::TableEntry* const*>(static_cast<std::uintptr_t>(object));
    return reinterpret_cast<const void*>(table[slot]);
  }
};

std::u16string TextAt(std::uint32_t address) {
  std::u16string text;
  for (const QuorbelixChar* unit = reinterpret_cast<const QuorbelixChar*>(std::uintptr_t{address});
       unit != nullptr && *unit != 0; ++unit) {
    text += static_cast<char16_t>(*unit);
  }
  return text;
}

// A few hundred values of both signs, both ends of the range among them, some repeated.
std::vector<std::int32_t> ValuesToSort() {
  std::vector<std::int32_t> values = {INT32_MAX, INT32_MIN, 0, -1, 1, INT32_MAX, INT32_MIN};
  std::uint32_t state = 12345;
  while (values.size() < 300) {
    state = state * 1103515245u + 12345u;
    values.push_back(static_cast<std::int32_t>(state) / ((state & 0x100) != 0 ? 1 : 65536));
  }
  return values;
}

TEST_P(WindowsAbiTest, WholeSessionKeepsTheStackAndWorks) {
  namespace position = validator::sort_service_position;
  Call("GetPluginInfo", Export("GetPluginInfo"), {Word(host_.pluginInfo())});
  Call("InitializePlugin", Export("InitializePlugin"), {Word(host_.host())});
  const std::uint32_t object =
      Call("GetCppObject", Export("GetCppObject"), {Word(validator::kSortServiceId)});
  ASSERT_NE(object, 0u);
  EXPECT_EQ(Call("AddRef", Operation(object, position::kAddRef.slot), {object}), 1u);

  void* queried = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});
  EXPECT_EQ(static_cast<std::int32_t>(
                Call("QueryInterface", Operation(object, position::kQueryInterface.slot),
                     {object, Word(validator::kSortServiceInterfaceId), Word(&queried)})),
            validator::kOk);
  EXPECT_EQ(Word(queried), object);
  void* refused = reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef});
  EXPECT_EQ(static_cast<std::int32_t>(
                Call("QueryInterface", Operation(object, position::kQueryInterface.slot),
                     {object, Word(validator::kUnknownInterfaceId), Word(&refused)})),
            validator::kNoInterface);

  const std::uint32_t acknowledgement =
      Call("Acknowledge", Operation(object, position::kAcknowledge.slot), {object, 0});
  EXPECT_EQ(TextAt(acknowledgement), u"YES , I GET IT");

  std::vector<std::int32_t> values = ValuesToSort();
  std::vector<std::int32_t> expected = values;
  std::sort(expected.begin(), expected.end());
  Call("Sort", Operation(object, position::kSort.slot),
       {object, Word(values.data()), static_cast<std::uint32_t>(values.size())});
  EXPECT_EQ(values, expected);

  EXPECT_EQ(Call("Release", Operation(object, position::kRelease.slot), {object}), 0u);
  Call("ServiceStart", Export("ServiceStart"), {0xdeadbeef});
  Call("ServiceStop", Export("ServiceStop"), {0xdeadbeef});
  Call("UninitializePlugin", Export("UninitializePlugin"), {0});

  EXPECT_EQ(host_.Description().name, u"Quorbelix");
  ASSERT_EQ(host_.Description().services.size(), 1u);
  EXPECT_EQ(host_.Description().services[0].interfaceName, u"ISortService");
  // The report: header, value lines that hold every sorted value in order, rule.
  const std::vector<std::string> lines = Utf8Lines(host_.LogLines());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "C++ DLL调用Host提供的ILog服务，反馈排序结果：");
  EXPECT_EQ(lines.back(), std::string(85, '-'));
  std::vector<std::int32_t> reported;
  for (std::size_t index = 1; index + 1 < lines.size(); ++index) {
    std::istringstream words(lines[index]);
    for (std::int64_t value = 0; words >> value;)
      reported.push_back(static_cast<std::int32_t>(value));
  }
  EXPECT_EQ(reported, expected);
}

// The loader calls the library's entry point (the runtime's start-up, around the load notification
// handler) on every thread's start and end; each answer must be TRUE. Process attach is proven by
// the library having loaded at all; calling it again would start the runtime twice.
TEST_P(WindowsAbiTest, EntryPointAnswersTrueForThreadNotifications) {
  const auto* module = reinterpret_cast<const unsigned char*>(GetModuleHandleW(L"Quorbelix.dll"));
  ASSERT_NE(module, nullptr);
  const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* ntHeaders = reinterpret_cast<const IMAGE_NT_HEADERS32*>(module + dosHeader->e_lfanew);
  ASSERT_EQ(ntHeaders->Signature, IMAGE_NT_SIGNATURE);
  const void* entryPoint = module + ntHeaders->OptionalHeader.AddressOfEntryPoint;
  for (const auto& [name, reason] : {std::pair{"DLL_THREAD_ATTACH", DLL_THREAD_ATTACH},
                                     {"DLL_THREAD_DETACH", DLL_THREAD_DETACH}}) {
    EXPECT_EQ(Call(name, entryPoint, {Word(module), static_cast<std::uint32_t>(reason), 0}), 1u)
        << name;
  }
}

INSTANTIATE_TEST_SUITE_P(StackOffsets, WindowsAbiTest, ::testing::Values(0u, 4u, 8u, 12u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return "StackAt" + std::to_string(info.param) + "Mod16";
                         });

}  // namespace
}  // namespace quorbelix::testing
