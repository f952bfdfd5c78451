// The progress bar on stderr: frames done, frames per second and time left. It is
// drawn only when asked for and stderr is a terminal.
#pragma once
#include <chrono>
#include <cstdint>

class Progress {
public:
    Progress(int32_t total, bool wanted);
    void update(int32_t done);
    void finish();
    double seconds() const;

private:
    int32_t total_;
    bool shown_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};
