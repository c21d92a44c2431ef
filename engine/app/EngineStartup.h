// Engine start and stop: the environment, the log and its banner, the handle
// pools, the sound module and the random seed. Only the application shells
// (BaseApp.h) call these.
#pragma once

#include <cstdint>

#include "engine/core/Environment.h"

// major 2, minor 9, build 420
constexpr uint32_t ENGINE_VERSION = 0x020901A4;

struct EngineInitInfo {
    uint8_t m_bNoLog : 1;         // make no log
    uint8_t m_bLogConsole : 1;    // console echo of the log; start-up clears it
    uint8_t m_bSound : 1;         // load the sound module at 44,100 Hz
    uint8_t m_bExtraModule : 1;   // run the extra-module step with m_nExtraModule
    const char* m_szLogName;      // null or empty: the executable's base name
    const char* m_szSoundModule;  // null: "BASS.DLL"
    uint32_t m_nExtraModule;

    EngineInitInfo()
        : m_bNoLog(0),
          m_bLogConsole(0),
          m_bSound(0),
          m_bExtraModule(0),
          m_szLogName(nullptr),
          m_szSoundModule(nullptr),
          m_nExtraModule(0) {}
};

int EngineStartup(uint32_t version, InstanceHandle instance, EngineInitInfo* info,
                  const char* banner);
int EngineShutdown(const char* text);
