// Reads arbitrary bytes as the save file, plain and scrambled. Whatever loads is
// written again, and that file must load and write the very same bytes: a save may
// drop what it cannot represent, but never write what it cannot read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Framework/Files/PakInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/PlayerManager.h"

namespace {

std::string Scrambled(std::string bytes) {
    Kit::PakKeyState state = Kit::PakKeyState::Initial();
    Kit::GetSharedPakInterface().Scramble(bytes.data(), bytes.data(), static_cast<int>(bytes.size()), state);
    return bytes;
}

bool ReadAndWrite(const std::string& input, bool scrambled, std::string& written) {
    Kit::HSDB scores;
    Kit::PlayerManager manager(scores);
    Kit::PlayerManagerServices quiet;
    quiet.log = [](const std::string&) {};
    manager.SetServices(quiet);
    if (!manager.ReadPlayersText(input, scrambled))
        return false;
    return manager.BuildFileBytes(written, scrambled);
}

void Check(const std::string& input, bool scrambled) {
    std::string first;
    if (!ReadAndWrite(input, scrambled, first))
        return;
    std::string second;
    if (!ReadAndWrite(first, scrambled, second) || second != first)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = Kit::SetDebugLogFile("/dev/null");
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, false);
    // The same text as the scrambled file holds it.
    Check(Scrambled(bytes), true);
    return 0;
}
