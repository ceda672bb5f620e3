// Ending a host program cleanly when the plugin it runs faults or aborts: one line on standard
// error and an exit status of the program's own, instead of the system's report of a crash (a core
// file, an error dialog, a debugger's dump on standard output).
#pragma once

namespace quorbelix {

// From now on, a fault (access violation, illegal instruction, division by zero, bus error) or an
// abort ends the process with `status`, once it has written `prefix`, `*doing`, ": " and what
// happened ("signal 11 (Segmentation fault)", "exception 0xC0000005 (access violation)") as one
// line on standard error. Nothing buffered is flushed. The texts must live until the process ends;
// `*doing` may be pointed elsewhere at any time. [call once, before the plugin runs]
void EndProcessOnCrash(const char* prefix, const char* const volatile* doing, int status);

// For a stage whose crash is no crash of the plugin's code, the loader mapping its library (a
// library that crashes the loader does not load): until this is called again with null, a crash
// ends the process with `line`, ": " and what happened, and with `status`, in place of the above.
// `line` must live until then. [after EndProcessOnCrash]
void EndProcessOnCrashInstead(const char* line, int status);

}  // namespace quorbelix
