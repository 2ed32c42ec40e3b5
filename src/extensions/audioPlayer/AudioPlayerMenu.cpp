/*
 * Adds nothing to the base menu beyond its own type.
 */
#include "extensions/audioPlayer/AudioPlayerMenu.h"

AudioPlayerMenu::AudioPlayerMenu() = default;

AudioPlayerMenu::~AudioPlayerMenu() = default;
