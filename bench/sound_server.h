// A private sound server for the first-sound benchmark: a PulseAudio of its own (runtime folder,
// no configuration read, one null sink, a local socket), and a recorder on the null sink's
// monitor that notes when the first non-silent samples come out of the server. Sound is taken
// where a listener would hear it, after the server mixed it, the same way for every program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

class SoundServer {
public:
    using Clock = std::chrono::steady_clock;

    // What the recorder asks of the server, printed with the figures.
    static constexpr int kRecordLatencyMs = 5;
    static constexpr const char* kHow =
        "first non-silent samples read from the null sink's monitor of a private PulseAudio "
        "(parec --raw s16le 44.1 kHz stereo, --latency-msec=5), on the bench's clock";

    // Starts the server under `folder`; Running() says whether it answers.
    explicit SoundServer(const QString& folder) : folder_(folder) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        recorder_ = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("parec"))).toStdString();
        if (daemon.isEmpty() || recorder_.empty()) return;
        QDir(folder).mkpath(QStringLiteral("run"));
        QFile::setPermissions(folder + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = folder + "/run/native";
        QFile script(folder + "/server.pa");
        if (!script.open(QIODevice::WriteOnly)) return;
        script.write("load-module module-null-sink sink_name=bench_null\n"
                     "load-module module-native-protocol-unix auth-anonymous=1 socket=" + QFile::encodeName(socket) + "\n"
                     "set-default-sink bench_null\n");
        script.close();
        address_ = "unix:" + QFile::encodeName(socket).toStdString();
        const std::string run = QFile::encodeName(folder + "/run").toStdString();
        const std::string config = QFile::encodeName(folder + "/server.pa").toStdString();
        // Its own runtime and home folders, so no other server or cookie is found or disturbed.
        std::vector<std::string> env = ChildEnvironment(run);
        env.push_back("HOME=" + QFile::encodeName(folder).toStdString());
        server_ = SpawnArgs({QFile::encodeName(daemon).toStdString(), "--daemonize=no", "--exit-idle-time=-1", "-n",
                             "--use-pid-file=no", "--disallow-exit", "--log-level=error",
                             "--log-target=file:" + QFile::encodeName(folder + "/server.log").toStdString(),
                             "-F", config},
                            env, -1);
        for (int i = 0; i < 500 && server_ > 0 && !QFile::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!QFile::exists(socket)) return;
        StartRecorder(env);
    }

    ~SoundServer() {
        stopReading_ = true;
        Kill(recorderPid_);
        if (reader_.joinable()) reader_.join();
        Kill(server_);
    }

    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool Running() const { return listening_; }
    const std::string& Address() const { return address_; }

    // Waits until the monitor has been silent for `quiet` (what an earlier start played is over),
    // then watches for the next sound. False when the server stopped answering.
    bool Arm(std::chrono::milliseconds quiet = std::chrono::milliseconds(150)) {
        std::unique_lock guard(lock_);
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (listening_ && Clock::now() < limit && Clock::now() - lastSound_ < quiet) changed_.wait_for(guard, quiet);
        first_.reset();
        armed_ = true;
        const bool ready = listening_ && Clock::now() - lastSound_ >= quiet;
        if (!ready)
            std::fprintf(stderr, "sound server: %s\n", listening_ ? "no silence at the monitor" : "the recorder ended");
        return ready;
    }

    // When the first sound since Arm came out of the server, if it has.
    std::optional<Clock::time_point> FirstSound() {
        std::lock_guard guard(lock_);
        return first_;
    }

private:
    static std::vector<std::string> ChildEnvironment(const std::string& runtime) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "PULSE_", 6) != 0 &&
                std::strncmp(*e, "HOME=", 5) != 0)
                env.emplace_back(*e);
        env.push_back("XDG_RUNTIME_DIR=" + runtime);
        env.push_back("PULSE_RUNTIME_PATH=" + runtime);
        return env;
    }

    // `out`: the descriptor the child's standard output goes to, or -1 to leave it.
    static pid_t SpawnArgs(const std::vector<std::string>& args, const std::vector<std::string>& env, int out) {
        std::vector<char*> argv, envp;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    static void Kill(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }

    void StartRecorder(std::vector<std::string> env) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        env.push_back("PULSE_SERVER=" + address_);
        recorderPid_ = SpawnArgs({recorder_, "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                   "--latency-msec=" + std::to_string(kRecordLatencyMs), "-d", "bench_null.monitor"},
                                  env, pipeEnds[1]);
        close(pipeEnds[1]);
        if (recorderPid_ <= 0) {
            close(pipeEnds[0]);
            return;
        }
        reader_ = std::thread(&SoundServer::Read, this, pipeEnds[0]);
        // Connected once the monitor's silence comes in.
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(5), [this] { return listening_; });
    }

    void Read(int fd) {
        std::vector<char> block(4096);
        while (!stopReading_) {
            const ssize_t got = read(fd, block.data(), block.size());
            if (got <= 0) break;
            const Clock::time_point now = Clock::now();
            bool sound = false;
            for (ssize_t i = 0; i < got && !sound; ++i) sound = block[std::size_t(i)] != 0;
            {
                std::lock_guard guard(lock_);
                listening_ = true;
                if (sound) lastSound_ = now;
                if (sound && armed_ && !first_) first_ = now;
            }
            changed_.notify_all();
        }
        close(fd);
        std::lock_guard guard(lock_);
        listening_ = false;
    }

    QString folder_;
    std::string address_;
    std::string recorder_;
    pid_t server_ = -1;
    pid_t recorderPid_ = -1;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::mutex lock_;
    std::condition_variable changed_;
    bool listening_ = false;
    bool armed_ = false;
    Clock::time_point lastSound_{};
    std::optional<Clock::time_point> first_;
};

}  // namespace bench
