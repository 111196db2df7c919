// The demo records of the diagnostics: results of HTTP transfers, the crash mark,
// and the private texts a copy for a crash report leaves out.
#include "Framework/App/AppBase.h"
#include "Framework/App/Demo.h"

namespace Kit {

void AppBase::DemoRecordTransferResult(int transferId, int result, const std::string& content) {
    if (!demoRecording || shutdown)
        return;
    DemoWriteHeader(Demo::TransferResult);
    demoBuffer.WriteInt32(transferId);
    demoBuffer.WriteByte(static_cast<uint8_t>(result));
    demoBuffer.WriteString(content);
}

bool AppBase::DemoTakeTransferResult(int transferId, int& result, std::string& content) {
    if (!demoPlayback || !DemoHasPending() || !DemoReadNextCommand())
        return false;
    if (demoShortForm || demoCommand != Demo::TransferResult)
        return false;
    if (!DemoStreamHolds(32 + 8 + 16))
        return DemoEndsInside(DemoRecordText("the result of transfer " + std::to_string(transferId)));
    // The record may belong to another transfer; then it stays for that one.
    int start = demoBuffer.GetReadBitPos();
    if (demoBuffer.ReadInt32() != transferId) {
        demoBuffer.SeekReadBitPos(start);
        return false;
    }
    result = demoBuffer.ReadByte();
    content = demoBuffer.ReadString();
    demoNeedRecord = true;
    return true;
}

void AppBase::DemoRecordCrash() {
    if (demoRecording)
        DemoWriteHeader(Demo::Filler);
}

void AppBase::NoteDemoPrivateBytes(size_t count) {
    if (count > 0)
        demoPrivateSpans.push_back(
            {demoBuffer.GetWriteBitPos() - static_cast<int>(8 * count), static_cast<int>(count)});
}

} // namespace Kit
