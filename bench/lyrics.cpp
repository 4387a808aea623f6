// Lyrics figures: parsing a 2,000-line .lrc (GB18030, word tags on every other line), and one
// lyrics timer step in a 1280 x 720 video window: a line change, a wipe step, and the paint of
// what the window shows.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_lyrics
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "platform/text_file.h"
#include "player/lyrics/lrc_ctrl.h"
#include "bench_stats.h"

namespace {

constexpr int kLines = 2000;

QByteArray MakeLrc() {
    QStringList lines{QStringLiteral("[ti:Bench]"), QStringLiteral("[ar:Nobody]"), QStringLiteral("[offset:0]")};
    for (int i = 0; i < kLines; ++i) {
        // Each tag is minutes, seconds and hundredths taken from `ms`: i = 20 gives 65000 ms,
        // "[01:05.00]". The hundredths are always 00, since every time is a whole second.
        const int ms = 5000 + i * 3000;
        const QString tag = QStringLiteral("[%1:%2.%3]")
                                .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                                .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                                .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'));
        // Odd lines carry a second tag one second after the line's own, unpadded and at .50: i = 1
        // (8000 ms) gives "[0:9.50]".
        if (i % 2) {
            lines << tag + QStringLiteral("月亮代表我的心 line %1 [%2:%3.50]with words").arg(i).arg(ms / 60000).arg(ms / 1000 % 60 + 1);
        } else {
            lines << tag + QStringLiteral("你问我爱你有多深 Latin text %1").arg(i);
        }
    }
    return platform::EncodeTextLines(lines);
}

// Expects a non-empty vector; every caller here passes 50 or more timings.
double Max(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // One byte array feeds all 50 parse runs, so each run parses the same input.
    const QByteArray bytes = MakeLrc();
    std::vector<double> parse;
    lyrics::TLrcData data;
    // `data` keeps the last parse, which both the count printed below and the lyrics control are
    // given.
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer clock;
        clock.start();
        data = lyrics::ParseLrc(bytes);
        // Nanoseconds over 1e6 gives milliseconds with their fractions.
        parse.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("parse %d-line .lrc (%lld bytes, %zu times): median %.3f ms, max %.3f ms\n", kLines,
                qint64(bytes.size()), data.Times.size(), bench::Median(parse), Max(parse));
    std::vector<double> decode;
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer clock;
        clock.start();
        const QStringList lines = platform::SplitLines(platform::DecodeText(bytes));
        decode.push_back(double(clock.nsecsElapsed()) / 1e6);
        // A decode that yields no lines ends the bench with status 1 instead of printing a figure.
        if (lines.isEmpty()) return 1;
    }
    std::printf("  of which decoding the text and splitting its lines: median %.3f ms\n", bench::Median(decode));

    QWidget window;
    window.resize(1280, 720);
    window.show();
    TLrcCtrl ctrl(&window);
    ctrl.ApplySettings(TLrcSettings{}, false);
    // `data` is moved into the control and is not read again after this.
    ctrl.SetLyrics(std::move(data));
    ctrl.ResetLines();
    std::vector<double> change, wipe, paint;
    // 400 of the 2,000 lines are stepped through. Each is ticked 10 ms after its start (the line
    // change) and 1500 ms in, halfway to the next line (a wipe step): i = 0 ticks at 5010, then at
    // 6500.
    for (int i = 0; i < 400; ++i) {
        const int start = 5000 + i * 3000;
        QElapsedTimer clock;
        clock.start();
        ctrl.Tick(start + 10);
        change.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        ctrl.Tick(start + 1500);
        wipe.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        const QImage shown = ctrl.Picture();
        paint.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (shown.isNull()) return 1;
    }
    // The first change is printed alone and then dropped, so the median and maximum describe the
    // steps after it.
    std::printf("first line change (fonts loading) %.3f ms\n", change.front());
    change.erase(change.begin());
    std::printf("lyrics tick at 1280 x 720: line change median %.3f ms (max %.3f), wipe step median %.3f ms "
                "(max %.3f), window picture median %.3f ms (max %.3f)\n",
                bench::Median(change), Max(change), bench::Median(wipe), Max(wipe), bench::Median(paint), Max(paint));

    // One hostile line of a million characters: reading it, and the two line changes that draw it
    // (upper, then lower) with the window's picture.
    for (const auto& [name, character, count] :
         {std::tuple{"\u957f", QChar(0x957F), 1000000}, std::tuple{"W", QChar(u'W'), 4000000}}) {
        // Two huge lines at 1 s and 3 s, with a short one between, so the ticks at 1010, 2010 and
        // 3010 ms each land 10 ms into a line.
        const QByteArray huge = platform::EncodeTextLines(
            {QStringLiteral("[00:01.00]") + QString(count, character), QStringLiteral("[00:02.00]next"),
             QStringLiteral("[00:03.00]") + QString(count, character), QStringLiteral("[00:04.00]end")});
        QElapsedTimer clock;
        clock.start();
        TLrcCtrl line(&window);
        line.ApplySettings(TLrcSettings{}, false);
        line.SetLyrics(lyrics::ParseLrc(huge));
        line.ResetLines();
        // This time covers making the control, applying its settings, parsing and resetting, not
        // the parse alone.
        const double read = double(clock.nsecsElapsed()) / 1e6;
        double worst = 0;
        for (const int t : {1010, 2010, 3010}) {
            clock.restart();
            line.Tick(t);
            if (line.Picture().isNull()) return 1;
            // Only the slowest of the three ticks, each with its picture, is kept.
            worst = std::max(worst, double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("a line of %d x %s: reading %.1f ms, slowest line change with its picture %.1f ms\n", count, name,
                    read, worst);
    }
    return 0;
}
