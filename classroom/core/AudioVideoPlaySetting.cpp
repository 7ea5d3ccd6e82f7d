/*
 * Gives the virtual destructor its one out-of-line definition, with default behaviour.
 */
#include "AudioVideoPlaySetting.h"

AudioVideoPlaySetting::~AudioVideoPlaySetting() = default;
