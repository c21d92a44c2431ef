#include "engine/app/EngineStartup.h"

#include "engine/core/Des.h"
#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/pack/FileData.h"
#include "engine/sound/Sound.h"
#include "platform/shell/Shell.h"
#include "platform/window/Clock.h"

// The extra-module step (flag bit 3) has no work in this program: its start
// always succeeds and its stop does nothing, so it is not called out.

int EngineStartup(uint32_t version, InstanceHandle instance, EngineInitInfo* info,
                  const char* banner) {
    if (version != ENGINE_VERSION || !info) return 0;
    Environment::Init(instance);
    if (!info->m_bNoLog) {
        // The log never gets a console, whatever the caller asked for.
        info->m_bLogConsole = 0;
        CreateLog(info->m_szLogName, 0, false);
        platform::shell::SetLogSink([](const char* line) { WriteLog(LOG_INFO, "%s", line); });
    }
    if (banner) {
        WriteLog(LOG_INFO, "%s", banner);
        WriteLog(LOG_INFO, "Version: %d.%d.%d", int(ENGINE_VERSION >> 24),
                 int((ENGINE_VERSION >> 16) & 0xFF), int(ENGINE_VERSION & 0xFFFF));
    }
    LogEngineNotice(nullptr);
    if (!InitHandlePools()) return 0;
    if (info->m_bSound)
        LoadSoundModule(info->m_szSoundModule ? info->m_szSoundModule : "BASS.DLL", 44100);
    SetRandomSeed(static_cast<uint32_t>(platform::window::TickCount()));
    return 1;
}

int EngineShutdown(const char* text) {
    if (text) WriteLog(LOG_INFO, "%s", text);
    DetachAllPacks();
    UnloadSoundModule();
    platform::shell::SetLogSink(nullptr);
    ReleaseLog();
    return 1;
}
