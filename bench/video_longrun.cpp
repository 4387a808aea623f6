// Memory over a long video run: a list of short clips (two seconds each, 320x240 H.264 with a
// Vorbis tone) played on repeat in the player's video window, one after another as the progress
// timer ends each. Prints resident memory (and its peak), open descriptors and threads at every
// interval, and the growth after the first interval.
// Run on an X display for the X sink, e.g.:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_video_longrun [seconds (120)] [clips (30)] [interval (10)]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_home.h"
#include "bench/bench_support.h"
#include "player/app/form1.h"
#include "player/core/ctrl.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM", "Threads").
long StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

int Descriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    bench::UsePrivateHome(home.path());
    setenv("VELMORA_AUDIO_SINK", "fakesink", 1);
    setenv("VELMORA_MESSAGES_TO_STDERR", "1", 1);
    const int seconds = argc > 1 ? std::max(10, atoi(argv[1])) : 120;
    const int clips = argc > 2 ? std::max(2, atoi(argv[2])) : 30;
    const int interval = argc > 3 ? std::max(1, atoi(argv[3])) : 10;
    int qtArgc = 1;  // the player would take a further argument as a file to play
    QApplication app(qtArgc, argv);

    const QString install = bench::InstallWithBuiltPlugins(home.path());
    const QString first = home.path() + "/clip0.mkv";
    if (!bench::RunToEnd("videotestsrc pattern=ball num-buffers=60 ! video/x-raw,width=320,height=240,framerate=30/1 ! "
                         "x264enc speed-preset=ultrafast ! h264parse ! matroskamux name=m ! filesink location=\"" +
                             first.toStdString() +
                             "\" audiotestsrc num-buffers=87 samplesperbuffer=1024 ! "
                             "audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! m.",
                         120)) {
        std::fprintf(stderr, "cannot make the clip (x264enc or vorbisenc missing?)\n");
        return 1;
    }
    QStringList items;
    for (int i = 0; i < clips; ++i) {
        const QString clip = home.path() + QStringLiteral("/clip%1.mkv").arg(i);
        if (i > 0) QFile::copy(first, clip);
        items << "<?" + clip + "?>";
    }
    QFile ini(install + "Plugins/FilePlus.ini");
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    ini.write("[DECODE_SETUP]\r\nDECODE5=*.mkv\r\n");
    ini.close();
    QFile setup(install + "setup.ini");
    setup.open(QIODevice::WriteOnly | QIODevice::Truncate);
    setup.write("[Initialise]\r\nRepeat=1\r\nShuffle=0\r\nVideoControl=00000011\r\n");
    setup.close();

    auto* form = new TForm1(install);
    ListBox1->SetItems(items);
    TRun& run = *Ctrl->Run;
    run.PlayIndex(0);
    std::printf("%d clips of 2 s on repeat for %d s (platform %s)\n", clips, seconds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%6s %8s %8s %8s %5s %7s %9s\n", "s", "RSS MB", "peak MB", "growth", "fds", "threads", "starts");
    long firstRss = -1;
    int starts = 0, lastIndex = -1;
    QElapsedTimer clock;
    clock.start();
    for (int at = interval; at <= seconds; at += interval) {
        while (clock.elapsed() < qint64(at) * 1000) {
            RunFor(100);
            if (run.Index != lastIndex) {
                lastIndex = run.Index;
                ++starts;
            }
        }
        const long rss = StatusField("VmRSS");
        if (firstRss < 0) firstRss = rss;
        std::printf("%6d %8.1f %8.1f %+8.1f %5d %7ld %9d\n", at, rss / 1024.0, StatusField("VmHWM") / 1024.0,
                    (rss - firstRss) / 1024.0, Descriptors(), StatusField("Threads"), starts);
        std::fflush(stdout);
    }
    run.Stop();
    form->QuietClose = true;
    form->close();
    delete form;
    return 0;
}
