/*
 * Fills the accessor table of AudioVideoManager; it has to run before the first changeChannel,
 * which otherwise finds no channel to enter.
 */
#include "ChannelAccessors.h"

#include "AudioVideoManager.h"
#include "Processing_A_Channel.h"
#include "Processing_B2_Channel.h"
#include "Processing_B_Channel.h"
#include "Processing_C_Channel.h"

void ChannelAccessors::wireAll()
{
    // getInstance is called inside the lambda, so registering creates no channel.
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(2, [] { return static_cast<AudioVideoBase *>(Processing_B_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(3, [] { return static_cast<AudioVideoBase *>(Processing_B2_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(4, [] { return static_cast<AudioVideoBase *>(Processing_C_Channel::getInstance()); });
}
