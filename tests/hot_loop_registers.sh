#!/usr/bin/env bash
# The sort kernels' hot loops keep the chain in registers: in the built library (the native one or
# Quorbelix.dll), no loop of a Sweep function that makes decisions (a minimum or maximum, or the
# compare that stands for one) loads from or stores to the stack. A loop is the run of
# instructions from a backward jump's target to the jump; a stack access is one through the stack
# pointer, or through the frame pointer where the function set one up. Every chain length a kernel
# uses is a Sweep function of its own, so every one that runs is read.
#   tests/hot_loop_registers.sh OBJDUMP LIBRARY [LANES...]
# Prints every hot loop found with its size, and each stack access in one; fails on any, when a
# Sweep function has no walk (a hot loop that writes the values leaving the chain to memory), or
# when no Sweep function of one of the LANES (lane traits such as Avx512Lanes) is found.
set -euo pipefail
objdump=$1
library=$2
shift 2

"$objdump" -d -C --no-show-raw-insn "$library" | awk -v lanes="$*" '
  # Addresses as hex text of one width, which compares as the numbers do (mawk has no strtonum).
  function hex(text) { while (length(text) < 16) text = "0" text; return text }
  function finish(    i, j, k, target, decides, stack, loops, starts, ends, outer) {
    if (name == "") return
    sweeps++
    # Each loop once: from a target to the last backward jump to it.
    loops = 0
    for (i = 1; i <= count; i++) {
      if (text[i] !~ /^j[a-z]+[ \t]+[0-9a-f]+ </) continue
      split(text[i], parts, /[ \t]+/)
      target = hex(parts[2])
      if (target > address[i] || target < address[1]) continue
      for (k = 1; k <= loops && starts[k] != target; k++) {}
      if (k > loops) loops = k
      starts[k] = target; ends[k] = address[i]
    }
    found = 0; walks = 0
    for (k = 1; k <= loops; k++) {
      # Only innermost loops whose body is one straight run, the blocks of steps: a loop with a
      # branch inside, or one laid out around other code, is not a hot loop.
      outer = 0
      for (j = 1; j <= loops; j++)
        if (j != k && starts[j] >= starts[k] && ends[j] <= ends[k]) outer = 1
      if (outer) continue
      decides = 0; stack = ""; straight = 1; writes = 0
      for (i = 1; i <= count; i++) {
        if (address[i] < starts[k] || address[i] > ends[k]) continue
        if (address[i] < ends[k] && text[i] ~ /^(j[a-z]+|call|ret)/) straight = 0
        if (text[i] ~ /^v?(pmin|pmax|pcmpgt)|^cmov/) decides++
        if (text[i] ~ /\(%[er]sp/ || (framed && text[i] ~ /\(%[er]bp/)) stack = stack "\n    " text[i]
        else if (text[i] ~ /^v?mov[a-z0-9]* +%[a-z0-9]+,.*\)$/) writes++
      }
      if (decides == 0 || !straight) continue
      found++; hot++
      if (writes > 0) walks++
      target = starts[k]; sub(/^0+/, "", target)
      printf "%s: loop at %s, %d instructions deciding\n", name, target, decides
      if (stack != "") { printf "  stack traffic:%s\n", stack; bad++ }
    }
    if (found == 0) { printf "%s: no hot loop found\n", name; bad++ }
    else if (walks == 0) { printf "%s: no walk found (no hot loop writes to memory)\n", name; bad++ }
    for (k in wanted) if (index(name, "::" k ",") > 0) seen[k] = 1
    name = ""
  }
  /^[0-9a-f]+ <.*>:$/ {
    finish()
    if ($0 ~ /exchange_sort::Sweep</) {
      name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
      count = 0; framed = 0
    }
    next
  }
  name != "" && /^ *[0-9a-f]+:\t/ {
    line = $0; sub(/^ */, "", line)
    split(line, fields, "\t")
    count++
    address[count] = hex(substr(fields[1], 1, length(fields[1]) - 1))
    text[count] = fields[2]
    if (count <= 8 && text[count] ~ /^mov +%[er]sp,%[er]bp/) framed = 1
  }
  BEGIN { split(lanes, listed, " "); for (k in listed) wanted[listed[k]] = 1 }
  END {
    finish()
    if (sweeps == 0) { print "no Sweep function in the library"; exit 1 }
    for (k in wanted) if (!(k in seen)) { printf "no Sweep function of %s\n", k; bad++ }
    printf "%d Sweep functions, %d hot loops, %d failures\n", sweeps, hot, bad
    exit bad != 0
  }'
