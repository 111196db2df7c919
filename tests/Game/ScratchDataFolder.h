#pragma once
// A fresh working folder for a test's data files, for code that reads its data
// from fixed places below the working folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace Kit {

// A new folder "<tag>_XXXXXX" under the system's temporary folder, the working
// folder while it lives; afterwards the previous one is back and the folder is
// removed.
class ScratchDataFolder {
public:
    explicit ScratchDataFolder(const std::string& tag) : previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~ScratchDataFolder() {
        std::filesystem::current_path(previous);
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    // Writes a file below the folder, making its folders.
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

} // namespace Kit
