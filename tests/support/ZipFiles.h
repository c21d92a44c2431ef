#pragma once
// Zip archives made on the spot for tests with minizip.
#include <string>
#include <utility>
#include <vector>

#include "engine/pack/PackWriter.h"

namespace testsupport {

// A zip archive whose entries are all stored and sealed with traditional zip
// encryption, as the engine's pack writer seals them.
inline bool WriteSealedZip(const std::string& path,
                           const std::vector<std::pair<std::string, std::string>>& entries,
                           const char* password) {
    PackWriter pack;
    if (!pack.Open(path.c_str())) return false;
    for (const auto& [name, data] : entries)
        pack.Add(name.c_str(), data.data(), data.size(), password, false);
    return pack.Close();
}

}  // namespace testsupport
