// The measuring thunk for x86-64 with the System V convention (GNU assembler): the caller cleans
// up and the stack is always 16-byte aligned, so only the callee-saved registers are measured.
// C++ can neither set nor read them around a call.
#include <cstdint>

#include "validator/stack_balance.h"

namespace {

// Filled by the thunk; laid out as it writes them.
struct ThunkRecord {
  std::uint64_t frame;  // the thunk's own RBP, which it cannot keep in a register over the call
  std::uint64_t stackBefore;
  std::uint64_t result;
  std::uint64_t stackShift;
  std::uint64_t rbx, rbp, r12, r13, r14, r15;  // as the function left them
};

// What the thunk puts in each callee-saved register before the call.
constexpr std::uint64_t kRbx = 0x5EB0B0B05EB0B0B0, kRbp = 0x5EB9EB9E5EB9EB9E,
                        kR12 = 0x5E12E12E5E12E12E, kR13 = 0x5E13E13E5E13E13E,
                        kR14 = 0x5E14E14E5E14E14E, kR15 = 0x5E15E15E5E15E15E;
constexpr std::size_t kArgumentRegisters = 6;

}  // namespace

// One call at a time: the thunk keeps what it needs after the call here, not in a register.
extern "C" __attribute__((visibility("hidden"))) ThunkRecord quorbelixThunkRecord;
ThunkRecord quorbelixThunkRecord;

asm(R"(
    .text
    .p2align 4
    .globl QuorbelixCallMeasured
    .hidden QuorbelixCallMeasured
    .type QuorbelixCallMeasured, @function
# (function, six arguments): fills quorbelixThunkRecord.
QuorbelixCallMeasured:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    # Keeps the stack 16-byte aligned at the call.
    subq $8, %rsp
    movq %rbp, quorbelixThunkRecord(%rip)
    movq %rsp, quorbelixThunkRecord+8(%rip)
    movq %rdi, %rax
    movq %rsi, %r10
    movq (%r10), %rdi
    movq 8(%r10), %rsi
    movq 16(%r10), %rdx
    movq 24(%r10), %rcx
    movq 32(%r10), %r8
    movq 40(%r10), %r9
    # kRbx, kRbp, kR12 to kR15.
    movabsq $0x5EB0B0B05EB0B0B0, %rbx
    movabsq $0x5EB9EB9E5EB9EB9E, %rbp
    movabsq $0x5E12E12E5E12E12E, %r12
    movabsq $0x5E13E13E5E13E13E, %r13
    movabsq $0x5E14E14E5E14E14E, %r14
    movabsq $0x5E15E15E5E15E15E, %r15
    callq *%rax
    movq %rax, quorbelixThunkRecord+16(%rip)
    movq %rsp, %rax
    subq quorbelixThunkRecord+8(%rip), %rax
    movq %rax, quorbelixThunkRecord+24(%rip)
    movq %rbx, quorbelixThunkRecord+32(%rip)
    movq %rbp, quorbelixThunkRecord+40(%rip)
    movq %r12, quorbelixThunkRecord+48(%rip)
    movq %r13, quorbelixThunkRecord+56(%rip)
    movq %r14, quorbelixThunkRecord+64(%rip)
    movq %r15, quorbelixThunkRecord+72(%rip)
    movq quorbelixThunkRecord(%rip), %rbp
    leaq -40(%rbp), %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    retq
    .size QuorbelixCallMeasured, .-QuorbelixCallMeasured
)");

extern "C" __attribute__((visibility("hidden"))) void QuorbelixCallMeasured(
    const void* function, const std::uint64_t* arguments);

namespace quorbelix::validator {

bool StackCleanupIsMeasured() {
  return false;
}

bool CalleeSavedRegistersAreMeasured() {
  return true;
}

const char* CalleeSavedRegisterNames() {
  return "RBX, RBP and R12 to R15";
}

std::optional<MeasuredCall> CallMeasured(const void* function,
                                         const std::vector<std::uintptr_t>& arguments,
                                         std::uint32_t) {
  std::uint64_t words[kArgumentRegisters] = {};
  for (std::size_t index = 0; index < arguments.size() && index < kArgumentRegisters; ++index) {
    words[index] = arguments[index];
  }
  QuorbelixCallMeasured(function, words);
  const ThunkRecord& seen = quorbelixThunkRecord;
  MeasuredCall call{
      static_cast<std::ptrdiff_t>(seen.stackShift), static_cast<std::uintptr_t>(seen.result), {}};
  const std::pair<const char*, bool> kept[] = {
      {"RBX", seen.rbx == kRbx}, {"RBP", seen.rbp == kRbp}, {"R12", seen.r12 == kR12},
      {"R13", seen.r13 == kR13}, {"R14", seen.r14 == kR14}, {"R15", seen.r15 == kR15}};
  for (const auto& [name, same] : kept) {
    if (same) continue;
    call.clobbered += (call.clobbered.empty() ? "" : ", ") + std::string(name);
  }
  return call;
}

}  // namespace quorbelix::validator
