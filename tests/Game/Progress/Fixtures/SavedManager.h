/*
 * Wires a player manager for tests: its root is the folder's data subfolder, and its log service
 * appends to a vector through a pointer to this struct, which must therefore stay where it was
 * built.
 */
#pragma once

#include "Fixtures/ProgressFixtures.h"
#include "Game/Progress/PlayerManager.h"

#include <string>
#include <vector>

namespace Kit {

// A manager saving below a temporary folder, with its log lines kept.
struct SavedManager {
    explicit SavedManager(const TemporaryFolder& folder) : manager(scores, Settings(folder)) {
        PlayerManagerServices services;
        services.log = [this](const std::string& line) { log.push_back(line); };
        manager.SetServices(services);
    }
    static SaveFileSettings Settings(const TemporaryFolder& folder) {
        SaveFileSettings settings;
        settings.rootFolder = folder.Join("data");
        settings.folder = "Quillon/Saves";
        return settings;
    }
    // Declared before manager because members are built in this order and the manager's
    // constructor takes it.
    HSDB scores;
    PlayerManager manager;
    std::vector<std::string> log;
};

} // namespace Kit
