// The timing harness of bench/step_orders.py: each loop it generates runs here, standalone, and is
// timed in cycles a step. The clock is measured around every sample, by a chain of dependent
// scalar additions (one a cycle) and one of dependent vector additions (two cycles each), and a
// sample is kept only when the four measures agree within 2%: on a shared machine the clock moves,
// and another program on the same core holds up the scalar chain. The median of the kept samples,
// with its quartiles, is printed for each loop whose name contains the filter (every loop without
// one).
//   step_loop [FILTER]   (STEP_LOOP_SAMPLES=N in the environment: N samples a loop, 101 unless set)
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <x86intrin.h>

// One generated loop: it runs `iterations` turns over `buffer`, `steps` steps in all a turn.
typedef void (*Loop)(long iterations, int32_t* buffer);
struct GeneratedLoop {
  const char* name;
  Loop loop;
  long iterations;
  int steps;
  int unused;
};
extern struct GeneratedLoop generated_loops[];
extern int generated_loop_count;
void scalar_clock(long iterations, int32_t* buffer);  // 64 dependent additions a turn
void vector_clock(long iterations, int32_t* buffer);  // 32 dependent vpaddd a turn, 2 cycles each

enum { kClockTurns = 2048, kBufferValues = 1 << 16 };

static double Ticks(Loop loop, long iterations, int32_t* buffer) {
  const uint64_t start = __rdtsc();
  loop(iterations, buffer);
  return (double)(__rdtsc() - start);
}

static int Ascending(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  static int32_t buffer[kBufferValues] __attribute__((aligned(64)));
  for (int i = 0; i < kBufferValues; ++i) buffer[i] = rand();
  const char* filter = argc > 1 ? argv[1] : "";
  const char* samplesText = getenv("STEP_LOOP_SAMPLES");
  const int samples = samplesText != NULL && atoi(samplesText) > 0 ? atoi(samplesText) : 101;
  double* perStep = malloc(sizeof(double) * (size_t)samples);
  if (perStep == NULL) return 1;
  for (int each = 0; each < generated_loop_count; ++each) {
    const struct GeneratedLoop* generated = &generated_loops[each];
    if (strstr(generated->name, filter) == NULL) continue;
    int kept = 0, tries = 0;
    while (kept < samples && tries < 4 * samples) {
      ++tries;
      double clocks[4];
      clocks[0] = Ticks(scalar_clock, kClockTurns, buffer) / (kClockTurns * 64.0);
      clocks[1] = Ticks(vector_clock, kClockTurns, buffer) / (kClockTurns * 64.0);
      const double ticks =
          Ticks(generated->loop, generated->iterations, buffer) / (double)generated->iterations;
      clocks[2] = Ticks(scalar_clock, kClockTurns, buffer) / (kClockTurns * 64.0);
      clocks[3] = Ticks(vector_clock, kClockTurns, buffer) / (kClockTurns * 64.0);
      double low = clocks[0], high = clocks[0], sum = 0;
      for (int i = 0; i < 4; ++i) {
        if (clocks[i] < low) low = clocks[i];
        if (clocks[i] > high) high = clocks[i];
        sum += clocks[i];
      }
      if (high > low * 1.02) continue;
      perStep[kept++] = ticks / (sum / 4) / generated->steps;
    }
    if (kept == 0) {
      printf("%-72s no sample kept\n", generated->name);
      continue;
    }
    qsort(perStep, (size_t)kept, sizeof *perStep, Ascending);
    printf("%-72s %6.2f  [%.2f %.2f]  %d of %d samples\n", generated->name, perStep[kept / 2],
           perStep[kept / 4], perStep[3 * kept / 4], kept, tries);
    fflush(stdout);
  }
  free(perStep);
  return 0;
}
