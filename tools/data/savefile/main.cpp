// kit_savefile: the game's save file (SaveSlots.qz) from a plain one and back.
//   kit_savefile write <plain.xml> <SaveSlots.qz>   the players of a plain save file, read
//                                                   as the game reads them, written scrambled
//   kit_savefile show <SaveSlots.qz>                the scrambled save file as plain XML,
//                                                   without the checksum line (an edited
//                                                   copy would not match it)
// Both go through the player manager, so a file it does not read is refused (exit
// code 1) rather than passed on.
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChecksum.h"

#include <cstdio>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage:\n"
                         "  kit_savefile write <plain.xml> <SaveSlots.qz>\n"
                         "  kit_savefile show <SaveSlots.qz>\n");
    return 2;
}

// A player manager that keeps the save's lines on the error output.
struct Saves {
    Kit::HSDB scores;
    Kit::PlayerManager players{scores};
    Saves() {
        Kit::PlayerManagerServices services;
        services.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
        players.SetServices(services);
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Saves saves;
    if (mode == "write" && argc == 4) {
        if (!saves.players.ReadPlayersFile(argv[2], false) || saves.players.HasNoPlayers()) {
            std::fprintf(stderr, "kit_savefile: %s holds no players the game reads\n", argv[2]);
            return 1;
        }
        if (!saves.players.WritePlayersFile(argv[3], true)) {
            std::fprintf(stderr, "kit_savefile: %s could not be written\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (mode == "show" && argc == 3) {
        std::string plain;
        if (!saves.players.ReadPlayersFile(argv[2], true) || !saves.players.BuildFileBytes(plain, false)) {
            std::fprintf(stderr, "kit_savefile: %s does not read as a save file\n", argv[2]);
            return 1;
        }
        Kit::TakeSaveChecksum(plain);
        std::fwrite(plain.data(), 1, plain.size(), stdout);
        return 0;
    }
    return Usage();
}
