// Engine start and stop: the environment, the log and its banner, the handle
// pools, the sound module and the random seed. Only the application shells
// (BaseApp.h) call these.
#pragma once

#include <cstdint>

#include "engine/core/Environment.h"

// major 2, minor 9, build 420
constexpr uint32_t ENGINE_VERSION = 0x020901A4;

struct EngineInitInfo {
    // Bits 0 to 3: m_bNoLog, m_bLogConsole, m_bSound and the extra-module step.
    uint8_t flags;
    const char* m_szLogName;      // null or empty: the executable's base name
    const char* m_szSoundModule;  // null: "BASS.DLL"
    uint32_t m_nExtraModule;

    EngineInitInfo()
        : flags(0), m_szLogName(nullptr), m_szSoundModule(nullptr), m_nExtraModule(0) {}
};

constexpr uint8_t ENGINE_NO_LOG = 0x01;
constexpr uint8_t ENGINE_LOG_CONSOLE = 0x02;
constexpr uint8_t ENGINE_SOUND = 0x04;
constexpr uint8_t ENGINE_EXTRA_MODULE = 0x08;

int EngineStartup(uint32_t version, InstanceHandle instance, EngineInitInfo* info,
                  const char* banner);
int EngineShutdown(const char* text);
