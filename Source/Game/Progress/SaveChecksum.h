#pragma once

#include <string>

namespace Kit {

// A save file's plain text ends with a line that lets its reader tell a damaged
// file from a sound one: the CRC-32 of every byte before the line,
//   <!-- checksum 1a2b3c4d -->
// A CRC-32 tells every change of up to four bytes in a row, so one damaged byte
// never passes for a sound file. A file without the line (those written before
// the line was added, or one whose line lost its shape to the damage, which left
// the document whole) reads as it always did.

// The text with its checksum line appended.
std::string WithSaveChecksum(std::string text);

enum class SaveChecksum {
    Absent,  // no checksum line: the text is read as it is
    Sound,   // the line matches the text before it
    Damaged, // the line does not match: the text was changed after it was written
};

// Looks for the checksum line at the text's end; when there is one, the line is
// taken off the text (leaving the document it covers) and says whether it matches.
SaveChecksum TakeSaveChecksum(std::string& text);

// The CRC-32 (the polynomial of zlib and PNG) of the bytes.
unsigned Crc32(const std::string& bytes);

} // namespace Kit
