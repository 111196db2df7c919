// Demo recording and playback: the records written for outside input and the
// replay that feeds them back at the same updates.
#include "Framework/App/Demo.h"

#include "Framework/App/AppBase.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Widgets/WidgetManager.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace Kit {

using namespace Platform;

namespace {

// Click code of a button message: 1 left, 2 left double, -1 right, -2 right
// double, 3 middle; 0 for other messages.
int ClickCode(uint32_t message) {
    // A release has the same code as a single press, and the bit written beside it tells them
    // apart. The codes must fit three signed bits, -4 to 3, because that is how they are stored.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return 1;
    case WM_LBUTTONDBLCLK:
        return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return -1;
    case WM_RBUTTONDBLCLK:
        return -2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return 3;
    default:
        return 0;
    }
}

// A double click counts as a press, since its message takes the place of the second button down.
bool IsButtonDown(uint32_t message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN;
}

// The button message a replayed click code stands for.
uint32_t ButtonMessage(bool down, int clicks) {
    // The codes that a recording does not write, such as 0 or -3, give 0, and DemoReplayRecord
    // then sends no button. A release needs no double form, so 1 and 2 lead to the same message.
    switch (clicks) {
    case 1:
        return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2:
        return down ? WM_LBUTTONDBLCLK : WM_LBUTTONUP;
    case -1:
        return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case -2:
        return down ? WM_RBUTTONDBLCLK : WM_RBUTTONUP;
    case 3:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return 0;
    }
}

// Bits of a record's payload when its size is fixed; -1 for the records whose
// callers read them, and for unknown commands.
int FixedPayloadBits(bool mouse, int command) {
    // The short form is the mouse's: a move carries two relative distances, a button one bit for
    // down and three for the click code.
    if (mouse)
        return command == Demo::MouseMove ? 2 * Demo::RelativeBits : 4;
    switch (command) {
    case Demo::AbsoluteMouse:
        return 2 * Demo::AbsoluteBits;
    case Demo::Activation:
        return 1;
    case Demo::Size:
    case Demo::KeyDown:
    case Demo::KeyUp:
    case Demo::Wheel:
        return 8;
    // Only the flag that tells the character's width is counted here. The 8 or 16 bits after it
    // are checked by DemoReplayRecord once the flag is read.
    case Demo::Char:
        return 1;
    case Demo::ScreenMode:
        return 16;
    case Demo::Close:
    case Demo::MouseEnter:
    case Demo::MouseLeave:
    case Demo::LoadingDone:
    case Demo::Filler:
        return 0;
    default:
        return -1;
    }
}

// What a record stands for, in a departure's text.
std::string RecordName(int command) {
    switch (command) {
    case Demo::AbsoluteMouse:
        return "mouse move";
    case Demo::Activation:
        return "activation";
    case Demo::Size:
        return "window size";
    case Demo::KeyDown:
        return "key down";
    case Demo::KeyUp:
        return "key up";
    case Demo::Char:
        return "typed character";
    case Demo::Close:
        return "window close";
    case Demo::MouseEnter:
        return "mouse entering";
    case Demo::MouseLeave:
        return "mouse leaving";
    case Demo::LoadingDone:
        return "end of loading";
    case Demo::Wheel:
        return "mouse wheel";
    case Demo::ScreenMode:
        return "screen mode";
    case Demo::Filler:
        return "filler";
    case Demo::RegistryRead:
        return "setting read";
    case Demo::RegistryWrite:
        return "setting write";
    case Demo::FileRead:
        return "file read";
    case Demo::Data:
        return "outside data (clipboard, display test)";
    case Demo::TransferResult:
        return "transfer result";
    default:
        return "record " + std::to_string(command);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Stream helpers

namespace {

// The result has 64 bits so that a length read from the file can be compared in bits without
// overflowing.
int64_t RemainingBits(const Buffer& buffer) {
    return static_cast<int64_t>(buffer.GetDataBitSize()) - buffer.GetReadBitPos();
}

// The zero bits that fill the stream's last byte, and nothing else, are left.
bool OnlyPaddingLeft(Buffer& buffer) {
    // The last bits are only looked at, and the read position is put back. If one of them is set,
    // they belong to a record that was cut off, and the caller must find that out itself.
    const int64_t left = RemainingBits(buffer);
    if (left >= 8)
        return false;
    const int at = buffer.GetReadBitPos();
    const bool zero = buffer.ReadBits(static_cast<int>(left), false) == 0;
    buffer.SeekReadBitPos(at);
    return zero;
}

} // namespace

// Describes the record whose header was read last, so it has to be called before the next header
// replaces demoCommand and demoNextUpdate.
std::string AppBase::DemoRecordText(const std::string& asked) const {
    const std::string name = demoShortForm ? (demoCommand == Demo::MouseMove ? "mouse move" : "mouse button")
                                           : RecordName(demoCommand);
    return "the recording's " + name + " at update " + std::to_string(demoNextUpdate) +
           (asked.empty() ? "" : " (" + asked + ")");
}

// The result is always false, so a failed read can return this call directly. The stream is
// emptied first, so that nothing run by the calls below reads on in it.
bool AppBase::DemoCutShort(const std::string& missing) {
    DemoEndStream();
    // Once the program shuts down or the user leaves, nothing more is compared.
    if (!DemoComparesRecords())
        return false;
    // The program asked for what the file no longer holds: answered with nothing, it
    // would take the player's own files for missing or unreadable and act on that.
    // The replay ends here instead, as a demo file refused at the start does.
    const std::string why = "the demo file " + demoFileName + " is cut short: " + missing;
    DemoDepart(why);
    Popup("The replay ends at update " + std::to_string(updateCount) + ": " + why + ".");
    Exit(ExitCodeFatal);
    return false; // an override of Exit must not return either
}

// Asked before a payload is read, so that a file cut short is noticed before the read position
// passes its end.
bool AppBase::DemoStreamHolds(int64_t bits) const {
    return RemainingBits(demoBuffer) >= bits;
}

bool AppBase::DemoEndsInside(const std::string& what) {
    return DemoCutShort("it ends inside " + what);
}

void AppBase::DemoEndStream() {
    // Nothing after a record that is cut short or unknown is trusted.
    demoBuffer.Clear();
    // Together with the empty buffer this makes DemoHasPending false; a header already read would
    // otherwise still count as a waiting record.
    demoNeedRecord = true;
    fastForwardToEnd = false;
}

// A header that was read but not taken counts as well. A close record at the very end has no
// payload, so the buffer alone would say that nothing is left.
bool AppBase::DemoHasPending() const {
    return !demoNeedRecord || !demoBuffer.AtEnd();
}

// Fillers bridge a gap of more than 15 updates; the record then carries the rest.
void AppBase::DemoWriteDelta() {
    // While recording, demoNextUpdate is the update of the last record written. A record 40
    // updates later becomes two fillers of 15 and a distance of 10; the reader adds them up again
    // to 40.
    int delta = std::max(updateCount - demoNextUpdate, 0);
    while (delta > Demo::MaxDelta) {
        demoRecordPos = demoBuffer.GetWriteBitPos();
        demoBuffer.WriteBits(Demo::MaxDelta, Demo::DeltaBits);
        demoBuffer.WriteBits(0, 1);
        demoBuffer.WriteBits(Demo::Filler, Demo::CommandBits);
        demoNextUpdate += Demo::MaxDelta;
        delta -= Demo::MaxDelta;
        ++demoRecordCount;
    }
    demoRecordPos = demoBuffer.GetWriteBitPos();
    demoBuffer.WriteBits(delta, Demo::DeltaBits);
    demoNextUpdate = updateCount;
    ++demoRecordCount;
}

// Writes the distance, a 0 bit for the long form and the command. The caller must write the
// payload directly after it, in the size that the replay expects.
void AppBase::DemoWriteHeader(int command) {
    DemoWriteDelta();
    demoBuffer.WriteBits(0, 1);
    demoBuffer.WriteBits(command, Demo::CommandBits);
}

// A 1 bit marks the short form, in which a single bit takes the place of the command and tells a
// button from a move.
void AppBase::DemoWriteMouseHeader(bool button) {
    DemoWriteDelta();
    demoBuffer.WriteBits(1, 1);
    demoBuffer.WriteBits(button ? Demo::MouseButton : Demo::MouseMove, 1);
}

void AppBase::DemoRecordSimple(int command) {
    if (demoRecording && !shutdown)
        DemoWriteHeader(command);
}

void AppBase::DemoRecordMousePosition(int x, int y) {
    // Positions are kept within what a 12-bit signed field holds.
    x = std::clamp(x, -2048, 2047);
    y = std::clamp(y, -2048, 2047);
    int dx = x - demoMouseX;
    int dy = y - demoMouseY;
    // A click without movement therefore has no move record before it, and DemoReplayRecord has to
    // make the move itself.
    if (dx == 0 && dy == 0)
        return;
    // Both distances must be small. A large one on either axis makes the record an absolute one.
    if (std::abs(dx) < Demo::RelativeLimit && std::abs(dy) < Demo::RelativeLimit) {
        DemoWriteMouseHeader(false);
        demoBuffer.WriteBits(dx, Demo::RelativeBits);
        demoBuffer.WriteBits(dy, Demo::RelativeBits);
    } else {
        DemoWriteHeader(Demo::AbsoluteMouse);
        demoBuffer.WriteBits(x, Demo::AbsoluteBits);
        demoBuffer.WriteBits(y, Demo::AbsoluteBits);
    }
    // The clamped position is kept, because it is the one the replay will have. After x = 3000,
    // stored as 2047, a move to 2040 is written as -7.
    demoMouseX = x;
    demoMouseY = y;
}

// Turns a live message into the record that DemoReplayRecord can replay. Messages that are not
// named here and are not mouse messages, such as WM_MOVE and WM_TIMER, leave no record. System
// keys are stored as plain ones, which HandleDeferredMessage treats alike.
void AppBase::DemoRecordMessage(const WindowMessage& message) {
    const bool mainWindow = message.window == WindowMain;
    switch (message.message) {
    case WM_ACTIVATEAPP:
        if (mainWindow) {
            DemoWriteHeader(Demo::Activation);
            demoBuffer.WriteBits(message.wParam != 0 ? 1 : 0, 1);
        }
        return;
    case WM_SIZE:
        if (mainWindow) {
            DemoWriteHeader(Demo::Size);
            demoBuffer.WriteByte(message.wParam == SIZE_MINIMIZED ? 1 : 0);
        }
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        DemoWriteHeader(Demo::KeyDown);
        demoBuffer.WriteBits(static_cast<int>(message.wParam), 8);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        DemoWriteHeader(Demo::KeyUp);
        demoBuffer.WriteBits(static_cast<int>(message.wParam), 8);
        return;
    case WM_CHAR:
        DemoWriteHeader(Demo::Char);
        // The 1 announces a 16-bit character. The replay also accepts a 0 followed by 8 bits.
        demoBuffer.WriteBits(1, 1);
        demoBuffer.WriteBits(static_cast<int>(message.wParam & 0xFFFF), 16);
        return;
    case WM_CLOSE:
        if (mainWindow || message.window == WindowInvisible)
            DemoWriteHeader(Demo::Close);
        return;
    case WM_MOUSEWHEEL:
        DemoWriteHeader(Demo::Wheel);
        // The same count of notches that HandleDeferredMessage works out. It is kept in a signed
        // byte, so one notch back is stored as -1 and read back with its sign.
        demoBuffer.WriteBits(static_cast<int8_t>(static_cast<int16_t>(message.wParam >> 16) / WHEEL_DELTA),
                             8);
        return;
    default:
        break;
    }
    if (message.message < WM_MOUSEMOVE || message.message > WM_MBUTTONUP)
        return;
    // The position goes in front of the button record, which holds no coordinates of its own.
    DemoRecordMousePosition(ParamX(message.lParam), ParamY(message.lParam));
    int clicks = ClickCode(message.message);
    if (clicks != 0) {
        DemoWriteMouseHeader(true);
        demoBuffer.WriteBits(IsButtonDown(message.message) ? 1 : 0, 1);
        demoBuffer.WriteBits(clicks, 3);
    }
}

// ---------------------------------------------------------------------------
// Playback

bool AppBase::DemoReadNextCommand() {
    // A header is read once and then kept in demoCommand and demoShortForm until someone takes the
    // record by setting demoNeedRecord. Calls before its update find the same header and return
    // false, so this may be called as often as needed.
    if (demoNeedRecord) {
        // The second test keeps the addition of the distance below from overflowing.
        if (OnlyPaddingLeft(demoBuffer) || demoNextUpdate > INT_MAX - Demo::MaxDelta) {
            DemoEndStream();
            return false;
        }
        const auto header = [this] {
            return DemoEndsInside("the header of the record after update " + std::to_string(demoNextUpdate));
        };
        // The check has two parts because the form bit decides how many command bits follow: one
        // for the mouse, CommandBits otherwise.
        if (!DemoStreamHolds(Demo::DeltaBits + 1))
            return header();
        demoRecordPos = demoBuffer.GetReadBitPos();
        int delta = demoBuffer.ReadBits(Demo::DeltaBits, false);
        bool mouse = demoBuffer.ReadBits(1, false) != 0;
        int bits = mouse ? 1 : Demo::CommandBits;
        if (!DemoStreamHolds(bits))
            return header();
        demoNextUpdate += delta;
        demoShortForm = mouse;
        demoCommand = demoBuffer.ReadBits(bits, false);
        ++demoRecordCount;
        demoNeedRecord = false;
    }
    return updateCount == demoNextUpdate;
}

// Takes the next record only if it is due at this update and has the wanted command. Its payload
// is still unread then, and the caller must read all of it before anything else touches the
// stream. On a refusal the header stays for whoever it belongs to.
bool AppBase::DemoTakeRecord(int command) {
    if (!demoPlayback || !DemoHasPending())
        return false;
    if (!DemoReadNextCommand() || demoShortForm || demoCommand != command)
        return false;
    demoNeedRecord = true;
    return true;
}

bool AppBase::DemoReadBytes(std::vector<uint8_t>& bytes, const std::string& what) {
    bytes.clear();
    if (!DemoStreamHolds(32))
        return DemoEndsInside(what);
    uint32_t length = static_cast<uint32_t>(demoBuffer.ReadInt32());
    // The length is compared with what the stream still holds before memory is set aside, so that
    // a damaged length cannot ask for gigabytes. Widening it first keeps the multiplication from
    // wrapping.
    if (static_cast<int64_t>(length) * 8 > RemainingBits(demoBuffer))
        return DemoEndsInside(what + ": of its " + std::to_string(length) + " bytes it holds " +
                              std::to_string(RemainingBits(demoBuffer) / 8));
    bytes.resize(length);
    demoBuffer.ReadBytes(bytes.data(), static_cast<int>(length));
    return true;
}

void AppBase::DemoSkipRecord() {
    // A record that its operation did not ask for at its update: the replay has
    // gone out of step with the recording. Its payload is passed over so that the
    // rest can go on.
    OutputDebugFormat("Demo: record %d at update %d was not taken\n", demoCommand, demoNextUpdate);
    if (DemoComparesRecords())
        DemoDepart("the recording's " + RecordName(demoCommand) + " at update " +
                   std::to_string(demoNextUpdate) + " was not asked for by this replay");
    const std::string what = DemoRecordText();
    demoNeedRecord = true;
    std::vector<uint8_t> bytes;
    // The success bit, then what a success carries.
    const auto succeeded = [this, &what] {
        return DemoStreamHolds(1) ? demoBuffer.ReadBits(1, false) != 0 : DemoEndsInside(what);
    };
    // Records carry no total size, so each payload has to be read exactly as it was written, or
    // the next header would start at the wrong bit. A change to a written layout needs the same
    // change here.
    switch (demoCommand) {
    case Demo::RegistryRead:
        if (succeeded()) {
            if (!DemoStreamHolds(32)) {
                DemoEndsInside(what);
                return;
            }
            // A successful read holds a 32-bit number and then bytes with their length in front.
            demoBuffer.ReadInt32();
            DemoReadBytes(bytes, what);
        }
        break;
    case Demo::RegistryWrite:
        succeeded();
        break;
    case Demo::FileRead:
        if (succeeded())
            DemoReadBytes(bytes, what);
        break;
    case Demo::Data:
        DemoReadBytes(bytes, what);
        break;
    case Demo::TransferResult:
        if (!DemoStreamHolds(32 + 8 + 16)) {
            DemoEndsInside(what);
            return;
        }
        demoBuffer.ReadInt32();
        demoBuffer.ReadByte();
        demoBuffer.ReadString();
        break;
    default:
        // The size of this payload is unknown, so the start of the next record cannot be found and
        // the stream ends here.
        DemoEndStream();
        break;
    }
}

bool AppBase::DemoComparesRecords() const {
    return demoPlayback && !userExitRequested && !shutdown;
}

// Called when an operation finds no record for itself. A stream that ran out before demoLength
// ends the replay; otherwise the difference is noted as a departure and the caller goes on with
// its own answer.
void AppBase::DemoAskedUnrecorded(const std::string& what) {
    if (!DemoComparesRecords())
        return;
    if (!DemoHasPending()) {
        // Every read the recording made before its last update has its record: a
        // file that holds none then is cut short. After the recording's end the run
        // goes on without it.
        if (updateCount < demoLength)
            DemoCutShort("it holds no records after update " + std::to_string(demoNextUpdate) +
                         ", where its recording went on to update " + std::to_string(demoLength) +
                         "; this replay asks for " + what + " at update " + std::to_string(updateCount));
        return;
    }
    std::string next = "its next record";
    // The next record can be named only if its header has already been read.
    if (!demoNeedRecord)
        next = "its next record, " + (demoShortForm ? std::string("of the mouse") : RecordName(demoCommand)) +
               " at update " + std::to_string(demoNextUpdate);
    DemoDepart("this replay asked for " + what + ", which the recording did not ask for now (" + next + ")");
}

void AppBase::DemoDepart(const std::string& why) {
    demoFollow.Depart(updateCount, why);
}

// Lets a later read of the same path in this replay be answered from the disk, where the
// recording's content may no longer fit.
void AppBase::NoteFileWritten(const std::string& path) {
    if (demoPlayback)
        demoFollow.NoteFileWritten(path);
}

// A recording collects the markers with their updates. A replay hands each one it passes to
// demoFollow, together with the collected ones, for comparison.
void AppBase::DemoCheckpoint(const std::string& text) {
    // A marker's text is kept with a 16-bit length.
    const DemoMarker passed{text.substr(0, 0xFFFF), updateCount};
    if (demoRecording && !shutdown) {
        demoMarkers.push_back(passed);
        return;
    }
    // After the recording's end the run goes on without it.
    if (!demoPlayback || shutdown || updateCount > demoLength)
        return;
    demoFollow.Pass(passed, demoMarkers);
}

// Returns true while something must still happen at the present update: a playback dialog is open,
// or records for it may be waiting.
bool AppBase::DemoHoldsUpdate() {
    if (!demoPlayback)
        return false;
    if (demoDialog)
        return true;
    // When the last record has been taken, demoNextUpdate is still its update. Equality then means
    // that the following header is unread and may have a distance of 0, so the update is not
    // finished.
    if (!DemoHasPending() || updateCount != demoNextUpdate)
        return false;
    // A record written by an operation that has had its turn at this update
    // already will never be asked for.
    if (!demoNeedRecord && !demoShortForm && Demo::IsCallerRecord(demoCommand))
        DemoSkipRecord();
    // Asked again, because skipping may have taken the last record or emptied the stream.
    return DemoHasPending() && updateCount == demoNextUpdate;
}

void AppBase::DemoPlaybackStep() {
    if (!demoPlayback || demoDialog)
        return;
    // The loop goes on after each record until the header of a later one has been read. Only that
    // header moves demoNextUpdate forward, so it has to be read while the update of the record
    // before it lasts.
    while (!shutdown && updateCount == demoNextUpdate && DemoHasPending()) {
        if (!DemoReadNextCommand())
            break;
        if (!demoShortForm && Demo::IsCallerRecord(demoCommand))
            break; // its operation reads it
        // Marked as taken before it is replayed, because the replayed input may itself start a
        // file or setting read, which must find the following record and not this one.
        demoNeedRecord = true;
        DemoReplayRecord();
    }
}

void AppBase::DemoReplayRecord() {
    int bits = FixedPayloadBits(demoShortForm, demoCommand);
    if (bits < 0) {
        DemoEndStream(); // no record the program writes
        return;
    }
    if (!DemoStreamHolds(bits)) {
        DemoEndsInside(DemoRecordText());
        return;
    }
    // A button message moves the mouse to its position first. When it did move,
    // its move record came just before; otherwise the move is made here.
    const bool afterMove = demoMouseMoved;
    // Cleared for every record, so that only a move directly before the button counts.
    demoMouseMoved = false;
    if (demoShortForm) {
        if (demoCommand == Demo::MouseMove) {
            // The distances are signed and add to the last position, which the recording tracked
            // in the same way. A lost or skipped move would shift the relative ones after it until
            // the next absolute position.
            demoMouseX += demoBuffer.ReadBits(Demo::RelativeBits, true);
            demoMouseY += demoBuffer.ReadBits(Demo::RelativeBits, true);
            lastInputTime = lastTimerTick;
            MoveDisplayCursor(demoMouseX, demoMouseY);
            widgetManager->MouseMove(demoMouseX, demoMouseY);
            demoMouseMoved = true;
        } else {
            bool down = demoBuffer.ReadBits(1, false) != 0;
            int clicks = demoBuffer.ReadBits(3, true);
            if (uint32_t message = ButtonMessage(down, clicks))
                DispatchMouseButton(message, demoMouseX, demoMouseY, !afterMove);
        }
        return;
    }
    switch (demoCommand) {
    case Demo::AbsoluteMouse:
        demoMouseX = demoBuffer.ReadBits(Demo::AbsoluteBits, true);
        demoMouseY = demoBuffer.ReadBits(Demo::AbsoluteBits, true);
        lastInputTime = lastTimerTick;
        MoveDisplayCursor(demoMouseX, demoMouseY);
        widgetManager->MouseMove(demoMouseX, demoMouseY);
        demoMouseMoved = true;
        break;
    case Demo::Activation:
        // ApplyActivation takes the new state from this flag, so it has to be set first.
        active = demoBuffer.ReadBits(1, false) != 0;
        ApplyActivation();
        break;
    case Demo::Size:
        ApplyMinimized(demoBuffer.ReadByte() != 0);
        break;
    case Demo::KeyDown: {
        int key = demoBuffer.ReadBits(8, false);
        // Live keys are noted in OnWindowMessage, which a replayed key does not pass through.
        // DispatchKeyDown needs the modifiers for its test of Escape.
        NoteModifierKey(key, true);
        DispatchKeyDown(key);
        break;
    }
    case Demo::KeyUp: {
        int key = demoBuffer.ReadBits(8, false);
        NoteModifierKey(key, false);
        lastInputTime = lastTimerTick;
        widgetManager->KeyUp(key);
        break;
    }
    case Demo::Char: {
        bool wide = demoBuffer.ReadBits(1, false) != 0;
        int charBits = wide ? 16 : 8;
        // The width is known only after the flag, so the check at the top could not cover the
        // character itself.
        if (!DemoStreamHolds(charBits)) {
            DemoEndsInside(DemoRecordText());
            return;
        }
        int ch = demoBuffer.ReadBits(charBits, false);
        lastInputTime = lastTimerTick;
        widgetManager->KeyChar(static_cast<wchar_t>(ch));
        break;
    }
    case Demo::Close:
        // userExitRequested is left alone, because it was the recorded user who closed the window
        // and not the one watching.
        Shutdown();
        break;
    case Demo::MouseEnter:
        mouseIn = true;
        EnforceCursor();
        break;
    case Demo::MouseLeave:
        // The widgets hear of the exit before mouseIn changes, in the same order as in
        // HandleTimerTick.
        widgetManager->MouseExit(demoMouseX, demoMouseY);
        mouseIn = false;
        EnforceCursor();
        break;
    case Demo::LoadingDone:
        demoLoadingDone = true;
        break;
    case Demo::Wheel:
        widgetManager->MouseWheel(demoBuffer.ReadBits(8, true));
        break;
    case Demo::ScreenMode:
        // Only the two recorded values are taken over. No window or display is changed here.
        windowed = demoBuffer.ReadByte() != 0;
        refreshRate = demoBuffer.ReadByte();
        break;
    default: // filler
        break;
    }
}

// ---------------------------------------------------------------------------
// Outcomes that pass through the demo

void AppBase::DemoSyncBuffer(Buffer& buffer) {
    // While recording, the buffer's content is written out and left as it is. During playback it
    // is replaced by the recorded content, so the caller goes on with what the recording saw.
    // Without a demo nothing happens.
    if (demoRecording && !shutdown) {
        DemoWriteHeader(Demo::Data);
        demoBuffer.WriteInt32(buffer.GetDataLength());
        demoBuffer.WriteBytes(buffer.GetData(), buffer.GetDataLength());
        return;
    }
    if (!demoPlayback || userExitRequested)
        return;
    if (!DemoTakeRecord(Demo::Data)) {
        DemoAskedUnrecorded("outside data (clipboard, display test)");
        return;
    }
    std::vector<uint8_t> bytes;
    if (!DemoReadBytes(bytes, DemoRecordText()))
        return;
    // The buffer is emptied only after the recorded bytes were read in full; until then a failure
    // leaves the caller its own content.
    buffer.Clear();
    buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
}

// Sends the value through a one-byte buffer, so recording and replay need no separate case for it.
// Without a demo the same byte is read back and the value does not change.
void AppBase::DemoSyncBool(bool& value) {
    Buffer buffer;
    buffer.WriteByte(value ? 1 : 0);
    DemoSyncBuffer(buffer);
    buffer.SeekToStart();
    value = buffer.ReadByte() != 0;
}

void AppBase::DemoSyncString(std::string& text) {
    Buffer buffer;
    buffer.WriteString(text);
    DemoSyncBuffer(buffer);
    buffer.SeekToStart();
    text = buffer.ReadString();
}

// Fills the buffer from a file and returns false, with the buffer left empty, when that fails.
// noSync goes to the disk even during playback and leaves no record, so its outcome can differ
// between a recording and its replay.
bool AppBase::ReadBufferFromFile(const std::string& path, Buffer& buffer, Platform::FileKind kind,
                                 bool noSync) {
    buffer.Clear();
    if (demoPlayback && !noSync) {
        // A read that the recording did not make at this update is answered like a missing file.
        if (!DemoTakeRecord(Demo::FileRead)) {
            DemoAskedUnrecorded("a read of " + path);
            return false;
        }
        const std::string what = DemoRecordText("a read of " + path);
        if (!DemoStreamHolds(1))
            return DemoEndsInside(what);
        DemoFollow::Found recorded;
        recorded.present = demoBuffer.ReadBits(1, false) != 0;
        // A recorded failure is a single 0 bit with no bytes after it. Only a success goes on to
        // the length and the content.
        if (recorded.present && !DemoReadBytes(recorded.bytes, what))
            return false;
        // What the replay wrote there itself it reads back from the disk.
        const DemoFollow::Found handed = demoFollow.FileRead(
            path, recorded,
            [&path, kind] {
                // The disk is touched only if demoFollow.FileRead calls this function.
                DemoFollow::Found own;
                own.present = ReadWholeFile(path, own.bytes, kind);
                return own;
            },
            updateCount);
        if (!handed.present)
            return false;
        buffer.SetData(handed.bytes.data(), static_cast<int>(handed.bytes.size()));
        return true;
    }
    std::vector<uint8_t> bytes;
    bool ok = ReadWholeFile(path, bytes, kind);
    if (ok)
        buffer.SetData(bytes.data(), static_cast<int>(bytes.size()));
    // Failed reads are recorded too, so that the replay finds the same files missing.
    // DemoSkipRecord relies on this order of success bit, length and bytes.
    if (demoRecording && !noSync && !shutdown) {
        DemoWriteHeader(Demo::FileRead);
        demoBuffer.WriteBits(ok ? 1 : 0, 1);
        if (ok) {
            demoBuffer.WriteInt32(static_cast<int>(bytes.size()));
            demoBuffer.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
    return ok;
}

void AppBase::TakeDemoSwitchFromEnvironment() {
    // The path is made absolute at once, so that a later change of the working directory does not
    // move the demo file. If that fails, the name is used as given.
    auto absolute = [](const char* name) {
        std::error_code error;
        std::filesystem::path path = std::filesystem::absolute(name, error);
        return error ? std::string(name) : path.string();
    };
    // Playback wins when both variables are set, so the two flags are not both raised here. An
    // empty variable counts as not set.
    if (const char* play = std::getenv("KIT_DEMO_PLAY"); play && *play) {
        demoPlayback = true;
        demoFileName = absolute(play);
    } else if (const char* record = std::getenv("KIT_DEMO_RECORD"); record && *record) {
        demoRecording = true;
        demoFileName = absolute(record);
    }
}

} // namespace Kit
