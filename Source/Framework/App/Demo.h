#pragma once
#include <cstdint>

namespace Kit {

// Record layout of a demo stream: a 4-bit delta (updates since the previous
// record), a form bit (0 command, 1 mouse), then a 5-bit command or a 1-bit mouse
// kind (0 relative move, 1 button), then the payload.
namespace Demo {

constexpr int DeltaBits = 4;
constexpr int MaxDelta = 15;
constexpr int CommandBits = 5;

enum Command {
    AbsoluteMouse = 0, // x 12 bits, y 12 bits
    Activation = 1,    // active 1 bit
    Size = 2,          // minimised as a byte
    KeyDown = 3,       // key 8 bits
    KeyUp = 4,         // key 8 bits
    Char = 5,          // wide 1 bit, then 16 bits (8 when not wide)
    Close = 6,
    MouseEnter = 7,
    MouseLeave = 8,
    LoadingDone = 9,
    RegistryRead = 11,   // success 1 bit; when set: type 32, size 32, the bytes
    RegistryWrite = 12,  // success 1 bit
    FileRead = 15,       // success 1 bit; when set: length 32, the bytes
    TransferResult = 17, // HTTP transfer id 32, result as a byte, content as a string
    Data = 18,           // length 32, the bytes
    Wheel = 21,          // steps 8 bits signed
    ScreenMode = 23,     // windowed as a byte, refresh rate as a byte
    // Also written at a crash, so that a replay ends at the crash's update.
    Filler = 31,
};

// Mouse record kinds.
constexpr int MouseMove = 0;
constexpr int MouseButton = 1;

// Relative moves carry 6-bit signed steps: less than 32 pixels either way.
constexpr int RelativeLimit = 32;
constexpr int RelativeBits = 6;
constexpr int AbsoluteBits = 12;

constexpr uint32_t FileMagic = 0x42BEEF78;
constexpr int FileVersion = 2;
// The reader keeps at most this much of the recording program's version text.
constexpr int MaxVersionText = 255;

// True for the records that the operations asking for them consume.
inline bool IsCallerRecord(int command) {
    return command == RegistryRead || command == RegistryWrite || command == FileRead || command == Data ||
           command == TransferResult;
}

} // namespace Demo
} // namespace Kit
