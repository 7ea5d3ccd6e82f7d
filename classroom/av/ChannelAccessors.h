#pragma once

// The four channels a lesson may name, handed to the facade; each is made
// when first asked for.
class ChannelAccessors
{
public:
    static void wireAll();
};
