add_client_bench(audio_mixer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioMixerBench.cpp LIBS platform_audio)
