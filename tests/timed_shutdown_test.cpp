// The timed shutdown: the countdown by an injected clock, a stop that never powers off, a
// refused power-off told to the user, and the page of the settings dialog that shows the
// countdown, which goes on while the dialog is hidden or freed. The power-off is a recording fake
// throughout (and the real one is refused in test runs anyway).
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>
#include <optional>

#include "dialogs/shutdown_countdown.h"
#include "platform/message_box.h"
#include "platform/power_off.h"
#include "tests/settings_dialog_support.h"

namespace {

// A fake power-off, a manual clock and a message recorder around each test.
class PowerOffScope {
public:
    // Installs the recording fake as the power-off service and keeps a raw pointer to it, so tests
    // can set Answer and read Requests while the service owns it. Messages are recorded as
    // "caption|text" plus the icon, so a test can compare one string.
    PowerOffScope() {
        auto fake = std::make_unique<platform::RecordingPowerOff>();
        fake_ = fake.get();
        previous_ = platform::SetPowerOffService(std::move(fake));
        platform::SetMessageRecorder([this](const QString& text, const QString& caption, platform::MessageIcon icon) {
            messages_ << caption + u'|' + text;
            icons_ << icon;
        });
    }
    // The recorder is cleared before the previous service is put back. The fake comes back out of
    // SetPowerOffService as a discarded unique_ptr and is freed here, so fake_ is only usable
    // while the scope lives.
    ~PowerOffScope() {
        platform::SetMessageRecorder({});
        platform::SetPowerOffService(std::move(previous_));
    }
    // The lambda reads now_ through this on every call, so later Pass calls are seen by a
    // countdown that already holds the clock. The scope must outlive any countdown given this
    // clock.
    TShutdownCountdown::Clock Clock() {
        return [this] { return now_; };
    }
    // Seconds pass, and the timer ticks once.
    void Pass(TShutdownCountdown& countdown, int seconds = 1) {
        // The clock is in milliseconds. Pass(countdown, 45) adds 45000 ms and then ticks only
        // once, which is how the tests show that seconds follow the clock rather than the number
        // of ticks.
        now_ += qint64(seconds) * 1000;
        countdown.Tick();
    }
    platform::RecordingPowerOff* fake_ = nullptr;
    QStringList messages_;
    QList<platform::MessageIcon> icons_;
    qint64 now_ = 1'000'000;

private:
    std::unique_ptr<platform::PowerOffService> previous_;
};

// One round of pending events. Power-off answers and the messages that follow them are delivered
// from the event loop, so tests drain before checking them; a fall-back that tries two ways needs
// several rounds.
void Drain() { QCoreApplication::processEvents(); }

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override { countdown_.SetClock(scope_.Clock()); }
    // Declared before countdown_, so it is destroyed after it and the clock lambda never outlives
    // the scope it reads.
    PowerOffScope scope_;
    TShutdownCountdown countdown_;
};

}  // namespace

// Start(1) gives a total of 60 seconds. After 59 passes one second is left and nothing has been
// requested; the 60th pass reaches the total and makes the only request.
TEST_F(CountdownTest, OneMinutePowersOffAtTheSixtiethTickAndOnlyOnce) {
    countdown_.Start(1);
    EXPECT_EQ(countdown_.Maximum(), 60);
    EXPECT_EQ(ShutdownLeftText(countdown_.Left(), true), "系统将在1分钟0秒钟后自动关闭计算机");
    for (int i = 0; i < 59; ++i) scope_.Pass(countdown_);
    EXPECT_EQ(countdown_.Left(), 1);
    EXPECT_EQ(ShutdownLeftText(countdown_.Left()), "系统将在1秒钟后自动关闭计算机");
    EXPECT_EQ(scope_.fake_->Requests, 0);
    scope_.Pass(countdown_);
    EXPECT_EQ(countdown_.CurrentState(), TShutdownCountdown::State::Requested);
    EXPECT_EQ(scope_.fake_->Requests, 1);
    scope_.Pass(countdown_, 30);
    Drain();
    EXPECT_EQ(scope_.fake_->Requests, 1) << "a stray tick after the total asks nothing more";
    EXPECT_TRUE(scope_.messages_.isEmpty()) << "an accepted power-off says nothing";
    EXPECT_TRUE(countdown_.Active()) << "the box stays checked";
}

// 999 ms already counts as a whole second, and 45999 ms counts as 46, so elapsed time is not
// truncated. With a total of 120 and 46 done, 74 seconds are left, shown as 1 minute 14 seconds.
TEST_F(CountdownTest, SecondsFollowTheClockNotTheNumberOfTicks) {
    countdown_.Start(2);
    scope_.now_ += 999;  // a tick a little early still counts its second
    countdown_.Tick();
    EXPECT_EQ(countdown_.Progress(), 1);
    scope_.Pass(countdown_, 45);  // the GUI thread was held up
    EXPECT_EQ(countdown_.Progress(), 46);
    EXPECT_EQ(ShutdownLeftText(countdown_.Left()), "系统将在1分钟14秒钟后自动关闭计算机");
    scope_.Pass(countdown_, 500);
    EXPECT_EQ(countdown_.Progress(), 120) << "never past the total";
    EXPECT_EQ(scope_.fake_->Requests, 1);
}

// Stop sets progress back to 0, and later ticks ask nothing. The restart measures from its own
// start: 59 passes still leave it short, and the 60th powers off.
TEST_F(CountdownTest, AStoppedCountdownNeverPowersOffAndARestartCountsInFull) {
    countdown_.Start(1);
    for (int i = 0; i < 30; ++i) scope_.Pass(countdown_);
    countdown_.Stop();
    EXPECT_EQ(countdown_.Progress(), 0);
    scope_.Pass(countdown_, 120);
    Drain();
    EXPECT_EQ(scope_.fake_->Requests, 0);
    countdown_.Start(1);
    EXPECT_EQ(countdown_.Left(), 60) << "counted from the restart, not the first start";
    scope_.Pass(countdown_, 59);
    EXPECT_EQ(scope_.fake_->Requests, 0);
    scope_.Pass(countdown_);
    EXPECT_EQ(scope_.fake_->Requests, 1);
}

// The refusal is told only after the event loop runs. The text is the fixed prefix, the service's
// reason and two trailing spaces, and afterwards the countdown is off with progress 0.
TEST_F(CountdownTest, ARefusedPowerOffIsToldAndTheCountdownGoesBackToOff) {
    scope_.fake_->Answer = {false, QStringLiteral("没有关机的权限")};
    countdown_.Start(1);
    scope_.Pass(countdown_, 60);
    ASSERT_EQ(scope_.fake_->Requests, 1);
    EXPECT_TRUE(scope_.messages_.isEmpty()) << "the answer comes from the event loop";
    Drain();
    ASSERT_EQ(scope_.messages_.size(), 1);
    EXPECT_EQ(scope_.messages_[0], "定时关机|无法关闭计算机：没有关机的权限  ");
    EXPECT_EQ(scope_.icons_[0], platform::MessageIcon::Warning);
    EXPECT_FALSE(countdown_.Active());
    EXPECT_EQ(countdown_.Progress(), 0);
}

// The refusal of the first request arrives after a new Start(2). It is still shown, but it must
// not stop the countdown that is running now.
TEST_F(CountdownTest, ALateRefusalOfAnEarlierRequestLeavesANewCountdownRunning) {
    scope_.fake_->Answer = {false, QStringLiteral("系统拒绝了关机请求")};
    countdown_.Start(1);
    scope_.Pass(countdown_, 60);
    countdown_.Stop();  // the user unchecked the box before the answer came
    countdown_.Start(2);
    Drain();
    EXPECT_EQ(scope_.messages_.size(), 1) << "the refusal is still told";
    EXPECT_EQ(countdown_.CurrentState(), TShutdownCountdown::State::Counting);
}

TEST(PowerOffService, TheRealRequestIsRefusedInTestRunsAndAnsweredLater) {
    // The shared test main sets the guard; without it this test would ask logind for real.
    ASSERT_TRUE(qEnvironmentVariableIsSet("VELMORA_NO_POWER_OFF"));
    // With no service installed, PowerOff() uses the system's own ways. The guard variable checked
    // above makes them refuse, and the answer still comes only from the event loop.
    auto previous = platform::SetPowerOffService(nullptr);
    QObject context;
    int answers = 0;
    platform::PowerOffAnswer got;
    platform::PowerOff().Request(&context, [&](const platform::PowerOffAnswer& a) {
        ++answers;
        got = a;
    });
    EXPECT_EQ(answers, 0) << "never inside the call";
    for (int i = 0; i < 5; ++i) Drain();  // each way tried answers from the event loop
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(got.accepted);
    EXPECT_FALSE(got.error.isEmpty());
    platform::SetPowerOffService(std::move(previous));
}

// The context is destroyed before the event loop runs, so the answer queued for it is never
// delivered, although the request itself was counted.
TEST(PowerOffService, AnAnswerForAContextThatIsGoneIsDropped) {
    platform::RecordingPowerOff fake;
    int answers = 0;
    {
        QObject context;
        fake.Request(&context, [&](const platform::PowerOffAnswer&) { ++answers; });
    }
    Drain();
    EXPECT_EQ(fake.Requests, 1);
    EXPECT_EQ(answers, 0);
}

namespace {

// A way of switching off that notes its name in a shared log when asked.
class LoggedWay : public platform::RecordingPowerOff {
public:
    // Writes its name to the shared log before delegating, so the log shows the order in which a
    // fall-back asked its ways.
    LoggedWay(QString name, QStringList* log, platform::PowerOffAnswer answer) : name_(std::move(name)), log_(log) {
        Answer = std::move(answer);
    }
    void Request(QObject* context, platform::PowerOffDone done) override {
        *log_ << name_;
        RecordingPowerOff::Request(context, std::move(done));
    }

private:
    QString name_;
    QStringList* log_;
};

struct FallbackRun {
    QStringList asked;
    int answers = 0;
    platform::PowerOffAnswer got;
};

// Runs a fall-back of the interactive way and the forced way with the given answers.
FallbackRun RunFallback(const platform::PowerOffAnswer& interactive, const platform::PowerOffAnswer& forced) {
    // The ways are asked in the order given. Five drains leave room for each way to answer from
    // the event loop before the result is read.
    FallbackRun run;
    platform::FallbackPowerOff service({std::make_shared<LoggedWay>("interactive", &run.asked, interactive),
                                        std::make_shared<LoggedWay>("forced", &run.asked, forced)});
    QObject context;
    service.Request(&context, [&run](const platform::PowerOffAnswer& a) {
        ++run.answers;
        run.got = a;
    });
    EXPECT_EQ(run.answers, 0) << "never inside the call";
    for (int i = 0; i < 5; ++i) Drain();
    return run;
}

// Waits for a command's answer.
platform::PowerOffAnswer RunCommand(const QString& program, const QStringList& arguments) {
    // A real process answers asynchronously, so this runs a nested event loop until the callback
    // quits it. The check of got before exec avoids waiting on a loop that nobody will quit. After
    // the 30-second guard, a missing answer becomes a refusal reading "no answer".
    platform::CommandPowerOff command(program, arguments);
    QObject context;
    std::optional<platform::PowerOffAnswer> got;
    QEventLoop loop;
    command.Request(&context, [&got, &loop](const platform::PowerOffAnswer& a) {
        got = a;
        loop.quit();
    });
    EXPECT_FALSE(got) << "never inside the call";
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // only a hung command gets this far
    if (!got) loop.exec();
    return got.value_or(platform::PowerOffAnswer{false, QStringLiteral("no answer")});
}

}  // namespace

TEST(PowerOffFallback, ARefusedPowerOffFallsBackToTheForcedOne) {
    // The interactive way refuses, so the forced way is asked next. Its acceptance is the single
    // answer handed back.
    const FallbackRun run = RunFallback({false, "没有关机的权限"}, {true, {}});
    EXPECT_EQ(run.asked, QStringList({"interactive", "forced"}));
    EXPECT_EQ(run.answers, 1);
    EXPECT_TRUE(run.got.accepted);
}

TEST(PowerOffFallback, AnAcceptedPowerOffIsNotForced) {
    const FallbackRun run = RunFallback({true, {}}, {true, {}});
    EXPECT_EQ(run.asked, QStringList({"interactive"}));
    EXPECT_TRUE(run.got.accepted);
}

TEST(PowerOffFallback, WhenTheForcedOneFailsTooBothReasonsAreHandedBack) {
    // When both ways refuse, the two reasons are joined with a newline in the order the ways were
    // asked.
    const FallbackRun run = RunFallback({false, "没有关机的权限"}, {false, "系统拒绝了关机请求"});
    EXPECT_EQ(run.asked, QStringList({"interactive", "forced"}));
    EXPECT_EQ(run.answers, 1);
    EXPECT_FALSE(run.got.accepted);
    EXPECT_EQ(run.got.error, "没有关机的权限\n系统拒绝了关机请求");
}

TEST(PowerOffFallback, TheSystemTriesLogindFirstThenTheForcedPowerOffAndTestRunsReachNeither) {
    ASSERT_TRUE(qEnvironmentVariableIsSet("VELMORA_NO_POWER_OFF"));
    auto previous = platform::SetPowerOffService(nullptr);
    QObject context;
    platform::PowerOffAnswer got{true, {}};
    platform::PowerOff().Request(&context, [&](const platform::PowerOffAnswer& a) { got = a; });
    for (int i = 0; i < 5; ++i) Drain();
    EXPECT_FALSE(got.accepted);
    // Both ways refuse alike; the user reads the reason once.
    EXPECT_EQ(got.error, "已设置VELMORA_NO_POWER_OFF，不关机");
    platform::SetPowerOffService(std::move(previous));
}

TEST(PowerOffFallback, TheForcedCommandIsJudgedByItsExitCodeAndToldWhyItFailed) {
    // Only the exit code decides the answer: stderr text is not copied into the error, which names
    // the program and the code. A program that cannot start gets its own wording.
    EXPECT_TRUE(RunCommand("sh", {"-c", "exit 0"}).accepted);
    const platform::PowerOffAnswer refused = RunCommand("sh", {"-c", "echo 'Access denied' >&2; exit 1"});
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.error, "sh 退出码 1") << "the command's English goes to the log";
    const platform::PowerOffAnswer silent = RunCommand("sh", {"-c", "exit 3"});
    EXPECT_FALSE(silent.accepted);
    EXPECT_EQ(silent.error, "sh 退出码 3");
    const platform::PowerOffAnswer missing = RunCommand("/nonexistent/velmora-poweroff", {});
    EXPECT_FALSE(missing.accepted);
    EXPECT_EQ(missing.error, "无法运行/nonexistent/velmora-poweroff");
}

TEST(PowerOffFallback, TheBussRefusalsReachTheUserAsAFewChineseReasons) {
    // Both authorization errors map to the same permission reason. Any name not listed falls back
    // to the generic refusal.
    EXPECT_EQ(platform::PowerOffRefusalReason("org.freedesktop.DBus.Error.AccessDenied"), "没有关机的权限");
    EXPECT_EQ(platform::PowerOffRefusalReason("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
              "没有关机的权限");
    EXPECT_EQ(platform::PowerOffRefusalReason("org.freedesktop.DBus.Error.NoReply"), "系统没有回应关机请求");
    EXPECT_EQ(platform::PowerOffRefusalReason("org.freedesktop.DBus.Error.ServiceUnknown"), "系统的登录服务不可用");
    EXPECT_EQ(platform::PowerOffRefusalReason("org.freedesktop.login1.SomethingNew"), "系统拒绝了关机请求");
}

TEST_F(CountdownTest, WhenTheForcedPowerOffFailsTooTheUserIsToldBothReasons) {
    QStringList asked;
    auto fallback = std::make_unique<platform::FallbackPowerOff>(std::vector<std::shared_ptr<platform::PowerOffService>>{
        std::make_shared<LoggedWay>("interactive", &asked, platform::PowerOffAnswer{false, "没有关机的权限"}),
        std::make_shared<LoggedWay>("forced", &asked, platform::PowerOffAnswer{false, "系统拒绝了关机请求"})});
    // The fall-back replaces the scope's fake for this test. Putting the fake back at the end
    // keeps fake_ valid and leaves the scope's destructor to restore the original service.
    auto recording = platform::SetPowerOffService(std::move(fallback));
    countdown_.Start(1);
    scope_.Pass(countdown_, 60);
    for (int i = 0; i < 5; ++i) Drain();
    EXPECT_EQ(asked, QStringList({"interactive", "forced"}));
    ASSERT_EQ(scope_.messages_.size(), 1);
    // Both reasons reach the single message, joined by a newline, followed by the same two
    // trailing spaces.
    EXPECT_EQ(scope_.messages_[0], "定时关机|无法关闭计算机：没有关机的权限\n系统拒绝了关机请求  ");
    EXPECT_FALSE(countdown_.Active());
    platform::SetPowerOffService(std::move(recording));
}

namespace {

class ShutdownPageTest : public SettingsDialogFixture {
protected:
    // ShutdownCountdown() is shared and outlives dialogs, so each test stops it first and gives it
    // this scope's clock.
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        ShutdownCountdown().Stop();
        ShutdownCountdown().SetClock(scope_.Clock());
    }
    // It is stopped and its clock cleared before the fixture's members go, so the shared countdown
    // never keeps a lambda pointing into a destroyed scope_.
    void TearDown() override {
        ShutdownCountdown().Stop();
        ShutdownCountdown().SetClock({});
        SettingsDialogFixture::TearDown();
    }
    // The page index passed here is checked against the page title, so a changed index shows up as
    // a failure here.
    TForm8& Open() {
        ShowSettingsDialog(13);
        EXPECT_EQ(Form8->CurrentPage(), "定时关机");
        return *Form8;
    }
    static QCheckBox* Box() { return Widget<QCheckBox>(*Form8, "CheckBox16"); }
    static QSlider* Bar() { return Widget<QSlider>(*Form8, "TrackBar12"); }
    static QProgressBar* Gauge() { return Widget<QProgressBar>(*Form8, "Gauge1"); }
    static QLabel* Label() { return Widget<QLabel>(*Form8, "Label35"); }
    static QColor LabelColour() { return Label()->palette().color(QPalette::WindowText); }
    void Pass(int seconds = 1) { scope_.Pass(ShutdownCountdown(), seconds); }

    PowerOffScope scope_;
};

}  // namespace

// While off, only the track bar is shown. Moving it rewrites the label and starts nothing.
TEST_F(ShutdownPageTest, OffStateAndTheTrackBarOnlyChangeTheLabel) {
    Open();
    EXPECT_EQ(Box()->text(), "启用定时关机功能");
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(Bar()->minimum(), 1);
    EXPECT_EQ(Bar()->maximum(), 120);
    EXPECT_EQ(Bar()->value(), 60);
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_FALSE(Gauge()->isVisible());
    EXPECT_EQ(Label()->text(), "指定系统在60分钟后自动关机计算机");
    Bar()->setValue(5);
    EXPECT_EQ(Label()->text(), "指定系统在5分钟后自动关机计算机") << "the track bar's wording";
    EXPECT_FALSE(ShutdownCountdown().Active());
}

// At 60 seconds left the label still shows minutes; the first pass leaves 59 and switches to the
// seconds-only wording. Unchecking restores the track bar, the stop wording and the palette
// colour, and resets the gauge.
TEST_F(ShutdownPageTest, CheckingCountsDownAndUncheckingResets) {
    Open();
    Bar()->setValue(1);
    Box()->click();
    EXPECT_TRUE(ShutdownCountdown().Active());
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(Gauge()->isVisible());
    EXPECT_EQ(Gauge()->maximum(), 60);
    EXPECT_EQ(Gauge()->value(), 0);
    EXPECT_EQ(Label()->text(), "系统将在1分钟0秒钟后自动关闭计算机");
    EXPECT_EQ(LabelColour(), QColor(255, 0, 0));
    // The seconds-only wording starts at 59 seconds left, not at 60.
    EXPECT_EQ(ShutdownLeftText(60), "系统将在1分钟0秒钟后自动关闭计算机");
    Pass();
    EXPECT_EQ(Label()->text(), "系统将在59秒钟后自动关闭计算机");
    for (int i = 1; i < 30; ++i) Pass();
    EXPECT_EQ(Gauge()->value(), 30);
    EXPECT_EQ(Label()->text(), "系统将在30秒钟后自动关闭计算机");
    Box()->click();
    EXPECT_FALSE(ShutdownCountdown().Active());
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_FALSE(Gauge()->isVisible());
    EXPECT_EQ(Gauge()->value(), 0);
    EXPECT_EQ(Gauge()->maximum(), 60);
    EXPECT_EQ(Label()->text(), "指定系统在1分钟后自动关闭计算机") << "the stop's wording";
    EXPECT_EQ(LabelColour(), QApplication::palette().color(QPalette::WindowText));
    Pass(120);
    Drain();
    EXPECT_EQ(scope_.fake_->Requests, 0);
}

// While Loading is set, checking the box from code does not start the countdown.
TEST_F(ShutdownPageTest, FillingTheBoxByCodeStartsNothing) {
    TForm8& form = Open();
    form.Loading = 1;
    Box()->setChecked(true);
    form.Loading = 0;
    EXPECT_FALSE(ShutdownCountdown().Active());
}

// After the close, nine more passes bring the gauge to 10 while the label stays at 119 seconds.
// Once shown, the next pass makes 11 seconds, leaving 109, shown as 1 minute 49 seconds.
TEST_F(ShutdownPageTest, TheHiddenDialogKeepsCountingAndItsLabelCatchesUpWhenShown) {
    TForm8& form = Open();
    Bar()->setValue(2);
    Box()->click();
    Pass();
    form.close();
    ASSERT_FALSE(form.isVisible());
    for (int i = 0; i < 9; ++i) Pass();
    EXPECT_EQ(Gauge()->value(), 10);
    EXPECT_EQ(Label()->text(), "系统将在1分钟59秒钟后自动关闭计算机") << "not refreshed while hidden";
    ShowSettingsDialog(-1);
    Pass();
    EXPECT_EQ(Label()->text(), "系统将在1分钟49秒钟后自动关闭计算机");
}

// 70 passes with the dialog and 10 without it make 80 of 180 seconds. A new dialog picks up that
// state: the box is checked, the gauge reads 80 and the label shows 100 seconds left.
TEST_F(ShutdownPageTest, TheCountdownOutlivesTheDialogAndANewDialogShowsIt) {
    Open();
    Bar()->setValue(3);
    Box()->click();
    for (int i = 0; i < 70; ++i) Pass();
    Form8->close();
    delete Form8.data();  // another caller freed the hidden dialog
    ASSERT_FALSE(Form8);
    { TForm8Use use; EXPECT_TRUE(use.Created()); }  // and one that made its own and freed it
    ASSERT_FALSE(Form8);
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(ShutdownCountdown().Progress(), 80);

    Open();
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(Bar()->value(), 3);
    EXPECT_TRUE(Gauge()->isVisible());
    EXPECT_EQ(Gauge()->maximum(), 180);
    EXPECT_EQ(Gauge()->value(), 80);
    EXPECT_EQ(Label()->text(), "系统将在1分钟40秒钟后自动关闭计算机");
    EXPECT_EQ(LabelColour(), QColor(255, 0, 0));

    // With no dialog left, 100 more seconds reach the total of 180, and the power-off is still
    // requested.
    delete Form8.data();
    Pass(100);
    EXPECT_EQ(scope_.fake_->Requests, 1) << "the power-off comes with no dialog at all";
}

// The label reads 0 seconds while the answer is pending. The refusal unchecks the box and brings
// back the stop wording, and the countdown can then be started again.
TEST_F(ShutdownPageTest, ARefusedPowerOffUnchecksTheBoxAndIsTold) {
    scope_.fake_->Answer = {false, QStringLiteral("没有关机的权限")};
    Open();
    Bar()->setValue(1);
    Box()->click();
    Pass(60);
    EXPECT_EQ(Label()->text(), "系统将在0秒钟后自动关闭计算机");
    EXPECT_TRUE(Box()->isChecked()) << "checked until the answer comes";
    Drain();
    EXPECT_EQ(scope_.messages_, QStringList{"定时关机|无法关闭计算机：没有关机的权限  "});
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Label()->text(), "指定系统在1分钟后自动关闭计算机");
    Box()->click();
    EXPECT_TRUE(ShutdownCountdown().Active()) << "it can be set again";
}
