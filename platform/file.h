// The files a tool reads and writes where its user names the path (a plugin library to load, a
// report to write), by UTF-8 paths. The user may name anything, and may not be the only one who
// can write in the folder: nothing here follows a link it did not mean to, or writes over what is
// not a regular file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quorbelix {

// What `path` is when it is there and is not a regular file, for a message: "a directory", "a
// FIFO", "a device", "a socket"; empty for a regular file and for one that is not there (the loader
// says so). A link is followed, as a loader follows it. Reads nothing of what it names, so a FIFO
// cannot block it.
std::string NotARegularFile(const std::string& path);

// Replaces the file at `path` with `contents`, whole: they are written to a file of this
// process's own beside it (`NAME.PID-N.partial`, NAME cut where the two would make a name longer
// than 255 bytes, or units on Windows), created new (never over something already there, never
// through a link), and renamed over `path`, so that a reader sees the old file or the new one,
// never a part, and each of several writers at once leaves a whole file. A `path` that is there
// and is not a regular file (a directory, a FIFO, a device, a socket, a link) is refused and left
// as it is. Empty when the file was written; otherwise why not, in words: "it is a FIFO, not a
// file", or the system's reason ("No such file or directory", "File too large" past the process's
// file-size limit, which is never written past), the file of its own removed and the old file
// left whole. [any thread]
std::string ReplaceWholeFile(const std::string& path, std::string_view contents);

// Makes a write past the process's file-size limit fail as any other write does (natively by
// ignoring SIGXFSZ, which would end the process), so that the program says so. Only for a program
// of the project's own: a library in another's process leaves its signals alone. [call once,
// early in main]
void ReportFileSizeLimitAsWriteError();

// The regular file at `path`, open for reading bytes as they are; null when it cannot be. Natively
// what is not a regular file is refused once open too, so a FIFO never holds the reader up; ask
// NotARegularFile first for the words to say why.
std::FILE* OpenFileForReading(const std::string& path);

}  // namespace quorbelix
