#pragma once

#include "Game/Progress/Player.h"

#include <filesystem>
#include <string>

namespace Kit {

class PlayerManager;

// A player with every kind of record: `days` days in each of two locations, with
// recipes, equipment, fridge products, collections, components and segments, slots,
// trophies, notices, movies and town upgrades. Every value depends on
// `generation`, so that two generations differ everywhere.
Player MakeSamplePlayer(const std::wstring& name, int days, int generation);

// Replaces the manager's players with `count` sample players of that generation
// (the last one current).
void FillWithSamplePlayers(PlayerManager& manager, int count, int days, int generation);

// A fresh folder below the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& tag);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string Join(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

std::string ReadWholeDiskFile(const std::string& path);

} // namespace Kit
