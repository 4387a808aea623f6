// The player as a user starts it: from the process's start to its main window mapped, to idle,
// and to the first non-silent sample reaching the sound sink; memory (RSS, PSS and private) idle
// and while playing, and its CPU share while playing; per media type. Median of several runs,
// since the machine may be busy.
//   xvfb-run -a build/bench/bench_first_sound [runs] [--real-sink] [--libs] [--install FOLDER]
//   xvfb-run -a build/bench/bench_first_sound [runs] --table [--install FOLDER]
//   xvfb-run -a build/bench/bench_first_sound [runs] --sound [--gap SECONDS] [--before FOLDER] [--install FOLDER]
//   xvfb-run -a build/bench/bench_first_sound --maps [--before FOLDER] [--install FOLDER]
// build/bench/stack_floor is the bare stack (a Qt window and playbin) to measure as such a folder.
// The first sample is noted by a GStreamer tracer loaded from outside (bench/tracer), so the
// player runs as it ships. Sound goes to a fake sink unless --real-sink is given. --libs prints
// what each mapped file costs (PSS) while an MP3 plays. --install measures another build's
// install folder (a copy of build/velmora/ kept from before a change), for side-by-side figures.
// --table prints the start-up figures of the player beside those of the bare stack: returning
// starts (an install folder started before), first starts (a new install folder and a new user's
// folders each run, so the first-run set-up runs), an MP3's first sound with its phases, playing
// memory and CPU, a 100,000-line .m3u given at start, and the MP3's first sound through a real
// sound server (bench/sound_server.h: taken at the server's output, where it is heard).
// --sound prints only the first sound, fake sink and server, beside an earlier build's; --maps
// the resident memory of each, while playing through the server, mapping by mapping beside the
// bare stack's.
#include <gst/gst.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

#include "bench/bench_home.h"
#include "bench/start_run.h"

extern char** environ;

namespace {

using bench::LoadAverage;
using bench::MapWatch;
using bench::Memory;
using bench::PssList;
using bench::Run;
using bench::StartOnce;
using bench::StartOptions;
using bench::Summarise;
using bench::Summary;
bool Encode(const std::string& description) { return bench::RunToEnd(description); }

struct MediaType {
    const char* name;
    const char* file;
    const char* encoder;  // after a 20 s tone; empty when the encoder is missing
};

const MediaType kTypes[] = {
    {"MP3", "tone.mp3", "audioconvert ! lamemp3enc ! xingmux ! id3v2mux"},
    {"Ogg Vorbis", "tone.ogg", "audioconvert ! vorbisenc ! oggmux"},
    {"FLAC", "tone.flac", "audioconvert ! flacenc"},
    {"WAV", "tone.wav", "audioconvert ! wavenc"},
    {"AAC in MP4", "tone.m4a", "audioconvert ! voaacenc ! mp4mux"},
};

bool MakeMedia(const QString& folder, const MediaType& type) {
    const std::string path = QFile::encodeName(folder + "/" + type.file).toStdString();
    return Encode("audiotestsrc num-buffers=862 samplesperbuffer=1024 freq=440 ! "
                  "audio/x-raw,rate=44100,channels=2 ! " +
                  std::string(type.encoder) + " ! filesink location=\"" + path + "\"");
}





void PrepareEnvironment(const QString& home, const QString& tracerFolder, bool realSink) {
    if (qEnvironmentVariableIsSet("DISPLAY")) setenv("QT_QPA_PLATFORM", "xcb", 0);
    bench::UsePrivateHome(home);
    setenv("VELMORA_MESSAGES_TO_STDERR", "1", 1);  // a message box nobody closes would hold a start open
    if (!realSink) setenv("VELMORA_AUDIO_SINK", "fakesink", 1);
    // The tracer's plug-in goes into a registry of the bench's own, so the shared cache is left alone.
    setenv("GST_REGISTRY", QFile::encodeName(home + "/gst-registry.bin").constData(), 1);
    const QByteArray path = qgetenv("GST_PLUGIN_PATH");
    setenv("GST_PLUGIN_PATH", QFile::encodeName(tracerFolder + (path.isEmpty() ? "" : ":" + path)).constData(), 1);
    setenv("GST_TRACERS", "velmorafirstsound", 1);
    setenv("VELMORA_FIRST_SOUND_FILE", QFile::encodeName(home + "/first-sound").constData(), 1);
}

// The figures of the start-up table for one install folder.
struct Figures {
    std::vector<Run> returning, first, firstPlay, play, list, server;
};

// A copy of `install` in a folder of its own under `home`, started once (as a user would have),
// so later starts of it are returning ones; the program's path.
std::string Seeded(const QString& install, const QString& home, const QString& name, const std::string& soundFile,
                   MapWatch& watch) {
    bench::CopyTree(install, home + "/" + name);
    const std::string program = QFile::encodeName(home + "/" + name + "/velmora").toStdString();
    StartOnce(program, {}, soundFile, watch, nullptr);
    return program;
}

// One first start: a new install folder and a new user's folders (desktop, menus, MIME data,
// settings), the bench's plug-in registry kept. The environment is the home's again after it.
Run FirstStart(const QString& install, const QString& home, const QString& run, const std::string& file,
               const std::string& soundFile, MapWatch& watch) {
    const QString fresh = home + "/fresh/" + run;
    bench::CopyTree(install, fresh + "/velmora");
    bench::UsePrivateHome(fresh);
    const Run result = StartOnce(QFile::encodeName(fresh + "/velmora/velmora").toStdString(), file, soundFile, watch, nullptr);
    bench::UsePrivateHome(home);
    QDir(fresh).removeRecursively();
    return result;
}

// A list of 100,000 entries; the files need not exist, the list box keeps their names.
bool MakeLongList(const QString& path) {
    QFile list(path);
    if (!list.open(QIODevice::WriteOnly)) return false;
    list.write("#EXTM3U\n");
    for (int i = 0; i < 100000; ++i) list.write(QStringLiteral("/music/album %1/track %2.mp3\n").arg(i / 12).arg(i).toUtf8());
    return list.error() == QFile::NoError;
}

// A start with the long list, the install folder's saved list put back afterwards, so the next
// starts do not load the list too.
Run ListStart(const std::string& program, const std::string& list, const std::string& soundFile, MapWatch& watch) {
    const QString saved = QFileInfo(QFile::decodeName(program.c_str())).absolutePath() + "/velmora.kpl";
    QFile before(saved);
    const bool existed = before.open(QIODevice::ReadOnly);
    const QByteArray bytes = existed ? before.readAll() : QByteArray();
    before.close();
    StartOptions options;
    options.waitForSound = false;
    const Run run = StartOnce(program, list, soundFile, watch, nullptr, options);
    QFile after(saved);
    if (!existed) after.remove();
    else if (after.open(QIODevice::WriteOnly | QIODevice::Truncate)) after.write(bytes);
    return run;
}

void PrintTable(const std::vector<std::pair<QString, Figures>>& columns) {
    std::vector<Summary> returning, first, firstPlay, play, list, server;
    for (const auto& [name, f] : columns) {
        server.push_back(Summarise(f.server));
        returning.push_back(Summarise(f.returning));
        first.push_back(Summarise(f.first));
        firstPlay.push_back(Summarise(f.firstPlay));
        play.push_back(Summarise(f.play));
        list.push_back(Summarise(f.list));
    }
    std::printf("\n%-58s", "figure (median)");
    for (const auto& column : columns) std::printf("%14s", qPrintable(column.first));
    std::printf("\n");
    const auto row = [&](const char* label, const std::vector<Summary>& values, double Summary::*field,
                         double Summary::*minus = nullptr) {
        std::printf("%-58s", label);
        for (std::size_t i = 0; i < values.size(); ++i) {
            double v = values[i].*field;
            if (minus && v >= 0) v = values[i].*minus >= 0 ? v - values[i].*minus : -1;
            if (v < 0) std::printf("%14s", "-");
            else std::printf("%14.1f", v);
        }
        std::printf("\n");
    };
    row("start to main window, returning user (ms)", returning, &Summary::mapped);
    row("start to idle, returning user (ms)", returning, &Summary::idle);
    row("start to main window, first start of an install (ms)", first, &Summary::mapped);
    row("start to idle, first start of an install (ms)", first, &Summary::idle);
    row("MP3 to first sound, first start of an install (ms)", firstPlay, &Summary::sound);
    row("MP3 to first sound, returning user (ms)", play, &Summary::sound);
    row("  of which: start to GStreamer set up (ms)", play, &Summary::init);
    row("  of which: start to the engine's first source (ms)", play, &Summary::source);
    row("  of which: start to main window (ms)", play, &Summary::mapped);
    row("MP3 to first sound through the sound server (ms)", server, &Summary::sound);
    row("  of which: to the first sample at its own sink (ms)", server, &Summary::sink);
    row("  1-minute load average at those starts", server, &Summary::load);
    row("resident memory idle, returning user (MB)", returning, &Summary::rss);
    row("resident memory while playing an MP3 (MB)", play, &Summary::rss);
    row("  of which pages of no file: heap, stacks, pictures (MB)", play, &Summary::anon);
    row("proportional memory while playing an MP3 (MB)", play, &Summary::pss);
    row("private memory while playing an MP3 (MB)", play, &Summary::priv);
    row("CPU while playing an MP3 (% of a core)", play, &Summary::cpu);
    row("100,000-line .m3u to idle (ms)", list, &Summary::idle);
    std::vector<Summary> growth = list;
    for (std::size_t i = 0; i < growth.size(); ++i) growth[i].rss = list[i].rss >= 0 && returning[i].rss >= 0 ? list[i].rss - returning[i].rss : -1;
    row("  memory growth over idle (MB)", growth, &Summary::rss);
}

// The start-up table of the player and of the bare stack, runs interleaved so a busy spell of
// the machine costs both alike.
int RunTable(int runs, const QString& install, const QString& home, const std::string& soundFile) {
    MapWatch watch;
    const QString media = home + "/media";
    if (!MakeMedia(media, kTypes[0]) || !MakeLongList(media + "/long.m3u")) {
        std::printf("could not make the MP3 or the list\n");
        return 1;
    }
    const std::string mp3 = QFile::encodeName(media + "/" + kTypes[0].file).toStdString();
    const std::string list = QFile::encodeName(media + "/long.m3u").toStdString();
    const QString floor = QFileInfo(QStringLiteral(VELMORA_TRACER_FOLDER)).absolutePath() + "/stack_floor";
    struct Column {
        QString name, install;
        std::string program;
        Figures figures;
    };
    std::vector<Column> columns{{"player", install, {}, {}}, {"floor", floor, {}, {}}};
    for (Column& c : columns) c.program = Seeded(c.install, home, c.name, soundFile, watch);
    StartOptions playing;
    playing.cpuSeconds = 4;
    bench::SoundServer server(home + "/server");
    StartOptions heard;
    heard.playSeconds = 0.5;
    heard.server = server.Running() ? &server : nullptr;
    for (int i = 0; i < runs; ++i) {
        for (Column& c : columns) {
            const QString tag = c.name + QString::number(i);
            c.figures.returning.push_back(StartOnce(c.program, {}, soundFile, watch, nullptr));
            c.figures.first.push_back(FirstStart(c.install, home, tag + "a", {}, soundFile, watch));
            c.figures.firstPlay.push_back(FirstStart(c.install, home, tag + "b", mp3, soundFile, watch));
            c.figures.play.push_back(StartOnce(c.program, mp3, soundFile, watch, nullptr, playing));
            c.figures.list.push_back(ListStart(c.program, list, soundFile, watch));
            if (heard.server) c.figures.server.push_back(StartOnce(c.program, mp3, soundFile, watch, nullptr, heard));
        }
    }
    std::printf("program: %s\nfloor: %s\nplatform: %s, sink: fakesink, median of %d runs\n", qPrintable(install),
                qPrintable(floor), qgetenv("QT_QPA_PLATFORM").constData(), runs);
    std::printf("sound server: %s\n", heard.server ? bench::SoundServer::kHow
                                                  : "none (pulseaudio or parec missing, or the server did not start): "
                                                    "the rows through the sound server are skipped");
    std::vector<std::pair<QString, Figures>> table;
    for (const Column& c : columns) table.emplace_back(c.name, c.figures);
    PrintTable(table);
    return 0;
}

// Only the MP3's first sound, through the fake sink and through the sound server, for the
// player, the bare stack and an earlier build when one is given, interleaved; starts `gap`
// seconds apart, as a user's are, when gap > 0 (a machine left idle wakes slower).
int RunSound(int runs, double gap, const std::vector<std::pair<QString, QString>>& installs, const QString& home,
             const std::string& soundFile) {
    MapWatch watch;
    const QString media = home + "/media";
    bench::SoundServer server(home + "/server");
    if (!MakeMedia(media, kTypes[0]) || !server.Running()) {
        std::printf("could not make the MP3 or start the sound server (pulseaudio, parec)\n");
        return 1;
    }
    const std::string mp3 = QFile::encodeName(media + "/" + kTypes[0].file).toStdString();
    std::vector<std::string> programs;
    std::vector<std::vector<Run>> faked(installs.size()), heard(installs.size());
    for (const auto& [name, folder] : installs) programs.push_back(Seeded(folder, home, name, soundFile, watch));
    StartOptions quick, real;
    quick.playSeconds = real.playSeconds = 0.3;
    real.server = &server;
    // The order turns each round, so no program always follows the same one.
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            const std::size_t c = (k + std::size_t(i)) % programs.size();
            std::this_thread::sleep_for(std::chrono::duration<double>(gap));
            faked[c].push_back(StartOnce(programs[c], mp3, soundFile, watch, nullptr, quick));
            std::this_thread::sleep_for(std::chrono::duration<double>(gap));
            heard[c].push_back(StartOnce(programs[c], mp3, soundFile, watch, nullptr, real));
        }
    std::printf("sound server: %s\nmedian of %d runs, starts %.0f s apart; from the start, ms: fakesink and server: "
                "first sound; then phases of the server runs: the first sample at the program's own sink, GStreamer "
                "set up, first source made, first block decoded, first graph told to play, main window mapped\n",
                bench::SoundServer::kHow, runs, gap);
    std::printf("%-8s %9s %9s %9s %9s %9s %9s %9s %9s %22s  %s\n", "(ms)", "fakesink", "server", "its sink", "gst set",
                "source", "decoded", "playing", "window", "load (min-max)", "server runs");
    for (std::size_t c = 0; c < programs.size(); ++c) {
        const Summary f = Summarise(faked[c]), h = Summarise(heard[c]);
        double low = 1e9, high = -1;
        std::string each;
        for (const Run& r : heard[c]) {
            low = std::min(low, r.load);
            high = std::max(high, r.load);
            each += std::to_string(int(r.soundMs)) + " ";
        }
        each += "| fakesink:";
        for (const Run& r : faked[c]) each += " " + std::to_string(int(r.soundMs));
        std::printf("%-8s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %10.2f (%.2f-%.2f)  %s\n",
                    qPrintable(installs[c].first), f.sound, h.sound, h.sink, h.init, h.source, h.decoded, h.playing,
                    h.mapped, h.load, low, high, each.c_str());
    }
    return 0;
}

// Resident memory while the MP3 plays through the sound server, mapping by mapping, of each
// program beside the bare stack (the last of `installs`); median-free: one start each, after
// a start that readied the page cache.
int RunMaps(const std::vector<std::pair<QString, QString>>& installs, const QString& home, const std::string& soundFile) {
    MapWatch watch;
    const QString media = home + "/media";
    bench::SoundServer server(home + "/server");
    if (!MakeMedia(media, kTypes[0])) return 1;
    const std::string mp3 = QFile::encodeName(media + "/" + kTypes[0].file).toStdString();
    StartOptions options;
    options.server = server.Running() ? &server : nullptr;
    std::vector<std::map<std::string, double>> maps(installs.size());
    std::vector<Memory> memory(installs.size());
    for (std::size_t c = 0; c < installs.size(); ++c) {
        const std::string program = Seeded(installs[c].second, home, installs[c].first, soundFile, watch);
        StartOnce(program, mp3, soundFile, watch, nullptr, options);
        options.inspect = [&, c](pid_t pid) { maps[c] = bench::RssByMapping(pid, QFile::encodeName(home).toStdString()); };
        memory[c] = StartOnce(program, mp3, soundFile, watch, nullptr, options).memory;
        options.inspect = nullptr;
    }
    std::printf("playing the MP3 %s, 3 s after its first sound; load %.2f\n",
                options.server ? "through the sound server" : "into the fake sink", LoadAverage());
    for (std::size_t c = 0; c < installs.size(); ++c)
        std::printf("%-8s RSS %6.1f MB, of which pages of no file (heap, stacks, pictures) %5.1f MB; private %5.1f MB\n",
                    qPrintable(installs[c].first), memory[c].rssMb, memory[c].anonMb, memory[c].privateMb);
    for (std::size_t c = 0; c + 1 < installs.size(); ++c)
        bench::PrintMappingDifferences(maps[c], maps.back(), qPrintable(installs[c].first),
                                       qPrintable(installs.back().first), 30);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool realSink = false, wantLibs = false, wantTable = false, wantSound = false, wantMaps = false;
    double gap = 0;
    QString before;
    QString install = QFileInfo(QStringLiteral(VELMORA_PROGRAM)).absolutePath();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--real-sink") == 0) realSink = true;
        else if (std::strcmp(argv[i], "--install") == 0 && i + 1 < argc) install = QFile::decodeName(argv[++i]);
        else if (std::strcmp(argv[i], "--libs") == 0) wantLibs = true;
        else if (std::strcmp(argv[i], "--table") == 0) wantTable = true;
        else if (std::strcmp(argv[i], "--sound") == 0) wantSound = true;
        else if (std::strcmp(argv[i], "--maps") == 0) wantMaps = true;
        else if (std::strcmp(argv[i], "--gap") == 0 && i + 1 < argc) gap = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) before = QFile::decodeName(argv[++i]);
        else runs = std::max(1, std::atoi(argv[i]));
    }
    gst_init(&argc, &argv);
    QTemporaryDir home;
    if (wantTable || wantSound || wantMaps) {
        QDir(home.path()).mkpath("media");
        PrepareEnvironment(home.path(), QStringLiteral(VELMORA_TRACER_FOLDER), false);
        const std::string soundFile = qgetenv("VELMORA_FIRST_SOUND_FILE").toStdString();
        if (wantTable) return RunTable(runs, install, home.path(), soundFile);
        std::vector<std::pair<QString, QString>> installs{{"player", install}};
        if (!before.isEmpty()) installs.emplace_back("before", before);
        installs.emplace_back("floor", QFileInfo(QStringLiteral(VELMORA_TRACER_FOLDER)).absolutePath() + "/stack_floor");
        if (wantMaps) return RunMaps(installs, home.path(), soundFile);
        return RunSound(runs, gap, installs, home.path(), soundFile);
    }
    bench::CopyTree(install, home.path() + "/velmora");
    QDir(home.path()).mkpath("media");
    PrepareEnvironment(home.path(), QStringLiteral(VELMORA_TRACER_FOLDER), realSink);
    const std::string program = QFile::encodeName(home.path() + "/velmora/velmora").toStdString();
    const std::string soundFile = qgetenv("VELMORA_FIRST_SOUND_FILE").toStdString();
    MapWatch watch;

    StartOnce(program, {}, soundFile, watch, nullptr);  // builds the bench's plug-in registry
    std::vector<Run> idleRuns;
    PssList idleLibs;
    for (int i = 0; i < runs; ++i)
        idleRuns.push_back(StartOnce(program, {}, soundFile, watch, wantLibs && i == 0 ? &idleLibs : nullptr));
    const Summary idle = Summarise(idleRuns);
    std::printf("program: %s\nplatform: %s, sink: %s, median of %d runs\n", qPrintable(install),
                qgetenv("QT_QPA_PLATFORM").constData(), realSink ? "the player's own choice" : "fakesink", runs);
    std::printf("start to main window mapped:      %7.1f ms%s\n", idle.mapped, watch.Active() ? "" : " (no X server)");
    std::printf("start to idle:                    %7.1f ms\n", idle.idle);
    std::printf("memory idle (RSS / PSS / private): %5.1f / %5.1f / %5.1f MB\n", idle.rss, idle.pss, idle.priv);

    PssList libs;
    for (const MediaType& type : kTypes) {
        const QString media = home.path() + "/media";
        if (!MakeMedia(media, type)) {
            std::printf("%-11s could not be made here (encoder missing)\n", type.name);
            continue;
        }
        const std::string file = QFile::encodeName(media + "/" + type.file).toStdString();
        std::vector<Run> playRuns;
        for (int i = 0; i < runs; ++i)
            playRuns.push_back(StartOnce(program, file, soundFile, watch, wantLibs && i == 0 && &type == &kTypes[0] ? &libs : nullptr));
        const Summary play = Summarise(playRuns);
        std::printf("%-11s start to first sound: %7.1f ms   playing RSS / PSS / private: %5.1f / %5.1f / %5.1f MB\n",
                    type.name, play.sound, play.rss, play.pss, play.priv);
    }
    if (wantLibs) bench::PrintLibs(idleLibs, libs, QFile::encodeName(home.path() + "/velmora/").toStdString());
    return 0;
}
