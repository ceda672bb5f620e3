#!/usr/bin/env python3
"""The chains' steps measured standalone, in any order of their instructions.

Writes loops in x86-64 assembly, builds them into bench/step_loop.c's harness with gcc, runs it and
prints cycles a step (median and quartiles of the samples it kept). It runs where it is started, so
pin it: `taskset -c 14 bench/step_orders.py chains`. What it measures:

  chains        chains of dependent vpmaxsd (2 of each chain a turn), interleaved and chain by
                chain, with two scalar additions beside them, and chains coupled to each other
  latencies     the latency of each instruction the steps use, one chain of it
  steps         the 32-bit build's steps (AVX-512F G 3 on the ring and with the crossing ahead,
                AVX2 G 3 with the crossing ahead) and the 64-bit AVX-512F G 4, as built and in
                the orders the performance page names, each beside its ring alone
  search FORM G REGISTERS [--sample N] [--pairs N]
                every order of FORM's step with G registers that fits in REGISTERS vector
                registers (a sample of N when given), then the best --pairs orders two by two,
                alternating; FORM: z_ring, z_ahead, z_ahead2, y_ahead
  built DUMP FUNCTION LOOP [--orders N]
                loop LOOP (0 = the first backward jump) of the function whose name matches the
                regular expression FUNCTION in objdump's output DUMP (objdump -d -C
                --no-show-raw-insn), as the compiler emitted it and in N orders its registers
                allow (each read after the write it reads, each write after the reads and writes
                before it)

A step's values: running values r0 .. r(G-1) and what each register passed on, p0 .. p(G-1),
carried from step to step; the value entering, v; what register 0 takes, e; with the crossing
ahead, c, made a step before (two steps before for z_ahead2). Its instructions, by letter: L the
load of v (a broadcast), S the 32-bit store of what leaves (p(G-1) of the step before), A the
alignment on the ring (e from p(G-1)), C the crossing for a later step, Xg and Ng register g's
maximum and minimum. An order is a list of those letters; registers are given to values as they
come, so an order whose values need more than REGISTERS at once does not fit, and a loop closes
when its names come round again (its turn then holds that many steps, in brackets after its name).
"""
import argparse
import itertools
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------------
# The loops and the assembly that holds them.


class Loops:
    def __init__(self):
        self.loops = []  # (name, body lines, steps a turn, walks the buffer, turn bytes)

    def add(self, name, body, steps=1, walks=False, turn_bytes=0):
        self.loops.append((name, body, steps, walks, turn_bytes))

    def assembly(self):
        out = [".text"]
        out += [".globl scalar_clock", "scalar_clock:", "1:"] + ["  add $1,%rax"] * 64
        out += ["  dec %rdi", "  jnz 1b", "  ret"]
        out += [".globl vector_clock", "vector_clock:", "1:"] + ["  vpaddd %xmm1,%xmm0,%xmm0"] * 32
        out += ["  dec %rdi", "  jnz 1b", "  ret"]
        for index, (name, body, steps, walks, turn_bytes) in enumerate(self.loops):
            out += [".p2align 6", f"loop{index}:", "  push %rbx"]
            # Every vector register holds the largest value; k1 the lanes 0 to 2 of each quarter.
            out += ["  mov $0x7777,%eax", "  kmovw %eax,%k1", "  mov $0x7fffffff,%eax",
                    "  vpbroadcastd %eax,%zmm31"]
            out += [f"  vmovdqa64 %zmm31,%zmm{r}" for r in range(31)]
            if not any(line.startswith("v") for line in body):
                out.append("  vzeroupper")  # legacy SSE code runs with the upper halves clean
            if walks:
                # 1024 steps over 4 KB of the buffer a turn, as a sweep walks its values.
                out += ["8:", "  lea 0x10000(%rsi),%rdx", f"  lea {0x10000 + turn_bytes}(%rsi),%r8",
                        "  .p2align 6", "7:"]
                out += ["  " + line for line in body]
                out += ["  cmp %rdx,%r8", "  jne 7b", "  dec %rdi", "  jnz 8b"]
            else:
                out += ["  .p2align 6", "7:"] + ["  " + line for line in body]
                out += ["  dec %rdi", "  jnz 7b"]
            out += ["  vzeroupper", "  pop %rbx", "  ret"]
        out += [".data", ".globl generated_loops", "generated_loops:"]
        for index, (name, body, steps, walks, turn_bytes) in enumerate(self.loops):
            iterations = 64 if walks else 1 << 16
            out += [f"  .quad name{index}, loop{index}, {iterations}", f"  .long {steps}, 0"]
        out += [".globl generated_loop_count", f"generated_loop_count: .long {len(self.loops)}"]
        out += [f'name{index}: .asciz "{loop[0]}"' for index, loop in enumerate(self.loops)]
        out.append('.section .note.GNU-stack,"",@progbits')
        return "\n".join(out) + "\n"

    def run(self, filter_text=""):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "loops.S")
            program = os.path.join(folder, "step_loop")
            with open(source, "w") as f:
                f.write(self.assembly())
            subprocess.run(["gcc", "-O2", "-o", program, os.path.join(HERE, "step_loop.c"), source],
                           check=True)
            subprocess.run([program, filter_text], check=True)


# ---------------------------------------------------------------------------------------------
# Chains and latencies.


def chains(loops):
    for width in ("zmm", "ymm", "xmm"):
        other = "31" if width == "zmm" else "15"  # VEX reaches registers 0 to 15 only
        for count in (1, 2, 3, 4, 5, 6, 7, 8, 12) + ((16,) if width == "zmm" else ()):
            each = [f"vpmaxsd %{width}{other},%{width}{c},%{width}{c}" for c in range(count)]
            loops.add(f"{width}, {count:2d} chains interleaved", each * 2)
            loops.add(f"{width}, {count:2d} chains chain by chain",
                      [line for line in each for _ in range(2)])

    def maxes(chain):
        return f"vpmaxsd %zmm31,%zmm{chain},%zmm{chain}"
    adds = ["add $1,%r9", "add $1,%r10"]
    for count in (5, 6, 7, 8):
        loops.add(f"zmm, {count:2d} chains interleaved, two scalar additions beside",
                  [maxes(c) for c in range(count)] * 2 + adds)
    # Each chain's other operand the next chain's value of the step before, as in a chain's step:
    # two banks of registers, a step writing one from the other.
    for count in (2, 3, 4, 5, 6, 8):
        loops.add(f"zmm, {count:2d} chains coupled, one a step",
                  [f"vpmaxsd %zmm{(c + 1) % count},%zmm{c},%zmm{16 + c}" for c in range(count)] +
                  [f"vpmaxsd %zmm{16 + (c + 1) % count},%zmm{16 + c},%zmm{c}" for c in range(count)],
                  steps=2)
        loops.add(f"zmm, {count:2d} chains uncoupled, one a step",
                  [f"vpmaxsd %zmm31,%zmm{c},%zmm{16 + c}" for c in range(count)] +
                  [f"vpmaxsd %zmm31,%zmm{16 + c},%zmm{c}" for c in range(count)], steps=2)


def latencies(loops):
    for name, line in (("vpmaxsd zmm", "vpmaxsd %zmm31,%zmm0,%zmm0"),
                       ("vpmaxsd ymm", "vpmaxsd %ymm15,%ymm0,%ymm0"),
                       ("pmaxsd xmm", "pmaxsd %xmm15,%xmm0"),
                       ("valignd zmm", "valignd $1,%zmm31,%zmm0,%zmm0"),
                       ("vpshufd zmm, merge-masked", "vpshufd $0x39,%zmm31,%zmm0{%k1}"),
                       ("vpalignr ymm", "vpalignr $4,%ymm15,%ymm0,%ymm0"),
                       ("vperm2i128", "vperm2i128 $0x21,%ymm15,%ymm0,%ymm0"),
                       ("palignr xmm", "palignr $4,%xmm15,%xmm0")):
        loops.add(f"latency: {name}", [line])
        if line.startswith("v"):
            loops.add(f"throughput: {name}, 12 independent",
                      [re.sub(r"mm0\b", f"mm{r}", line) for r in range(1, 13)])


# ---------------------------------------------------------------------------------------------
# A chain's step as operations on values, and the loop an order of them makes.


class Op:
    def __init__(self, kind, dst, srcs):
        self.kind, self.dst, self.srcs = kind, dst, srcs


FORMS = {
    "z_ring": "AVX-512F, valignd on the ring",
    "z_ahead": "AVX-512F, the crossing (valignd) a step ahead, a merge-masked vpshufd on the ring",
    "z_ahead2": "AVX-512F, the crossing two steps ahead",
    "y_ahead": "AVX2, the crossing (vperm2i128) a step ahead, vpalignr on the ring",
}


def step_ops(form, registers):
    """The operations of one step, by letter, and the values carried from step to step."""
    last = f"p{registers - 1}"
    ops = {"L": Op("load", "v", []), "S": Op("store", None, [last])}
    carried = [f"r{g}" for g in range(registers)] + [f"p{g}" for g in range(registers)]
    if form == "z_ring":
        ops["A"] = Op("valignd", "e", [last, "v"])
    elif form in ("z_ahead", "y_ahead"):
        ops["C"] = Op("valignd" if form == "z_ahead" else "vperm2i128", "c'", [last, "v"])
        ops["A"] = Op("vpshufd" if form == "z_ahead" else "vpalignr", "e", ["c", last])
        carried.append("c")
    elif form == "z_ahead2":
        ops["C"] = Op("valignd", "c''", [last, "v"])
        ops["A"] = Op("vpshufd", "e", ["c", last])
        carried += ["c", "c1"]
    else:
        raise SystemExit(f"no form {form}: " + ", ".join(FORMS))
    for g in range(registers):
        source = "e" if g == 0 else f"p{g - 1}"
        ops[f"X{g}"] = Op("vpmaxsd", f"p{g}'", [f"r{g}", source])
        ops[f"N{g}"] = Op("vpminsd", f"r{g}'", [f"r{g}", source])
    return ops, carried


def next_of(value, carried):
    """What a carried value is called at the end of a step."""
    if value == "c" and "c1" in carried:
        return "c1"
    if value == "c1":
        return "c''"
    return value + "'"


def instruction(op, reg, width, step, phase):
    def name(value):
        return f"%{width}{reg[value]}"
    if op.kind == "load":
        if phase == "drain":
            return f"vmovdqa64 %zmm30,%zmm{reg[op.dst]}"  # the largest value, from a register
        return f"vpbroadcastd {4 * step}(%rdx),{name(op.dst)}"
    if op.kind == "store":
        return f"vmovd %xmm{reg[op.srcs[0]]},{4 * step - 0x100}(%rdx)"
    if op.kind == "valignd":
        return f"valignd $1,{name(op.srcs[0])},{name(op.srcs[1])},{name(op.dst)}"
    if op.kind == "vperm2i128":
        return f"vperm2i128 $0x21,{name(op.srcs[1])},{name(op.srcs[0])},{name(op.dst)}"
    if op.kind == "vpalignr":
        return f"vpalignr $4,{name(op.srcs[1])},{name(op.srcs[0])},{name(op.dst)}"
    if op.kind == "vpshufd":  # merged into c's register: lanes 0 to 2 of each quarter from p
        return f"vpshufd $0x39,{name(op.srcs[1])},{name(op.dst)}{{%k1}}"
    return f"{op.kind} {name(op.srcs[1])},{name(op.srcs[0])},{name(op.dst)}"


def closed_loop(form, registers, orders, vector_registers, phase="walk", most_steps=24):
    """The loop of steps in `orders` (taken in turn), its registers given to values as they come;
    None when a step's values do not fit in `vector_registers`."""
    ops, carried = step_ops(form, registers)
    width = "ymm" if form.startswith("y") else "zmm"
    mapping = {value: index for index, value in enumerate(carried)}
    seen, steps = {}, []
    while True:
        key = (tuple(sorted(mapping.items())), len(steps) % len(orders))
        if key in seen:
            break
        seen[key] = len(steps)
        order = [letter for letter in orders[len(steps) % len(orders)]
                 if not (phase == "fill" and letter == "S")]
        produced = {ops[letter].dst for letter in order}
        last_use = {}
        for position, letter in enumerate(order):
            for source in ops[letter].srcs:
                kept = source in carried and next_of(source, carried) not in produced and \
                    next_of(source, carried) not in carried
                if not kept:
                    last_use[source] = position
        live = dict(mapping)
        lines = []
        for position, letter in enumerate(order):
            op = ops[letter]
            names = dict(live)
            dying = [s for s in op.srcs if last_use.get(s) == position and s in live]
            if op.dst is not None:
                if op.kind == "vpshufd":
                    if last_use.get(op.srcs[0]) != position:
                        return None
                    register = live[op.srcs[0]]
                else:
                    taken = set(live.values()) - {live[s] for s in dying}
                    free = [r for r in range(vector_registers) if r not in taken]
                    if not free:
                        return None
                    register = free[0]
            for source in dying:
                del live[source]
            if op.dst is not None:
                names[op.dst] = live[op.dst] = register
            lines.append(instruction(op, names, width, len(steps), phase))
        new = {}
        for value in carried:
            after = next_of(value, carried)
            if after in live:
                new[value] = live[after]
            elif value in live and after not in produced:
                new[value] = live[value]
            else:
                return None
        mapping = new
        steps.append(lines)
        if len(steps) > most_steps:
            return None
    first = seen[key]
    return [line for step in steps[first:] for line in step], len(steps) - first


def add_step(loops, name, form, registers, orders, vector_registers, phase="walk"):
    made = closed_loop(form, registers, orders, vector_registers, phase)
    if made is None:
        return False
    body, steps = made
    turns = 1024 // steps
    loops.add(f"{name} [{steps}]", body + [f"add ${4 * steps},%rdx"], steps=turns * steps,
              walks=True, turn_bytes=4 * turns * steps)
    return True


def dependencies(ops):
    produced = {op.dst: letter for letter, op in ops.items() if op.dst}
    return {letter: {produced[s] for s in op.srcs if s in produced} for letter, op in ops.items()}


def every_order(ops, letters):
    needs = dependencies(ops)
    found = []

    def extend(order, left):
        if not left:
            found.append(list(order))
        for letter in sorted(left):
            if needs[letter] & set(letters) <= set(order):
                order.append(letter)
                extend(order, left - {letter})
                order.pop()
    extend([], set(letters))
    return found


def some_order(ops, letters, rng):
    needs = dependencies(ops)
    order, left = [], set(letters)
    while left:
        ready = [letter for letter in sorted(left) if needs[letter] & set(letters) <= set(order)]
        order.append(rng.choice(ready))
        left.remove(order[-1])
    return order


def decisions(registers, top_first=True):
    from_top = reversed(range(registers)) if top_first else range(registers)
    return [letter for g in from_top for letter in (f"X{g}", f"N{g}")]


def steps_table(loops):
    """The steps as built and in the orders the performance page names, and each ring alone."""
    cases = (
        ("32-bit AVX-512F G 3", "z_ring", 3, 8, {
            "as built": "L S A " + " ".join(decisions(3)),
            "register 0 first": "L A " + " ".join(decisions(3, False)) + " S",
            "maximums first (9 registers)": "L A X0 X1 X2 N0 N1 N2 S",
        }),
        ("32-bit AVX-512F G 3, crossing ahead", "z_ahead", 3, 8, {
            "as the fourth pass built it": "L S A C " + " ".join(decisions(3)),
            "the crossing first": "L C S A X0 N0 X2 N2 X1 N1",
        }),
        ("32-bit AVX2 G 3, crossing ahead", "y_ahead", 3, 8, {
            "as 152dcad built it": "A L S C " + " ".join(decisions(3)),
            "as built now": "A " + " ".join(decisions(3)) + " L C S",
        }),
        ("64-bit AVX-512F G 4", "z_ring", 4, 32, {
            "as built": "L S A " + " ".join(decisions(4)),
            "register 0 first": "L A " + " ".join(decisions(4, False)) + " S",
            "maximums first": "L A X0 X1 X2 X3 N0 N1 N2 N3 S",
        }),
        ("64-bit AVX-512F G 4, crossing ahead", "z_ahead", 4, 32, {
            "as the fourth pass built it": "L S A C " + " ".join(decisions(4)),
        }),
        ("64-bit AVX-512F G 4, crossing two steps ahead", "z_ahead2", 4, 32, {
            "the order of the others": "L S A C " + " ".join(decisions(4)),
        }),
    )
    for title, form, registers, vector_registers, orders in cases:
        for label, order in orders.items():
            for phase in ("walk", "fill", "drain"):
                add_step(loops, f"{title}, {phase}: {label}: {order}", form, registers,
                         [order.split()], vector_registers, phase)
        ops, _ = step_ops(form, registers)
        ring = [letter for letter in ops if letter[0] in "LAC" or letter.startswith("X")]
        for order in every_order(ops, ring)[:40]:
            add_step(loops, f"{title}, ring alone: {' '.join(order)}", form, registers, [order], 32)


def search(loops, form, registers, vector_registers, sample, pairs, measure):
    """Every order that fits (or a sample), then the best two by two."""
    ops, _ = step_ops(form, registers)
    letters = list(ops)
    if sample:
        rng, orders, seen = random.Random(1), [], set()
        for _ in range(sample * 50):
            if len(orders) >= sample:
                break
            order = some_order(ops, letters, rng)
            if tuple(order) not in seen and closed_loop(form, registers, [order], vector_registers):
                orders.append(order)
            seen.add(tuple(order))
    else:
        orders = [o for o in every_order(ops, letters)
                  if closed_loop(form, registers, [o], vector_registers)]
    for order in orders:
        add_step(loops, f"{form} G {registers}: {' '.join(order)}", form, registers, [order],
                 vector_registers)
    print(f"{len(orders)} orders fit in {vector_registers} registers", file=sys.stderr)
    if pairs:
        results = sorted(measure(loops))
        print(f"the fastest of the {len(results)} orders, one a step:", file=sys.stderr)
        print("\n".join(f"  {time:.2f}  {name}" for time, name in results[:10]), file=sys.stderr)
        best = [name.split(": ")[1].split(" [")[0].split() for _, name in results[:pairs]]
        loops.loops.clear()
        for first, second in itertools.product(best, best):
            add_step(loops, f"{form} G {registers}: {' '.join(first)} | {' '.join(second)}", form,
                     registers, [first, second], vector_registers)


# ---------------------------------------------------------------------------------------------
# A loop as the compiler emitted it, and the orders its registers allow.


def function_lines(dump, pattern):
    lines, inside = [], False
    with open(dump) as f:
        for line in f:
            header = re.match(r"^([0-9a-f]+) <(.*)>:$", line)
            if header:
                inside = re.search(pattern, header.group(2)) is not None
                continue
            body = re.match(r"^\s*([0-9a-f]+):\s*(.*)$", line.rstrip())
            if inside and body and body.group(2):
                lines.append((int(body.group(1), 16), body.group(2).split("<")[0].strip()))
    return lines


def backward_loops(lines):
    addresses = [address for address, _ in lines]
    found = []
    for index, (address, text) in enumerate(lines):
        jump = re.match(r"^j\w+\s+([0-9a-f]+)", text)
        if jump and int(jump.group(1), 16) <= address and int(jump.group(1), 16) in addresses:
            start = addresses.index(int(jump.group(1), 16))
            found.append([t for _, t in lines[start:index + 1]])
    return found


MOVES = ("movd", "movq", "movdqu", "movdqa", "movups", "movaps", "pshufd")


def reads_and_writes(text):
    """The vector registers an instruction reads and writes: three-operand forms write their
    destination only, unless they merge into it under a mask; two-operand forms read it too, but
    for the moves (a register-to-register movss merges, and is no move here)."""
    mnemonic, _, rest = text.partition(" ")
    operands = [o.strip() for o in re.split(r",(?![^(]*\))", rest.strip())] if rest.strip() else []
    registers = [re.sub(r"\{.*", "", o) for o in operands]
    is_register = [re.match(r"^%[xyz]mm\d+$", r) is not None for r in registers]
    reads = {r for r, ok in zip(registers[:-1], is_register[:-1]) if ok}
    writes = set()
    if operands and is_register[-1]:
        writes.add(registers[-1])
        if mnemonic.startswith("v"):
            reads_destination = "{%k" in operands[-1]
        else:
            reads_destination = mnemonic not in MOVES
        if reads_destination:
            reads.add(registers[-1])
    return reads, writes


def built(loops, dump, pattern, index, count):
    loop = backward_loops(function_lines(dump, pattern))[index]
    # The register the loop walks the values with (in its loads and stores), and its step: the
    # loop's own scalar instructions stay, on other registers (what the walk ends at in %r8), but
    # for the compare that closes it, and only the vector instructions are reordered.
    pointer = re.search(r"\(%(\w+)\)", " ".join(loop)).group(1)
    advance = [t for t in loop if re.match(rf"^add\s+\$0x([0-9a-f]+),%{pointer}$", t)]
    step_bytes = int(re.match(r"^add\s+\$0x([0-9a-f]+)", advance[0]).group(1), 16) if advance else 4
    scalar_names, spare = {pointer: "rdx"}, ["r8", "r9", "r10", "r11", "rax"]

    def on_64_bits(text):
        def rename(match):
            name = match.group(1)
            if name not in scalar_names:
                scalar_names[name] = spare.pop(0)
            return "%" + scalar_names[name]
        return re.sub(r"%(e[a-z]{2}|r[a-z0-9]{2,3})\b", rename, text)
    vector = [t for t in loop if re.match(r"^v?p|^v?mov[ds]|^v?mov[dq]|^movss|^v?perm|^valign", t)
              and not re.match(r"^(mov |movabs)", t)]
    # The harness closes the loop with a compare and jump of its own, in place of the loop's.
    closing = max(i for i, t in enumerate(loop) if re.match(r"^(cmp|test)", t))
    scalar = [t for i, t in enumerate(loop) if t not in vector and not t.startswith("j") and
              t not in advance and i != closing]
    effects = [reads_and_writes(t) for t in vector]
    needs = [{i for i in range(j) if (effects[i][1] & effects[j][0]) or
              (effects[i][0] & effects[j][1]) or (effects[i][1] & effects[j][1])}
             for j in range(len(vector))]
    rng, orders, seen = random.Random(1), [list(range(len(vector)))], {tuple(range(len(vector)))}
    for _ in range(count * 20):  # fewer when the registers allow fewer orders
        if len(orders) > count:
            break
        order, left = [], set(range(len(vector)))
        while left:
            order.append(rng.choice([i for i in sorted(left) if needs[i] <= set(order)]))
            left.remove(order[-1])
        if tuple(order) not in seen:
            orders.append(order)
        seen.add(tuple(order))
    print("\n".join(f"{i:2d}  {t}" for i, t in enumerate(vector)), file=sys.stderr)
    print("and " + "; ".join(scalar + advance), file=sys.stderr)
    steps = step_bytes // 4
    turns = 1024 // steps
    tail = [on_64_bits(t) for t in scalar] + [f"add ${step_bytes},%rdx"]
    for number, order in enumerate(orders):
        lines = [on_64_bits(vector[i]) for i in order] + tail
        loops.add(("as built: " if number == 0 else "") + " ".join(map(str, order)), lines,
                  steps=turns * steps, walks=True, turn_bytes=turns * step_bytes)


# ---------------------------------------------------------------------------------------------


def measured(loops):
    """Runs the loops, returning (cycles a step, name) for each."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "loops.S")
        program = os.path.join(folder, "step_loop")
        with open(source, "w") as f:
            f.write(loops.assembly())
        subprocess.run(["gcc", "-O2", "-o", program, os.path.join(HERE, "step_loop.c"), source],
                       check=True)
        output = subprocess.run([program], check=True, capture_output=True, text=True,
                                env=dict(os.environ, STEP_LOOP_SAMPLES="15")).stdout
    results = []
    for line in output.splitlines():
        name, figures = line[:72].rstrip(), line[72:].split()
        if figures and figures[0] != "no":
            results.append((float(figures[0]), name))
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("what", choices=("chains", "latencies", "steps", "search", "built"))
    parser.add_argument("arguments", nargs="*")
    parser.add_argument("--sample", type=int, default=0)
    parser.add_argument("--pairs", type=int, default=0)
    parser.add_argument("--orders", type=int, default=200)
    parser.add_argument("--filter", default="")
    options = parser.parse_args()
    loops = Loops()
    if options.what == "chains":
        chains(loops)
    elif options.what == "latencies":
        latencies(loops)
    elif options.what == "steps":
        steps_table(loops)
    elif options.what == "search":
        form, registers, vector_registers = options.arguments
        search(loops, form, int(registers), int(vector_registers), options.sample, options.pairs,
               measured)
    else:
        dump, pattern, index = options.arguments
        built(loops, dump, pattern, int(index), options.orders)
    loops.run(options.filter)


if __name__ == "__main__":
    main()
