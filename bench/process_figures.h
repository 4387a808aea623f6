// What the first-sound benchmark reads of a running program in /proc: its GUI thread's CPU
// time, its memory, its whole CPU time, and the machine's load.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace bench {

// The main thread's time on the CPU, in ns: the GUI thread is idle when it stops growing.
inline long long MainThreadCpuNs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    stat >> ns;
    return ns;
}

struct Memory {
    double rssMb = -1, pssMb = -1, privateMb = -1;  // private: clean and dirty pages no other process shares
    double anonMb = -1;  // pages of no file: the heap, stacks, pictures; what the process itself fills
};

inline Memory MemoryOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory m;
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Rss:", 0) == 0) m.rssMb = std::atof(line.c_str() + 4) / 1024.0;
        if (line.rfind("Pss:", 0) == 0) m.pssMb = std::atof(line.c_str() + 4) / 1024.0;
        if (line.rfind("Anonymous:", 0) == 0) m.anonMb = std::atof(line.c_str() + 10) / 1024.0;
        if (line.rfind("Private_", 0) == 0)
            m.privateMb = std::max(m.privateMb, 0.0) + std::atof(line.c_str() + line.find(':') + 1) / 1024.0;
    }
    return m;
}

// User plus system time of the whole process, in clock ticks.
inline long long ProcessCpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

}  // namespace bench
