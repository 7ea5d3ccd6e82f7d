#pragma once

// Hears the long link's status numbers. Called on the kit's thread.
class StateObserver
{
public:
    virtual void OnStatus(int status) = 0;

protected:
    ~StateObserver() = default;
};
