// A whole run of the client against the local table server: the start-up
// record the lobby would leave for the client, written into the client's
// data folder, and the command line that names it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/dataservice/StartupRecord.h"
#include "platform/files/Files.h"
#include "platform/window/CommandLine.h"

// The port the server printed on its first line ("" when it did not).
inline std::string ListeningPort(const std::string& listening) {
    const char* prefix = "listening on 127.0.0.1:";
    return listening.rfind(prefix, 0) == 0 ? listening.substr(std::strlen(prefix)) : "";
}

// Writes SharedData/KEY.rec beside the program for (areaId, numId, login) at
// 127.0.0.1:port and points the command line at it; the record's path.
inline std::string PrepareLocalRun(const std::string& key, const std::string& port, uint32_t areaId,
                                   uint32_t numId, const char* login, const char* name) {
    platform::dataservice::StartupRecordFields f;
    f.host = "127.0.0.1";
    f.port = port;
    f.areaId = areaId;
    f.numId = numId;
    f.login = login;
    f.name = name;
    const std::string records = platform::files::ExecutableFolder() + "SharedData";
    mkdir(records.c_str(), 0755);
    const std::string path = records + "/" + key + ".rec";
    {
        std::ofstream out(path, std::ios::binary);
        out << platform::dataservice::BuildStartupRecord(f);
    }
    const std::string exe = platform::files::ExecutablePath();
    const char* argv[] = {exe.c_str(), key.c_str()};
    platform::window::SetCommandLineArgs(2, argv);
    return path;
}
