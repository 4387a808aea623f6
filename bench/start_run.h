// One start of a program as the first-sound benchmark makes it, and what it notes of the start:
// the main window mapped, the GUI thread idle, the first sound (at the program's sink, through
// the tracer, or at the sound server's output), the tracer's phases, memory and CPU.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/map_watch.h"
#include "bench/process_figures.h"
#include "bench/pss_kinds.h"
#include "bench/sound_server.h"

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, the tracer's clock too

inline double MsSince(Clock::time_point start, Clock::time_point then) {
    return std::chrono::duration<double, std::milli>(then - start).count();
}

struct Run {
    double mappedMs = -1, idleMs = -1, soundMs = -1;
    // Through the sound server, soundMs is taken at its output and this is the program's own sink.
    double sinkMs = -1;
    double load = -1;  // the machine's 1-minute load average at the start
    // The tracer's phases of a start with a file: GStreamer set up, the first source element made.
    double initMs = -1, sourceMs = -1, decodedMs = -1, playingMs = -1;
    double cpuPercent = -1;  // of one core, over some seconds of steady playing
    Memory memory;
};


inline pid_t Spawn(const std::string& program, const std::string& file) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!file.empty()) argv.push_back(const_cast<char*>(file.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

inline void End(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

inline std::optional<long long> FirstSoundNs(const std::string& path) {
    std::ifstream in(path);
    long long ns = 0;
    if (in >> ns) return ns;
    return std::nullopt;
}

inline std::map<std::string, long long> PhasesNs(const std::string& soundFile) {
    std::ifstream in(soundFile + ".phases");
    std::map<std::string, long long> phases;
    std::string name;
    long long ns = 0;
    while (in >> name >> ns) phases.emplace(name, ns);  // the first of each name
    return phases;
}

struct StartOptions {
    double playSeconds = 3;     // how long it plays before its memory is read
    double cpuSeconds = 0;      // then how long its CPU share is measured
    bool waitForSound = true;   // false: a file that is not played (a list) is measured to idle
    bench::SoundServer* server = nullptr;  // sound taken at its output; null: at the program's sink
    std::function<void(pid_t)> inspect;    // called while it plays, before it is ended
};


// The program's sound goes to the server while this lives: its choice of sink is left to it, as
// a user's would be, and the server is the one it finds.
class ServerEnvironment {
public:
    explicit ServerEnvironment(const bench::SoundServer* server) : active_(server != nullptr) {
        if (!active_) return;
        const char* sink = std::getenv("VELMORA_AUDIO_SINK");
        sink_ = sink ? std::optional<std::string>(sink) : std::nullopt;
        unsetenv("VELMORA_AUDIO_SINK");
        setenv("PULSE_SERVER", server->Address().c_str(), 1);
    }
    ~ServerEnvironment() {
        if (!active_) return;
        unsetenv("PULSE_SERVER");
        if (sink_) setenv("VELMORA_AUDIO_SINK", sink_->c_str(), 1);
    }
    ServerEnvironment(const ServerEnvironment&) = delete;
    ServerEnvironment& operator=(const ServerEnvironment&) = delete;

private:
    bool active_;
    std::optional<std::string> sink_;
};

// One start. Idle: the GUI thread used under 3 ms of CPU in the 300 ms that followed.
inline Run StartOnce(const std::string& program, const std::string& file, const std::string& soundFile, MapWatch& watch,
              PssList* libs, StartOptions options = {}) {
    std::remove(soundFile.c_str());
    std::remove((soundFile + ".phases").c_str());
    watch.Mapped(-1);  // what an earlier run left
    Run run;
    if (options.server && !options.server->Arm()) return run;
    const ServerEnvironment environment(options.server);
    run.load = LoadAverage();
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(program, file);
    if (pid < 0) return run;
    std::vector<std::pair<Clock::time_point, long long>> cpu;
    const auto limit = start + std::chrono::seconds(20);
    while (Clock::now() < limit) {
        const Clock::time_point now = Clock::now();
        if (run.mappedMs < 0 && watch.Mapped(pid)) run.mappedMs = MsSince(start, now);
        cpu.emplace_back(now, MainThreadCpuNs(pid));
        if (run.idleMs < 0 && (file.empty() || !options.waitForSound) && (run.mappedMs >= 0 || !watch.Active())) {
            // The first sample of the last 300 ms, if it came after the window was mapped.
            const auto first = std::find_if(cpu.begin(), cpu.end(), [&](const auto& s) {
                return now - s.first <= std::chrono::milliseconds(300);
            });
            const bool afterMap = MsSince(start, first->first) >= std::max(run.mappedMs, 0.0);
            if (first != cpu.begin() && afterMap && cpu.back().second - first->second < 3000000)
                run.idleMs = MsSince(start, first->first);
        }
        double& atSink = options.server ? run.sinkMs : run.soundMs;
        if (atSink < 0 && !file.empty())
            if (const auto ns = FirstSoundNs(soundFile)) atSink = MsSince(start, Clock::time_point(std::chrono::nanoseconds(*ns)));
        if (options.server && run.soundMs < 0)
            if (const auto heard = options.server->FirstSound()) run.soundMs = MsSince(start, *heard);
        const bool done = file.empty() || !options.waitForSound ? run.idleMs >= 0 : run.soundMs >= 0;
        if (done) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool playing = run.soundMs >= 0;
    if (playing) {
        std::this_thread::sleep_for(std::chrono::duration<double>(options.playSeconds));  // playing steadily
        const auto phases = PhasesNs(soundFile);
        const auto at = [&](const char* name) {
            const auto it = phases.find(name);
            return it == phases.end() ? -1.0 : MsSince(start, Clock::time_point(std::chrono::nanoseconds(it->second)));
        };
        run.initMs = at("init");
        run.sourceMs = at("source");
        run.decodedMs = at("decoded");
        run.playingMs = at("playing");
    }
    run.memory = MemoryOf(pid);
    if (playing && options.cpuSeconds > 0) {
        const long long before = ProcessCpuTicks(pid);
        const Clock::time_point from = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(options.cpuSeconds));
        const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
        run.cpuPercent = 100.0 * double(ProcessCpuTicks(pid) - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
    }
    if (libs) *libs = bench::PssByFile(pid);
    if (playing && options.inspect) options.inspect(pid);
    End(pid);
    return run;
}

inline double Median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Summary {
    double mapped, idle, sound, rss, pss, init, source, cpu, priv, sink, load, decoded, playing, anon;
};

inline Summary Summarise(const std::vector<Run>& runs) {
    std::vector<double> mapped, idle, sound, rss, pss, init, source, cpu, priv, sink, load, decoded, playing, anon;
    for (const Run& r : runs) {
        anon.push_back(r.memory.anonMb);
        decoded.push_back(r.decodedMs);
        playing.push_back(r.playingMs);
        sink.push_back(r.sinkMs);
        load.push_back(r.load);
        mapped.push_back(r.mappedMs);
        idle.push_back(r.idleMs);
        sound.push_back(r.soundMs);
        rss.push_back(r.memory.rssMb);
        pss.push_back(r.memory.pssMb);
        priv.push_back(r.memory.privateMb);
        init.push_back(r.initMs);
        source.push_back(r.sourceMs);
        cpu.push_back(r.cpuPercent);
    }
    return {Median(mapped), Median(idle), Median(sound), Median(rss), Median(pss), Median(init), Median(source), Median(cpu), Median(priv),
            Median(sink), Median(load), Median(decoded), Median(playing), Median(anon)};
}

}  // namespace bench
