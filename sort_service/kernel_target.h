// What the exchange sort's kernel files need to build one instruction set's code beside the
// others: whether this is an x86 build that can hold the vector kernels, and the markers that give
// a function an instruction set of its own.
//
// Each kernel's functions carry their instruction set on themselves, never on a whole file: the
// rest of the library, and any inline function a kernel file shares with it, stays within the
// processor the build assumes, so only a kernel the processor was found to run executes its
// instructions.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QUORBELIX_X86_KERNELS 1
// The instruction set of one function: "sse2", "sse4.1", "avx2", "avx512f".
#define QUORBELIX_TARGET(instructionSet) __attribute__((target(instructionSet)))
#define QUORBELIX_ALWAYS_INLINE inline __attribute__((always_inline))
#define QUORBELIX_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
// MSVC compiles any intrinsic anywhere; the choice at run time alone keeps each kernel on its
// processors.
#define QUORBELIX_X86_KERNELS 1
#define QUORBELIX_TARGET(instructionSet)
#define QUORBELIX_ALWAYS_INLINE __forceinline
#define QUORBELIX_NOINLINE __declspec(noinline)
#else
#define QUORBELIX_X86_KERNELS 0
#define QUORBELIX_TARGET(instructionSet)
#if defined(__GNUC__)
#define QUORBELIX_ALWAYS_INLINE inline __attribute__((always_inline))
#define QUORBELIX_NOINLINE __attribute__((noinline))
#else
#define QUORBELIX_ALWAYS_INLINE inline
#define QUORBELIX_NOINLINE
#endif
#endif

// A value the optimiser takes for unknown where it was computed: the drain's trip count in
// systolic_chain.h. MSVC has no such barrier and needs none known.
#if defined(__GNUC__)
#define QUORBELIX_UNKNOWN_TO_THE_OPTIMISER(value) \
  [](auto hidden) {                               \
    __asm__("" : "+r"(hidden));                   \
    return hidden;                                \
  }(value)
#else
#define QUORBELIX_UNKNOWN_TO_THE_OPTIMISER(value) (value)
#endif

// How many vector registers the build's code may use: x86-64 has 16 (32 with AVX-512), 32-bit x86
// 8 of either kind.
#if defined(__x86_64__) || defined(_M_X64)
#define QUORBELIX_VECTOR_REGISTERS 16
#define QUORBELIX_AVX512_REGISTERS 32
#else
#define QUORBELIX_VECTOR_REGISTERS 8
#define QUORBELIX_AVX512_REGISTERS 8
#endif
