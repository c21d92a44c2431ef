// The parts of the generated data, each filling its resource sets or
// writing its files.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/ResourceSet.h"

namespace assetgen {

// A quick-talk phrase of SpeakList.xml (GBK texts).
struct Phrase {
    int cmdid;
    std::string name, female, male;
};
const std::vector<Phrase>& Phrases();

// Emotions: the count of Framework.EmotionAll's frames and Emotion/NN.gif.
inline constexpr int kEmotionCount = 24;

void MakeGameResources(ResourceSet& game);
void MakeFrameworkResources(ResourceSet& framework, ResourceSet& video);
// `speech` is the espeak-ng program; empty or failing, the play names are tones.
void MakeSoundResources(ResourceSet& sound, const std::string& speech);

// Picture helpers shared by the resources and the files beside them.
Canvas EmotionPicture(int index, int size);
Canvas ItemIcon(int id, int size);

// Files beside the executable (path '/' separated, bytes).
std::vector<FileEntry> MakeDataFiles();

}  // namespace assetgen
