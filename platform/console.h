// The command line and the console of a host program, in UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

namespace quorbelix {

// The program's arguments after its name, as UTF-8 (on Windows, read from the wide command line so
// that no character is lost to the ANSI code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// Makes standard output and standard error take UTF-8 bytes as they are: no code page conversion
// and no newline translation.
void UseUtf8Output();
// Makes standard input give its bytes as they are: no newline translation, and no end of input at
// a 0x1A byte (Windows' text mode).
void UseBinaryInput();
// Whether standard error is a terminal (on Windows a console), where a line may be rewritten.
bool StandardErrorIsTerminal();
// Makes a write to standard output whose reader has gone (a closed pipe) fail as any other write
// does, so that the program reports it, rather than ending the program by a signal.
void ReportClosedOutputAsWriteError();

}  // namespace quorbelix
