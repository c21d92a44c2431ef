// TempFolder: the test backend of the file layer. Each instance is a fresh
// folder under the system's temporary directory, removed with everything in
// it when the instance ends, so tests never touch the source tree or each
// other.
#pragma once

#include <string>

namespace platform::files {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& Path() const { return m_path; }
    // Path() + relative.
    std::string operator/(const std::string& relative) const { return m_path + relative; }

    // Writes `bytes` to Path() + relative, creating parent folders.
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    // The whole file, "" when it can't be read.
    std::string ReadFile(const std::string& relative) const;
    void MakeFolder(const std::string& relative) const;

private:
    std::string m_path;
};

}  // namespace platform::files
