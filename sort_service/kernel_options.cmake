# The compile options of each kernel source, by its file name, for the compiler `compiler_id`: what
# sort_service/ builds its kernels with, and bench/ this commit's kernels with when another tree
# measures itself against it (scripts/bench --against). Sets `kernel_options_<file name>` in the
# caller's scope.
#
# GCC's partial redundancy elimination keeps values from one loop of a sweep alive through the
# next, which pushes the chain's registers onto the stack in the hot loops
# (tests/hot_loop_registers.sh); without it every chain stays in registers. And GCC's second
# scheduling pass, after register allocation, reorders each step's instructions: measured side by
# side (docs/performance.md, the fifth pass), the 32-bit build's AVX2 kernel (its chain with the
# crossing ahead) and the 64-bit build's SSE4.1 kernel run faster in the order systolic_chain.h
# writes them; the others, and the 32-bit SSE4.1 kernel, as GCC schedules them.
macro(quorbelix_kernel_options compiler_id)
  foreach(kernel_source kernel_portable.cpp kernel_sse2.cpp kernel_sse41.cpp kernel_avx2.cpp
                        kernel_avx512.cpp)
    set(kernel_options_${kernel_source} "")
    if(${compiler_id} STREQUAL "GNU")
      set(kernel_options_${kernel_source} -fno-tree-pre)
      if((kernel_source STREQUAL "kernel_avx2.cpp" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
         OR (kernel_source STREQUAL "kernel_sse41.cpp" AND CMAKE_SIZEOF_VOID_P EQUAL 8))
        list(APPEND kernel_options_${kernel_source} -fno-schedule-insns2)
      endif()
    endif()
  endforeach()
endmacro()
