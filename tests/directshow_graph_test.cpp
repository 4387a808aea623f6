// The filter-graph component: activation, members, rendering generated files, the events of a run
// to the end on the GUI thread, positions, levels, clearing and rendering again.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>

#include <QThread>
#include <limits>

#include "directshow/filter_graph.h"
#include "tests/http_stream_server.h"
#include "tests/media_fixtures.h"
#include "tests/test_support.h"

using namespace directshow;

namespace {

// Milliseconds wherever it is used: as the timeout of qWaitFor and of GetState alike.
constexpr int kPatience = 20000;  // ms; only an upper bound for waits

// A member that records what the graph tells it; it has no filter of its own.
struct RecordingMember : IFilterProvider {
    // Each FilterOperation is kept as an int in arrival order, so a test can compare the whole
    // sequence against a vector literal.
    std::vector<int> notes;
    // With no filter of its own the member adds nothing to a rendered graph; the tests watch only
    // its notifications.
    FilterPtr GetFilter() const override { return nullptr; }
    QString GetName() const override { return "recorder"; }
    void NotifyFilter(FilterOperation operation, int) override { notes.push_back(operation); }
};

// Every event code in arrival order, and whether each came on the GUI thread.
struct EventLog {
    explicit EventLog(TFilterGraph& graph) {
        // With context as receiver, the lambda belongs to context's thread and is disconnected
        // when the log dies before the graph. Only the first event parameter is kept.
        QObject::connect(&graph, &TFilterGraph::OnDSEvent, &context, [this](int code, qintptr p1, qintptr) {
            codes.push_back(code);
            params.push_back(p1);
            // Counts each delivery that runs on a thread other than context's, which is the thread
            // that built the log.
            if (QThread::currentThread() != context.thread()) ++offThread;
        });
    }
    int Count(int code) const { return int(std::count(codes.begin(), codes.end(), code)); }
    // Gives the position of the first arrival, or -1 if the code never came, so the indexes of two
    // codes show their order.
    int IndexOf(int code) const {
        const auto it = std::find(codes.begin(), codes.end(), code);
        return it == codes.end() ? -1 : int(it - codes.begin());
    }
    bool WaitFor(int code) {
        // qWaitFor spins the event loop, which lets queued event signals reach the log. It returns
        // false after kPatience ms without the code.
        return QTest::qWaitFor([&] { return Count(code) > 0; }, kPatience);
    }
    QObject context;
    std::vector<int> codes;
    std::vector<qintptr> params;
    int offThread = 0;
};

// While inactive, state changes answer false, RenderFile answers S_FALSE instead of throwing, and
// GetDuration gives E_NOINTERFACE. Argument ranges are still checked: a volume above 0 or a
// balance below -10000 gives E_INVALIDARG even here.
TEST(FilterGraphState, InactiveGraphDoesNothingAndAnswersSo) {
    TFilterGraph graph;
    EXPECT_FALSE(graph.Run());
    EXPECT_FALSE(graph.Pause());
    EXPECT_FALSE(graph.Stop());
    EXPECT_EQ(graph.RenderFile("/no/such/file.mp4"), S_FALSE);
    graph.ClearGraph();
    EXPECT_EQ(GraphDurationMs(&graph), 0);
    qint64 duration = 0;
    EXPECT_EQ(graph.GetDuration(&duration), E_NOINTERFACE);
    EXPECT_EQ(graph.put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(graph.put_Balance(-10001), E_INVALIDARG);
}

TEST(FilterGraphState, ActivatingTwiceActivatesOnce) {
    TFilterGraph graph;
    int activations = 0;
    QObject::connect(&graph, &TFilterGraph::OnActivate, [&] { ++activations; });
    graph.SetActive(true);
    // The second call finds the graph active and emits no OnActivate.
    graph.SetActive(true);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(graph.Active());
    // Setting gmNormal here raises no new activation, unlike the switch out of capture mode in the
    // next test.
    graph.SetMode(TGraphMode::gmNormal);
    EXPECT_EQ(activations, 1);
}

// Capture mode adds the capture builder over the same graph; only an active capture-mode graph
// has one.
TEST(FilterGraphState, CaptureModeHasItsBuilderWhileActive) {
    TFilterGraph graph;
    graph.SetMode(TGraphMode::gmCapture);
    // Capture mode alone makes no builder; the builder appears only on activation.
    EXPECT_EQ(graph.CaptureGraphBuilder(), nullptr);
    graph.SetActive(true);
    ASSERT_TRUE(graph.Active());
    ASSERT_NE(graph.CaptureGraphBuilder(), nullptr);
    EXPECT_EQ(graph.CaptureGraphBuilder()->GetFiltergraph(), &graph);
    EXPECT_EQ(graph.CaptureGraphBuilder()->SetFiltergraph(&graph), E_UNEXPECTED) << "one graph for its life";
    EXPECT_EQ(graph.CaptureGraphBuilder()->RenderStream(nullptr), E_POINTER);
    // Switching mode on an active graph activates it again, this time without a builder.
    graph.SetMode(TGraphMode::gmNormal);
    EXPECT_TRUE(graph.Active()) << "the mode change reactivates";
    EXPECT_EQ(graph.CaptureGraphBuilder(), nullptr);
    graph.SetMode(TGraphMode::gmCapture);
    EXPECT_NE(graph.CaptureGraphBuilder(), nullptr);
    graph.SetActive(false);
    EXPECT_EQ(graph.CaptureGraphBuilder(), nullptr);
    EXPECT_FALSE(graph.Run());
}

// DurationToMs divides 100-nanosecond units by 10000 and truncates, so 12345678 gives 1234. A
// failed HRESULT or a negative value gives 0. 2^45 divides to 3518437208 ms, above INT_MAX, so it
// is clamped; a plain int cast would wrap it to -776530088.
TEST(FilterGraphDuration, UnknownIsZeroAndEndlessIsClamped) {
    EXPECT_EQ(DurationToMs(E_FAIL, 123456789), 0);
    EXPECT_EQ(DurationToMs(S_OK, -5), 0);
    EXPECT_EQ(DurationToMs(S_OK, 12345678), 1234);
    EXPECT_EQ(DurationToMs(S_OK, std::numeric_limits<qint64>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(DurationToMs(S_OK, qint64(1) << 45), std::numeric_limits<int>::max()) << "wrapped";
}

TEST(FilterGraphMembers, NotifiedOnActivationAtOnceWhenActiveAndOnRemoval) {
    TFilterGraph graph;
    RecordingMember early, late;
    graph.AddMember(&early);
    // Adding the same member again leaves one entry, and an inactive graph notifies nobody.
    graph.AddMember(&early);
    EXPECT_TRUE(early.notes.empty());
    EXPECT_EQ(graph.Members().size(), 1);
    // Activation notifies each stored member with foAdding and then foAdded.
    graph.SetActive(true);
    EXPECT_EQ(early.notes, (std::vector<int>{foAdding, foAdded}));
    graph.AddMember(&late);
    EXPECT_EQ(late.notes, (std::vector<int>{foAdding, foAdded}));
    graph.RemoveMember(&late);
    EXPECT_EQ(late.notes, (std::vector<int>{foAdding, foAdded, foRemoving, foRemoved}));
    // Deactivation sends the removal pair to the remaining members but keeps them listed; only
    // RemoveMember empties Members().
    graph.SetActive(false);
    EXPECT_EQ(early.notes, (std::vector<int>{foAdding, foAdded, foRemoving, foRemoved}));
    graph.RemoveMember(&early);
    EXPECT_TRUE(graph.Members().isEmpty());
}

class FilterGraphPlayback : public ::testing::Test {
protected:
    // Each test gets its own one-second MP4 and an active graph.
    void SetUp() override {
        video = MakeMedia(folder.path(), "clip", MediaKind::Mp4Video, 1.0);
        ASSERT_FALSE(video.isEmpty());
        graph.SetActive(true);
    }
    testing_support::TempFolder folder;
    QString video;
    // Declared after folder, so it is destroyed first and lets go of the clip before the folder is
    // removed.
    TFilterGraph graph;
};

TEST_F(FilterGraphPlayback, ARunToTheEndReportsItsEventsInOrderOnTheGuiThread) {
    EventLog log(graph);
    EXPECT_EQ(graph.RenderFile(video), S_OK);
    // A fresh render leaves the graph stopped with its duration known; the one-second clip reads
    // as 1000 ms within 100.
    EXPECT_NEAR(GraphDurationMs(&graph), 1000, 100);
    FilterState state;
    EXPECT_EQ(graph.GetState(0, &state), S_OK);
    EXPECT_EQ(state, FilterState::State_Stopped);
    graph.Pause();
    ASSERT_TRUE(log.WaitFor(EC_PAUSED));
    EXPECT_TRUE(graph.Run());
    ASSERT_TRUE(log.WaitFor(EC_COMPLETE));
    // The extra 100 ms lets any late or repeated event arrive before the counts are checked.
    QTest::qWait(100);
    EXPECT_EQ(log.Count(EC_PAUSED), 1);
    EXPECT_EQ(log.Count(EC_COMPLETE), 1);
    EXPECT_LT(log.IndexOf(EC_PAUSED), log.IndexOf(EC_COMPLETE));
    const int size = log.IndexOf(EC_VIDEO_SIZE_CHANGED);
    ASSERT_GE(size, 0);
    EXPECT_LT(size, log.IndexOf(EC_COMPLETE));
    // The event packs the width into the low 16 bits and the height into the high 16 bits, so 320
    // | 240 << 16 is 15728960.
    EXPECT_EQ(log.params[size], qintptr(320 | (240 << 16)));
    EXPECT_EQ(log.codes.back(), EC_COMPLETE);
    EXPECT_EQ(log.offThread, 0);
    EXPECT_EQ(log.Count(EC_ERRORABORT), 0);
}

// A stream that has run dry cannot reach pause until data comes again: the graph answers the
// pause with "still changing", which Pause reports as False without raising, and the pause is
// announced once the data returns. Run, answered the same way, reports True.
TEST(FilterGraphAsync, APauseTheGraphFinishesLaterAnswersFalseAndIsAnnouncedWhenDone) {
    testing_support::TempFolder folder;
    const QByteArray frames = Mp3Frames(folder);
    ASSERT_FALSE(frames.isEmpty());
    StreamServer server(frames);
    TFilterGraph graph;
    graph.SetActive(true);
    EventLog log(graph);
    ASSERT_EQ(graph.RenderFile(server.Url("/live.mp3")), S_OK);
    // The stall starts only after rendering, so the render still reads the start of the stream.
    server.stalled = true;
    EXPECT_TRUE(graph.Run());
    // The first burst (32 kB, two seconds at 128 kbit/s) plays out: past two seconds, the
    // position stands still between two looks.
    qint64 last = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            qint64 now = -1;
            graph.GetCurrentPosition(&now);
            // Positions are in 100 ns units, so 20,000,000 marks the two seconds of the burst.
            // qWaitFor calls this lambda repeatedly, and two equal readings past that mark mean
            // playback is starved.
            const bool still = now >= 20'000'000 && now == last;
            last = now;
            return still;
        },
        kPatience))
        << "the burst never played out: " << last;
    bool paused = true;
    EXPECT_NO_THROW(paused = graph.Pause());
    EXPECT_FALSE(paused);
    FilterState state;
    // A zero timeout returns at once with VFW_S_STATE_INTERMEDIATE and the pending target state,
    // Paused.
    EXPECT_EQ(graph.GetState(0, &state), VFW_S_STATE_INTERMEDIATE);
    EXPECT_EQ(state, FilterState::State_Paused);
    QTest::qWait(200);
    EXPECT_EQ(log.Count(EC_PAUSED), 0) << "not announced while the pause is pending";
    // Once data flows again the pause completes and is announced, exactly once.
    server.stalled = false;
    ASSERT_TRUE(log.WaitFor(EC_PAUSED));
    EXPECT_EQ(graph.GetState(kPatience, &state), S_OK);
    EXPECT_EQ(log.Count(EC_PAUSED), 1);
}

TEST_F(FilterGraphPlayback, TypedEventsCarryTheirArguments) {
    HRESULT completed = E_FAIL;
    int width = 0, height = 0;
    QObject::connect(&graph, &TFilterGraph::OnGraphComplete, [&](HRESULT r, qintptr) { completed = r; });
    QObject::connect(&graph, &TFilterGraph::OnGraphVideoSizeChanged, [&](quint16 w, quint16 h) {
        width = w;
        height = h;
    });
    // DoEvent dispatches on this thread before returning, so the typed signals have fired before
    // the checks. 176 | 144 << 16 splits into width 176 and height 144.
    graph.DoEvent(EC_VIDEO_SIZE_CHANGED, 176 | (144 << 16), 0);
    graph.DoEvent(EC_COMPLETE, S_OK, 0);
    EXPECT_EQ(completed, S_OK);
    EXPECT_EQ(width, 176);
    EXPECT_EQ(height, 144);
}

TEST_F(FilterGraphPlayback, MissingAndUnplayableFilesRaiseTheirCodes) {
    try {
        graph.RenderFile(folder.file("absent.mp4"));
        FAIL() << "no exception";
    } catch (const EDirectShowException& e) {
        EXPECT_EQ(e.ErrorCode(), HRESULT_FILE_NOT_FOUND);
    }
    // 4096 bytes of 'z' are no playable media, so the render throws.
    folder.write("noise.mp4", QByteArray(4096, 'z'));
    EXPECT_THROW(graph.RenderFile(folder.file("noise.mp4")), EDirectShowException);
    EXPECT_EQ(graph.RenderFile(video), S_OK) << "a failed render leaves the graph usable";
}

TEST_F(FilterGraphPlayback, SeeksInHundredNanosecondUnits) {
    ASSERT_EQ(graph.RenderFile(video), S_OK);
    qint64 target = 5000000;  // 0.5 s
    // Only the current position moves; AM_SEEKING_NoPositioning leaves the stop position as it is.
    EXPECT_EQ(graph.SetPositions(&target, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    FilterState state;
    graph.GetState(kPatience, &state);
    qint64 position = -1;
    ASSERT_EQ(graph.GetCurrentPosition(&position), S_OK);
    // Waiting on GetState first lets the seek settle. The 500000-unit tolerance is 50 ms.
    EXPECT_NEAR(double(position), 5000000.0, 500000.0);
    // -10000 and 10000 are the ends of the ranges that the inactive test saw refused beyond.
    EXPECT_EQ(graph.put_Volume(-10000), S_OK);
    EXPECT_EQ(graph.put_Balance(10000), S_OK);
    long volume = 1, balance = 0;
    graph.get_Volume(&volume);
    graph.get_Balance(&balance);
    EXPECT_EQ(volume, -10000);
    EXPECT_EQ(balance, 10000);
}

TEST_F(FilterGraphPlayback, ClearedGraphRendersAgainAndDropsTheOldRendersEvents) {
    EventLog log(graph);
    RecordingMember member;
    // The member is added before the render so the test can show that ClearGraph leaves membership
    // alone.
    graph.AddMember(&member);
    ASSERT_EQ(graph.RenderFile(video), S_OK);
    EXPECT_FALSE(graph.FilterFactories().isEmpty());
    graph.Run();
    graph.ClearGraph();
    EXPECT_TRUE(graph.FilterFactories().isEmpty());
    const QString audio = MakeMedia(folder.path(), "tone", MediaKind::Wav, 0.5);
    ASSERT_EQ(graph.RenderFile(audio), S_OK);
    EXPECT_NEAR(GraphDurationMs(&graph), 500, 60);
    graph.Run();
    // Only the WAV completes, because the video was cleared long before its one second was up. The
    // 100 ms wait gives any stray EC_COMPLETE time to show.
    ASSERT_TRUE(log.WaitFor(EC_COMPLETE));
    QTest::qWait(100);
    EXPECT_EQ(log.Count(EC_COMPLETE), 1);
    EXPECT_EQ(member.notes, (std::vector<int>{foAdding, foAdded})) << "clearing keeps the members";
    graph.Stop();
    // Stop on an already stopped graph still answers true.
    EXPECT_TRUE(graph.Stop());
    // The member dies before the fixture's graph does, so it is removed while still alive.
    graph.RemoveMember(&member);
}

}  // namespace
