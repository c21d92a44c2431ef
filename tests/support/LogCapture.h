#pragma once
// Opens the process's log under a name of the test's own and reads back the
// messages written since the last Take (time stamps stripped). The file is
// removed when the capture ends.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/files/Files.h"

namespace testsupport {

class LogCapture {
public:
    explicit LogCapture(const std::string& name)
        : m_path(platform::files::ExecutableFolder() + name + "~0.log") {
        ReleaseLog();
        CreateLog(name.c_str(), 0, false);
    }
    ~LogCapture() {
        ReleaseLog();
        std::remove(m_path.c_str());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Take() {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        std::vector<std::string> lines;
        size_t start = m_read;
        for (size_t end; (end = all.find("\n\r", start)) != std::string::npos; start = end + 2) {
            std::string line = all.substr(start, end - start);
            // "[hh:mm:ss] " in front of every message.
            lines.push_back(line.size() > 11 && line[0] == '[' ? line.substr(11) : line);
        }
        m_read = start;
        return lines;
    }

private:
    std::string m_path;
    size_t m_read = 0;
};

}  // namespace testsupport
