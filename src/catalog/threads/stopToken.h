#pragma once

// Asked to stop: shared by whoever may ask (the Stop button, a reader, a full
// catalogue) and whoever must stop (the walk between entries, a reader).
class StopToken
{
public:
    void request() { stopRequested = true; }
    void reset() { stopRequested = false; }
    bool requested() const { return stopRequested; }

private:
    bool stopRequested = false;
};
