#ifndef DRAVIK_COMMON_UTIL_PROGRESSLINE_HPP
#define DRAVIK_COMMON_UTIL_PROGRESSLINE_HPP

#include <string>

namespace dravik {

// Prints the start of a line that a long operation on a file ends: the
// text, the file name between double quotes and "..." (Attaching "a.xdb"...,
// then " finished." once the file is read), building no string. On a
// terminal the start is shown at once, as progress (other threads' lines may
// then come before the rest of its line). Anywhere else (the message file,
// standard output sent to a file or a pipe, a caller's stream) nothing
// flushes it: the stream holds it until the line end that completes the
// line, which then goes out whole, in one write, so that no other writer's
// message lands inside it.
//
// Nothing else is printed between the start and the end: the files that
// the operation closes on its way (the former file of a re-attach, the
// file of a removed attachment) close silently, the line reporting them.
void startProgressLine(const char* text, const std::string& fileName);
// Ends the line: " finished." and the line end.
void finishProgressLine();

} // namespace dravik

#endif
