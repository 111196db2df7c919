#pragma once
#include <string>

// A limit on the size of the files the process writes (ulimit -f). By default
// the system ends a process that writes past it (SIGXFSZ) before anything can
// be told or put back.
namespace Platform {

// From now on a write past the limit fails with EFBIG as any other failed write
// does, and the program tells it and keeps the old file. For the whole process,
// as a signal's action is; programs it starts get the default back.
void LetWritesPastTheSizeLimitFail();

// Why a write failed, for a line: the system's text of the error ("No space left
// on device"); for EFBIG under a file-size limit, with the limit ("File too large:
// the file-size limit (ulimit -f) is 1000 bytes").
std::string DescribeWriteError(int error);

// Whether the process has a file-size limit (ulimit -f): an EFBIG is then the
// limit's, which the player can raise.
bool HasFileSizeLimit();

} // namespace Platform
