// The demo file: a header with the random seed, the recording program's version
// and the markers, then the update count and the record stream.
#include "Framework/App/AppBase.h"
#include "Framework/App/Demo.h"
#include "Framework/Util/ByteReader.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/MersenneTwister.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/FileSizeLimit.h"
#include "Platform/RegularFile.h"

#include <cerrno>
#include <cstdio>

namespace Kit {
namespace {

// Turns a recorded run into the bytes of a demo file and back. Reading goes from ReadDemoFile,
// which loads the file and names it in errors, to ParseDemoFile, which checks the header and sets
// the AppBase members that playback starts from. Writing goes from WriteDemoFile or
// WriteDemoFileWithoutPrivateText through DemoFileBytes to WriteFileAtomically. ParseDemoFile and
// DemoFileBytes hold the same field order, so a change to one needs the same change in the other.
const char* const InvalidDemoFile = "Invalid demo file.";

// The marker block: a count, then per marker a string and an update number.
bool ParseMarkers(const uint8_t* bytes, size_t length, std::vector<AppBase::DemoMarker>& markers) {
    ByteReader reader(bytes, length);
    uint32_t count = 0;
    if (!reader.ReadU32(count))
        return false;
    // The count comes from the file, so nothing is reserved for it: the list grows only by markers
    // really read. A marker takes at least 6 bytes (2 for the length, 4 for the update), so a
    // count too large for the block ends in a failed read.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t nameLength = 0;
        std::string name;
        uint32_t update = 0;
        if (!reader.ReadU16(nameLength) || !reader.ReadText(nameLength, nameLength, name) ||
            !reader.ReadU32(update))
            return false;
        markers.push_back({name, static_cast<int>(update)});
    }
    return true;
}

} // namespace

bool AppBase::ReadDemoFile(std::string& error) {
    std::string bytes;
    std::string refusal;
    // An empty refusal is taken as a missing file; otherwise the text says why an existing one was
    // turned down.
    if (!Platform::ReadRegularFile(demoFileName, Platform::FileKind::Demo, bytes, &refusal)) {
        error = refusal.empty() ? "Demo file not found: " + demoFileName
                                : "Demo file " + demoFileName + " is not read: " + refusal;
        return false;
    }
    if (ParseDemoFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error))
        return true;
    error = "Demo file " + demoFileName + " is not played: " + error;
    return false;
}

bool AppBase::ParseDemoFile(const uint8_t* bytes, size_t length, std::string& error) {
    ByteReader reader(bytes, length);
    // Lets each failed header check set the message and return false in one statement.
    auto invalid = [&error] {
        error = InvalidDemoFile;
        return false;
    };
    uint32_t magic = 0;
    if (!reader.ReadU32(magic) || magic != Demo::FileMagic)
        return invalid();

    uint32_t version = 0;
    uint32_t seed = 0;
    uint16_t textLength = 0;
    std::string text;
    if (!reader.ReadU32(version) || !reader.ReadU32(seed) || !reader.ReadU16(textLength) ||
        !reader.ReadText(textLength, Demo::MaxVersionText, text))
        return invalid();
    // Kept as well as used for seeding, because DemoFileBytes writes randomSeed into the header.
    randomSeed = static_cast<int>(seed);
    SeedRandom(seed);
    // The length is tested too: a version text over the limit is refused even if the part read
    // equals productVersion.
    if (text != productVersion || textLength > Demo::MaxVersionText) {
        error = "This demo file appears to be for '" + text + "'";
        return false;
    }

    demoMarkers.clear();
    // Only versions above 1 carry a marker block. The comparison is signed, so a stored 0xFFFFFFFF
    // counts as -1 and no block is looked for.
    if (static_cast<int32_t>(version) > 1) {
        uint32_t markerLength = 0;
        // The block must end before the file does. With 40 bytes left, a length of 40 is refused
        // here; 39 passes, but the one byte then left fails the size check below.
        if (!reader.ReadU32(markerLength) || markerLength >= reader.Remaining())
            return invalid();
        if (!ParseMarkers(reader.Here(), markerLength, demoMarkers))
            return invalid();
        // Moves by the stated length, not by what ParseMarkers used, so the update count is found
        // even if the block has bytes after its last marker.
        reader.Skip(markerLength);
    }

    // Four bytes of update count and at least one of the record stream; this is why the read below
    // needs no check of its own.
    if (reader.Remaining() < 5)
        return invalid();
    uint32_t updates = 0;
    reader.ReadU32(updates);
    demoLength = static_cast<int>(updates);
    demoBuffer.Clear();
    // INT32_MAX / 8 is 268435455 bytes, or 2147483640 bits, so a position counted in bits still
    // fits in an int.
    demoBuffer.SetData(reader.Here(), static_cast<int>(std::min<size_t>(reader.Remaining(), INT32_MAX / 8)));
    demoNextUpdate = 0;
    demoNeedRecord = true;
    demoRecordCount = -1;
    demoLoadingDone = false;
    // What an earlier replay wrote, read or passed must not be compared with this recording.
    demoFollow.Clear();
    return true;
}

std::vector<uint8_t> AppBase::DemoFileBytes() {
    return DemoFileBytes(demoBuffer);
}

std::vector<uint8_t> AppBase::DemoFileBytes(const Buffer& stream) {
    // Built in a buffer of its own because its length is written ahead of it. Without markers it
    // is still 4 bytes long, holding a count of 0.
    Buffer markers;
    markers.WriteInt32(static_cast<int>(demoMarkers.size()));
    for (const DemoMarker& marker : demoMarkers) {
        markers.WriteString(marker.name);
        markers.WriteInt32(marker.update);
    }
    Buffer out;
    out.WriteInt32(static_cast<int>(Demo::FileMagic));
    out.WriteInt32(Demo::FileVersion);
    out.WriteInt32(randomSeed);
    out.WriteString(productVersion);
    out.WriteInt32(markers.GetDataLength());
    out.WriteBytes(markers.GetData(), markers.GetDataLength());
    out.WriteInt32(updateCount);
    out.WriteBytes(stream.GetData(), stream.GetDataLength());
    const uint8_t* data = out.GetData();
    return std::vector<uint8_t>(data, data + out.GetDataLength());
}

namespace {

// Written beside the final name, flushed to the disk and renamed over it, so that a
// failed write or a kill leaves no half file.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    // The structure only points into path and bytes, so both must live until ReplaceFileSafe
    // returns.
    Platform::FileReplacement replacement;
    replacement.path = path.c_str();
    replacement.bytes = reinterpret_cast<const char*>(bytes.data());
    replacement.length = bytes.size();
    replacement.permissions = 0644;
    return Platform::ReplaceFileSafe(replacement);
}

} // namespace

void AppBase::WriteDemoFile() {
    const std::vector<uint8_t> bytes = DemoFileBytes();
    // Cleared so that an error left by an earlier call is not reported as this one's; a failure
    // that sets no errno is described as EIO.
    errno = 0;
    if (!WriteFileAtomically(demoFileName, bytes)) {
        WriteDebugOutput("Demo: " + demoFileName + " cannot be written (" +
                         Platform::DescribeWriteError(errno != 0 ? errno : EIO) +
                         "); this recording is not kept\n");
        return;
    }
    // Kept all the same: the limit is the reader's.
    const uint64_t largest = Platform::LargestFileOf(Platform::FileKind::Demo);
    if (bytes.size() > largest)
        WriteDebugOutput("Demo: " + demoFileName + " holds " + std::to_string(bytes.size()) +
                         " bytes, more than the " + std::to_string(largest) +
                         " a demo file may hold: it is kept, but a replay refuses it\n");
}

bool AppBase::WriteDemoFileWithoutPrivateText(const std::string& path) {
    const uint8_t* data = demoBuffer.GetData();
    // A copy is blanked, so demoBuffer keeps the full recording.
    std::vector<uint8_t> bytes(data, data + demoBuffer.GetDataLength());
    for (const DemoByteSpan& span : demoPrivateSpans) {
        // Spans start at any bit, not only at a byte's edge. One byte at bitPos 12 covers bits 12
        // to 19: the upper four bits of byte 1 and the lower four of byte 2. Bits are set to zero,
        // not removed, so the records after them keep their positions.
        for (int bit = span.bitPos; bit < span.bitPos + 8 * span.bytes; ++bit) {
            if (bit >= 0 && bit / 8 < static_cast<int>(bytes.size()))
                bytes[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
        }
    }
    Buffer stream;
    stream.SetData(bytes.data(), static_cast<int>(bytes.size()));
    return WriteFileAtomically(path, DemoFileBytes(stream));
}

} // namespace Kit
