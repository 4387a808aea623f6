/*
 * Drives MediaEngine and the faces built on it (FilterGraph, MediaPlayerControl, RealAudioControl,
 * the COM counters and WinExec) against small generated media files. The checks cover states,
 * positions, errors and video window placement. All tests share one lazily built Media set through
 * Media::Get. Each test watches an engine's signals through an Events recorder. Results that
 * arrive later are polled with WaitFor, which runs the Qt event loop so queued signals are
 * delivered. The return value of Open and its properties are checked at once, because the tests
 * expect nothing to be announced during Open.
 */
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QWidget>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/media_engine.h"
#include "platform/media_faces.h"
#include "tests/media_fixtures.h"
#include "tests/test_support.h"

using platform::MediaEngine;
using State = platform::MediaEngine::State;

namespace {

// One second in these units: the 1.5 s clips last 15'000'000, and kSecond * 12 / 10 is 12'000'000,
// or 1.2 s.
constexpr qint64 kSecond = 10'000'000;  // 100-ns units
// A wait that passes returns as soon as its condition holds, so a slow machine costs time only up
// to this bound.
constexpr int kPatience = 15000;        // ms; only an upper bound for waits, never a measurement

// QTest::qWaitFor processes events between checks, so queued signals reach the Events lambdas
// while waiting. It returns false once kPatience ms pass without the condition holding.
bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kPatience); }

// Media made once per run: 1.5 s of tone (and picture), one short clip and one long one.
struct Media {
    // Holds every generated file. As a member of the function-local static, it lives until the
    // process exits.
    testing_support::TempFolder folder;
    // Paths filled in by MakeMedia. longMp3 stays empty until Long() is first called, because only
    // one test needs the 230 s file.
    QString wav, mp3, ogg, mp4, mkv, shortWav, corrupt, longMp3;

    // Built on the first call and shared by every test for the rest of the run. Tests must
    // therefore leave these files as they are; one test only adds a copy under a new name.
    static Media& Get() {
        static Media media;
        return media;
    }
    // Makes the file on first use and caches its path: 230 s is 2'300'000'000 units, above INT_MAX
    // of 2'147'483'647. Because the check is on emptiness, an empty result from MakeMedia is
    // retried on the next call.
    const QString& Long() {
        // Past 2^31 units (214.7 s), where a 32-bit time would wrap.
        if (longMp3.isEmpty()) longMp3 = MakeMedia(folder.path(), "long", MediaKind::Mp3, 230);
        return longMp3;
    }

private:
    // Private, so Get is the only way to reach the files. Durations are checked against the 1.5 s
    // clips, and the 0.3 s blip is short enough to reach its end quickly.
    Media() {
        wav = MakeMedia(folder.path(), "tone", MediaKind::Wav, 1.5);
        mp3 = MakeMedia(folder.path(), "tone", MediaKind::Mp3, 1.5);
        ogg = MakeMedia(folder.path(), "tone", MediaKind::Ogg, 1.5);
        mp4 = MakeMedia(folder.path(), "picture", MediaKind::Mp4Video, 1.5);
        mkv = MakeMedia(folder.path(), "picture", MediaKind::MkvVideo, 1.5);
        shortWav = MakeMedia(folder.path(), "blip", MediaKind::Wav, 0.3);
        // A fixed seed gives the same noise bytes on every run, so the corrupt file fails the same
        // way each time.
        std::mt19937 random(7);
        // Qt::Uninitialized skips zero-filling. The loop then overwrites every byte with the low 8
        // bits of one generator draw.
        QByteArray noise(65536, Qt::Uninitialized);
        for (char& c : noise) c = char(random());
        // The .mp3 name points the open at MP3 handling, although the bytes hold no valid stream.
        folder.write("noise.mp3", noise);
        corrupt = folder.file("noise.mp3");
    }
};

// Everything an engine announces, in order.
struct Events {
    // Every connection uses context as its receiver, so destroying the Events disconnects all of
    // its lambdas with it. Signals emitted on another thread are queued to this thread and are
    // recorded only while the event loop runs.
    explicit Events(MediaEngine& engine) {
        QObject::connect(&engine, &MediaEngine::StateChanged, &context, [this](State s) { states.push_back(s); });
        QObject::connect(&engine, &MediaEngine::Prerolled, &context, [this] { ++prerolled; });
        QObject::connect(&engine, &MediaEngine::DurationChanged, &context, [this] { ++durations; });
        QObject::connect(&engine, &MediaEngine::EndOfStream, &context, [this] { ++ends; });
        QObject::connect(&engine, &MediaEngine::ErrorOccurred, &context,
                         [this](const QString& text) { errors << text; });
    }
    QObject context;
    // Every StateChanged value in emission order; tests read back() for the latest.
    std::vector<State> states;
    // Counts of Prerolled, DurationChanged and EndOfStream. Tests wait for exact values, such as
    // ends == 2 after two plays to the end.
    int prerolled = 0, durations = 0, ends = 0;
    QStringList errors;
};

// Parameter shared by the audio and video suites. name becomes the gtest case suffix, file selects
// a Media member, and hasBitrate gates the Bitrate check.
struct AudioCase {
    const char* name;
    // A member pointer resolved with .* inside the test body. Building the parameter list
    // therefore never calls Media::Get, and the files are made only when a test first runs.
    QString Media::*file;
    bool hasBitrate;
};

class EngineAudio : public ::testing::TestWithParam<AudioCase> {};

// Follows one engine through its whole life on one file: a waiting Open, queued preroll, play,
// pause, seek while paused, play to the end, stop, seek while stopped, and a second play to the
// end.
TEST_P(EngineAudio, PlaysPausesSeeksStopsAndEnds) {
    const QString path = Media::Get().*GetParam().file;
    ASSERT_FALSE(path.isEmpty());
    MediaEngine engine;
    Events events(engine);
    // With a wait of 5000 ms, the test expects format data to be readable as soon as Open returns
    // true. On failure LastError is printed.
    ASSERT_TRUE(engine.Open(path, 5000)) << engine.LastError().toStdString();
    EXPECT_TRUE(engine.IsPrerolled());
    EXPECT_EQ(engine.AudioChannels(), 2);
    EXPECT_EQ(engine.AudioRate(), 44100);
    // An audio-only file reports QSize(0, 0), not the invalid default QSize.
    EXPECT_EQ(engine.VideoSize(), QSize(0, 0));
    EXPECT_TRUE(events.states.empty()) << "nothing is announced inside Open";

    // Prerolled and DurationChanged arrive as queued signals, so they are seen only inside
    // WaitFor. Waiting on both covers either order.
    ASSERT_TRUE(WaitFor([&] { return events.prerolled == 1 && engine.Duration() > 0; }));
    // Within 1'000'000 units of 15'000'000.
    EXPECT_NEAR(double(engine.Duration()), 1.5 * kSecond, 0.1 * kSecond);
    EXPECT_GE(events.durations, 1);
    // After preroll the engine rests in Paused, not Stopped.
    EXPECT_EQ(engine.CurrentState(), State::Paused);

    engine.Play();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    // A position past 1'000'000 units shows the clock is moving, not just that the state flipped.
    ASSERT_TRUE(WaitFor([&] { return engine.Position() > kSecond / 10; }));
    // Only cases flagged hasBitrate check it; the Wav case is flagged false.
    if (GetParam().hasBitrate) {
        EXPECT_GT(engine.Bitrate(), 0);  // MP3 parsers tag it once some frames have passed
    }
    engine.Pause();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Paused; }));

    // A seek lands where asked: play resumes from there, not from where it paused.
    const qint64 target = kSecond * 12 / 10;
    // target is 12'000'000 units, which leaves 0.3 s to play. While paused, Position must read
    // back exactly the target straight away, before any frame plays.
    ASSERT_TRUE(engine.SetPosition(target));
    EXPECT_EQ(engine.Position(), target);
    engine.Play();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    // Allows 500'000 units before the target. A position carried over from the pause, just past
    // 1'000'000, would fail this far below 11'500'000.
    EXPECT_GE(engine.Position(), target - kSecond / 20);
    // With only 0.3 s left after the seek, the first EndOfStream arrives quickly, and exactly one
    // is expected.
    ASSERT_TRUE(WaitFor([&] { return events.ends == 1; }));
    EXPECT_TRUE(events.errors.isEmpty());

    // Stop acts synchronously. State and position are checked without waiting, and the Stopped
    // announcement is already recorded.
    engine.Stop();
    EXPECT_EQ(engine.CurrentState(), State::Stopped);
    EXPECT_EQ(engine.Position(), 0);
    EXPECT_EQ(events.states.back(), State::Stopped);

    // A position set while stopped is where the next play starts.
    ASSERT_TRUE(engine.SetPosition(target));
    engine.Play();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    EXPECT_GE(engine.Position(), target - kSecond / 20);
    ASSERT_TRUE(WaitFor([&] { return events.ends == 2; }));
    EXPECT_EQ(events.prerolled, 1) << "Prerolled is announced once per Open";
}

// The third argument names each instance after AudioCase::name, for example
// Kinds/EngineAudio.PlaysPausesSeeksStopsAndEnds/Mp3.
INSTANTIATE_TEST_SUITE_P(Kinds, EngineAudio,
                         ::testing::Values(AudioCase{"Wav", &Media::wav, false}, AudioCase{"Mp3", &Media::mp3, true},
                                           AudioCase{"Ogg", &Media::ogg, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses AudioCase. Both video cases set hasBitrate false, and this suite never reads it.
class EngineVideo : public ::testing::TestWithParam<AudioCase> {};

// The engine is expected to place its picture in a child QWidget of the owner, at the video rect.
// The picture size must be known as soon as Open returns.
TEST_P(EngineVideo, KnowsItsSizeAtOpenAndPlaysWithoutANativeWindow) {
    const QString path = Media::Get().*GetParam().file;
    ASSERT_FALSE(path.isEmpty());
    auto owner = std::make_unique<QWidget>();
    owner->resize(400, 300);
    owner->show();
    MediaEngine engine;
    Events events(engine);
    // Owner and rect are given before Open, and the child window is expected to exist and sit at
    // that rect right after Open.
    engine.SetVideoOwner(owner.get());
    engine.SetVideoRect(QRect(7, 15, 386, 280));
    ASSERT_TRUE(engine.Open(path, 5000)) << engine.LastError().toStdString();
    // The generated picture clips are 320 by 240.
    EXPECT_EQ(engine.VideoSize(), QSize(320, 240));
    EXPECT_EQ(engine.AudioChannels(), 2);

    // findChild returns the first QWidget child of owner, so the engine's window must be its only
    // widget child.
    auto* window = owner->findChild<QWidget*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(7, 15, 386, 280));
    EXPECT_TRUE(window->isVisible());
    // An empty QRect hides the window rather than shrinking it, and a later rect moves it again.
    engine.SetVideoRect(QRect());
    EXPECT_FALSE(window->isVisible());
    engine.SetVideoRect(QRect(0, 0, 200, 100));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 200, 100));

    engine.Play();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    // The owner goes while playing: the picture has nowhere to go, the sound carries on.
    owner.reset();
    // Once the owner widget is destroyed, VideoOwner must report null rather than keep the old
    // pointer.
    EXPECT_EQ(engine.VideoOwner(), nullptr);
    // Playback must still reach EndOfStream, with no error, after losing its window.
    ASSERT_TRUE(WaitFor([&] { return events.ends == 1; }));
    EXPECT_TRUE(events.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EngineVideo,
                         ::testing::Values(AudioCase{"Mp4", &Media::mp4, false}, AudioCase{"Mkv", &Media::mkv, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each failing Open returns false with LastError and LastFailure already set. ErrorOccurred is
// queued and arrives only while the event loop runs, so the error count lags one behind the opens
// until each WaitFor.
TEST(EngineErrors, BadSourcesFailWithAnErrorDeliveredLater) {
    Media& media = Media::Get();
    MediaEngine engine;
    Events events(engine);

    // Failure kind NotFound, checked once the event has arrived.
    EXPECT_FALSE(engine.Open(media.folder.file("absent.mp3"), 3000));
    EXPECT_FALSE(engine.LastError().isEmpty());
    EXPECT_TRUE(events.errors.isEmpty()) << "never inside Open";
    ASSERT_TRUE(WaitFor([&] { return events.errors.size() == 1; }));

    EXPECT_EQ(engine.LastFailure(), platform::MediaFailure::NotFound);
    // An unknown URL scheme fails as NoProtocol, and its message names the scheme.
    EXPECT_FALSE(engine.Open("gopher://media.example.invalid/live", 3000));
    EXPECT_TRUE(engine.LastError().contains("gopher"));
    EXPECT_EQ(engine.LastFailure(), platform::MediaFailure::NoProtocol);
    // Still 1, because the second error is not delivered inside Open.
    EXPECT_EQ(events.errors.size(), 1);
    ASSERT_TRUE(WaitFor([&] { return events.errors.size() == 2; }));

    // Random bytes named .mp3: an error within the wait, and again as the event.
    EXPECT_FALSE(engine.Open(media.corrupt, 3000));
    EXPECT_EQ(engine.LastFailure(), platform::MediaFailure::Unsupported) << engine.LastError().toStdString();
    ASSERT_TRUE(WaitFor([&] { return events.errors.size() == 3; }));
    // A failed open leaves the engine Stopped and emits no EndOfStream.
    EXPECT_EQ(engine.CurrentState(), State::Stopped);
    EXPECT_EQ(events.ends, 0);

    // The same without the wait, then still usable for a good file.
    EXPECT_TRUE(engine.Open(media.corrupt, 0));
    ASSERT_TRUE(WaitFor([&] { return events.errors.size() == 4; }));
    // A good file still opens and prerolls after the failures.
    EXPECT_TRUE(engine.Open(media.wav, 5000));
    EXPECT_TRUE(engine.IsPrerolled());
}

// The name mixes a space, '#', '%' and non-ASCII characters, all of which a URI would need
// escaped. Source must return the name unchanged.
TEST(EngineErrors, NamesWithSpacesHashesAndChineseOpen) {
    Media& media = Media::Get();
    const QString odd = media.folder.file("歌 #1 100%.wav");
    // QFile::copy fails when the target already exists. Only this test uses this name in the
    // shared folder.
    ASSERT_TRUE(QFile::copy(media.wav, odd));
    MediaEngine engine;
    ASSERT_TRUE(engine.Open(odd, 5000)) << engine.LastError().toStdString();
    EXPECT_EQ(engine.Source(), odd);
    EXPECT_EQ(engine.AudioChannels(), 2);
}

// Messages that an old source posted, but that were not yet handled, must be dropped once Open
// replaces that source.
TEST(EngineReplacement, MessagesOfAReplacedSourceAreDropped) {
    Media& media = Media::Get();
    MediaEngine engine;
    Events events(engine);

    // An end posted while the GUI thread was busy belongs to the old source.
    ASSERT_TRUE(engine.Open(media.shortWav, 5000));
    engine.Play();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    // Busy until the clip has played to its end, as the pipeline itself tells, without handling
    // what it posts meanwhile.
    const qint64 end = engine.Duration();
    ASSERT_GT(end, 0);
    // Sleeps rather than processing events, so what the pipeline posts stays queued. The deadline
    // bounds the loop at kPatience ms.
    QDeadlineTimer deadline(kPatience);
    while (engine.Position() < end && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(engine.Position(), end) << "the clip never reached its end";
    // No end has been delivered, so the old clip's EndOfStream, if posted, is still pending when
    // the new Open runs.
    ASSERT_EQ(events.ends, 0);
    ASSERT_TRUE(engine.Open(media.wav, 5000));
    ASSERT_TRUE(WaitFor([&] { return events.prerolled == 1; }));
    // Gives any stale message 200 ms of event processing. ends must stay 0, and the state must be
    // the new preroll's Paused.
    QTest::qWait(200);
    EXPECT_EQ(events.ends, 0);
    EXPECT_EQ(engine.CurrentState(), State::Paused);

    // So does an error, and the error queued by an Open that failed at once.
    EXPECT_TRUE(engine.Open(media.corrupt, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // This Open fails inside the call and queues its own error, which the next Open must also
    // discard.
    EXPECT_FALSE(engine.Open("gopher://media.example.invalid/live", 0));
    ASSERT_TRUE(engine.Open(media.wav, 5000));
    ASSERT_TRUE(WaitFor([&] { return events.prerolled == 2; }));
    QTest::qWait(200);
    // Neither the corrupt file's error nor the failed open's may reach Events.
    EXPECT_TRUE(events.errors.isEmpty()) << events.errors.join("; ").toStdString();
}

// Checks the FilterGraph face: result codes for missing, unknown-scheme and corrupt sources,
// picture size and window placement, and a 230 s file sought past INT_MAX units.
TEST(FilterGraphFace, RendersMeasuresAndSeeksPastThirtyTwoBits) {
    Media& media = Media::Get();
    std::shared_ptr<platform::FilterGraph> graph;
    ASSERT_EQ(platform::CreateFilterGraph(&graph), platform::S_OK);

    // Only the missing file must give this exact code. The other two failures need only be failure
    // codes.
    EXPECT_EQ(graph->RenderFile(media.folder.file("absent.avi")), platform::VFW_E_NOT_FOUND);
    EXPECT_FALSE(platform::Succeeded(graph->RenderFile("gopher://media.example.invalid/live")));
    EXPECT_FALSE(platform::Succeeded(graph->RenderFile(media.corrupt)));

    // The same graph renders again after three failures.
    ASSERT_EQ(graph->RenderFile(media.mp4), platform::S_OK);
    long width = 0, height = 0;
    EXPECT_EQ(graph->get_Width(&width), platform::S_OK);
    EXPECT_EQ(graph->get_Height(&height), platform::S_OK);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    QWidget form;
    form.resize(400, 300);
    // SetWindowPosition takes left, top, width and height, matching the QRect checked below.
    EXPECT_EQ(graph->put_Owner(&form), platform::S_OK);
    EXPECT_EQ(graph->put_WindowStyle(platform::WS_CHILD | platform::WS_CLIPSIBLINGS), platform::S_OK);
    EXPECT_EQ(graph->SetWindowPosition(7, 15, 386, 280), platform::S_OK);
    ASSERT_NE(form.findChild<QWidget*>(), nullptr);
    EXPECT_EQ(form.findChild<QWidget*>()->geometry(), QRect(7, 15, 386, 280));

    const QString& longMp3 = media.Long();
    ASSERT_FALSE(longMp3.isEmpty());
    ASSERT_EQ(graph->RenderFile(longMp3), platform::S_OK);
    // An audio-only render answers E_NOINTERFACE and also writes width back to 0, replacing the
    // earlier 320.
    EXPECT_EQ(graph->get_Width(&width), platform::E_NOINTERFACE);
    EXPECT_EQ(width, 0);
    qint64 duration = 0;
    // GetDuration is polled until it returns success.
    ASSERT_TRUE(WaitFor([&] { return platform::Succeeded(graph->GetDuration(&duration)); }));
    // 230 s is 2'300'000'000 units, checked within 5'000'000.
    EXPECT_NEAR(double(duration), 230.0 * kSecond, 0.5 * kSecond);

    // INT_MAX plus 100'000'000 is 2'247'483'647 units. A 32-bit signed time cannot hold that
    // value, and it still lies 5.3 s before the end.
    qint64 target = qint64(INT_MAX) + 10 * kSecond;  // 224.7 s
    // Only the current position moves; the null stop pointer goes with AM_SEEKING_NoPositioning.
    EXPECT_EQ(graph->SetPositions(&target, platform::AM_SEEKING_AbsolutePositioning, nullptr,
                                  platform::AM_SEEKING_NoPositioning),
              platform::S_OK);
    EXPECT_EQ(graph->Run(), platform::S_OK);
    // The MediaEngine behind the graph, used to watch its state directly.
    MediaEngine& engine = graph->Engine();
    ASSERT_TRUE(WaitFor([&] { return engine.CurrentState() == State::Playing; }));
    qint64 position = 0;
    // A reading past target shows the seek landed beyond the 32-bit limit and that playback moved
    // on. The next line bounds it to within 20'000'000 units of target.
    ASSERT_TRUE(WaitFor([&] { return graph->GetCurrentPosition(&position) == platform::S_OK && position > target; }))
        << "position " << position << " state " << int(engine.CurrentState());
    EXPECT_LT(position, target + 2 * kSecond);

    // Volume 1 is out of range, -10000 is in range, and balance -10001 is out of range.
    EXPECT_EQ(graph->put_Volume(1), platform::E_INVALIDARG);
    EXPECT_EQ(graph->put_Volume(-10000), platform::S_OK);
    EXPECT_EQ(graph->put_Balance(-10001), platform::E_INVALIDARG);
    // Stop rewinds, so the position then reads 0.
    EXPECT_EQ(graph->Stop(), platform::S_OK);
    EXPECT_EQ(graph->GetCurrentPosition(&position), platform::S_OK);
    EXPECT_EQ(position, 0);
}

// The graph is made after CoInitialize succeeds and released with CoUninitialize at every stop:
// the count is per thread, and a stop too many must not keep the next start from succeeding.
TEST(FilterGraphFace, ComCountsPerThreadAndNeverBelowZero) {
    // First call on this thread gives S_OK.
    EXPECT_EQ(platform::CoInitialize(nullptr), platform::S_OK);
    platform::HRESULT onOtherThread = platform::E_NOINTERFACE;
    // A new thread has a count of its own, so it gets S_OK while the main thread is initialized.
    // It balances its call with one CoUninitialize before ending.
    std::thread([&] {
        onOtherThread = platform::CoInitialize(nullptr);
        platform::CoUninitialize();
    }).join();
    EXPECT_EQ(onOtherThread, platform::S_OK) << "another thread starts its own";
    // The second call on this thread raises its count to 2 and returns S_FALSE.
    EXPECT_EQ(platform::CoInitialize(nullptr), platform::S_FALSE);
    // Two calls bring the count back to zero, and the third must leave it there rather than go
    // below zero. Otherwise the next CoInitialize would not return S_OK.
    platform::CoUninitialize();
    platform::CoUninitialize();
    platform::CoUninitialize();
    EXPECT_EQ(platform::CoInitialize(nullptr), platform::S_OK);
    platform::CoUninitialize();
}

// Play states arrive as (old, new) int pairs. In this test, state 2 follows Open, Pause turns 2
// into 1, and Stop turns 1 into 0.
TEST(MediaPlayerFace, OpensPlaysAndReportsPlayStates) {
    Media& media = Media::Get();
    platform::MediaPlayerControl control;
    std::vector<std::pair<int, int>> changes;
    QObject::connect(&control, &platform::MediaPlayerControl::PlayStateChange, &control,
                     [&](int oldState, int newState) { changes.emplace_back(oldState, newState); });
    // Setting Enabled to false is read back, and the opens below still go ahead.
    control.SetProperty(platform::mp::Enabled, false);
    EXPECT_FALSE(control.GetProperty(platform::mp::Enabled).toBool());
    // Properties use seconds as doubles: Duration reads 0.0 before any open and about 1.5 after
    // it.
    EXPECT_EQ(control.GetProperty(platform::mp::Duration).toDouble(), 0.0);

    // Open emits nothing synchronously; the test then waits for a change into state 2.
    control.Open(media.mp3);
    EXPECT_TRUE(changes.empty()) << "opening is asynchronous";
    ASSERT_TRUE(WaitFor([&] { return !changes.empty() && changes.back().second == 2; }));
    EXPECT_NEAR(control.GetProperty(platform::mp::Duration).toDouble(), 1.5, 0.1);
    EXPECT_EQ(control.GetProperty(platform::mp::FileName).toString(), media.mp3);
    EXPECT_EQ(control.GetProperty(platform::mp::ImageSourceWidth).toInt(), 0);

    control.Pause();
    ASSERT_TRUE(WaitFor([&] { return changes.back() == std::make_pair(2, 1); }));
    // CurrentPosition is in seconds and reads back 1.25 within 0.01.
    control.SetProperty(platform::mp::CurrentPosition, 1.25);
    EXPECT_NEAR(control.GetProperty(platform::mp::CurrentPosition).toDouble(), 1.25, 0.01);
    // Stop reports (1, 0) at once, without waiting.
    control.Stop();
    EXPECT_EQ(changes.back(), std::make_pair(1, 0));

    // Video goes into the control's window inside its parent.
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    control.SetParentWidget(&parent);
    control.SetBounds(7, 15, 386, 280);
    // A second open on the same control, now with a parent and bounds set.
    control.Open(media.mkv);
    ASSERT_TRUE(WaitFor([&] { return control.GetProperty(platform::mp::ImageSourceWidth).toInt() > 0; }));
    EXPECT_EQ(control.GetProperty(platform::mp::ImageSourceHeight).toInt(), 240);
    auto* window = parent.findChild<QWidget*>();
    ASSERT_NE(window, nullptr);
    // The video window exists but stays hidden until Show, which displays it at the bounds given
    // by SetBounds.
    EXPECT_FALSE(window->isVisible());
    control.Show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), QRect(7, 15, 386, 280));
}

// SetSource only records the path: no state change occurs, and the engine has no source, until
// DoPlay.
TEST(RealAudioFace, PlaysOnlyWhenAskedAndReportsItsStates) {
    Media& media = Media::Get();
    platform::RealAudioControl control;
    std::vector<int> states;
    QObject::connect(&control, &platform::RealAudioControl::StateChange, &control,
                     [&](int, int newState) { states.push_back(newState); });
    control.SetSource(media.ogg);
    EXPECT_EQ(control.GetSource(), media.ogg);
    QTest::qWait(100);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(control.Engine().Source().isEmpty());

    // DoPlay reports state 1 synchronously, because states is checked without a wait, and 3 later
    // on. State 4, which DoPause produces below, must not appear on the way.
    control.DoPlay();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), 1);
    ASSERT_TRUE(WaitFor([&] { return states.back() == 3; }));
    // GetLength is in milliseconds, so 1.5 s reads 1500 within 100.
    EXPECT_NEAR(control.GetLength(), 1500, 100);
    EXPECT_TRUE(control.GetStereoState());
    EXPECT_GT(control.GetBandwidthAverage(), 0);
    for (int s : states) EXPECT_NE(s, 4) << "no pause is reported on the way to playing";

    control.DoPause();
    ASSERT_TRUE(WaitFor([&] { return states.back() == 4; }));
    // Position in milliseconds; 1000 reads back exactly while paused.
    control.SetPosition(1000);
    EXPECT_EQ(control.GetPosition(), 1000);
    // DoStop reports 0 at once and rewinds to 0.
    control.DoStop();
    EXPECT_EQ(states.back(), 0);
    EXPECT_EQ(control.GetPosition(), 0);
}

// Without SetWantErrors(true), a failing source only ends in state 0. With it, a failure also
// raises Error carrying a non-empty text.
TEST(RealAudioFace, ErrorsArriveAsTheEventOnlyWhenWanted) {
    Media& media = Media::Get();
    platform::RealAudioControl control;
    int errors = 0;
    std::vector<int> states;
    QObject::connect(&control, &platform::RealAudioControl::Error, &control, [&](int, int, const QString& text) {
        ++errors;
        EXPECT_FALSE(text.isEmpty());
    });
    QObject::connect(&control, &platform::RealAudioControl::StateChange, &control,
                     [&](int, int newState) { states.push_back(newState); });
    control.SetSource(media.corrupt);
    control.DoPlay();
    ASSERT_TRUE(WaitFor([&] { return !states.empty() && states.back() == 0; }));
    EXPECT_EQ(errors, 0);

    control.SetWantErrors(true);
    // An mms source, expected here to fail.
    control.SetSource("mms://media.example.invalid/live");
    control.DoPlay();
    ASSERT_TRUE(WaitFor([&] { return errors == 1; }));
    EXPECT_EQ(states.back(), 0);
}

// With a recorder set, WinExec hands the whole line and show flag to it and runs nothing. Passing
// nullptr restores real execution for the rest of the test.
TEST(WinExecFace, RecordsOrRunsTheSplitCommandLine) {
    std::vector<std::pair<QString, int>> calls;
    platform::SetCommandRecorder([&](const QString& line, int show) { calls.emplace_back(line, show); });
    platform::WinExec("HH.exe /opt/velmora/help.chm::page.htm", platform::SW_SHOWNORMAL);
    // Cleared before any assertion can return early, so no later test inherits the recorder.
    platform::SetCommandRecorder(nullptr);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(QString("HH.exe /opt/velmora/help.chm::page.htm"), platform::SW_SHOWNORMAL));

    // Quoted parts stay whole, \" is a literal quote.
    testing_support::TempFolder folder;
    const QString target = folder.file("out put.txt");
    // After C++ unescaping, the line has the quoted program /bin/sh, then -c, then a quoted script
    // whose backslash-quotes become plain quotes. The last two arguments are "a b", kept whole,
    // and c, backslash-quote, d, which becomes c"d. sh binds these to $0 and $1, so the file
    // receives a b|c"d.
    platform::WinExec(QString("\"/bin/sh\" -c \"printf '%s|%s' \\\"$0\\\" \\\"$1\\\" > '%1'\" \"a b\" c\\\"d")
                          .arg(target),
                      platform::SW_HIDE);
    // The program may finish after WinExec returns, so the file is polled until it holds the
    // expected text.
    ASSERT_TRUE(WaitFor([&] { return folder.read("out put.txt") == "a b|c\"d"; })) << folder.read("out put.txt").constData();
    platform::WinExec("/nonexistent/program.exe /s", platform::SW_HIDE);  // nothing, no crash
}

}  // namespace
