/*
 * Asks the system to switch the computer off and hands the answer back to a callback. The service
 * built by default is a fallback chain of two guarded ways: logind's PowerOff over the system bus,
 * then `systemctl poweroff -i`. The chain tries each way in turn and collects the refusal reasons
 * until one way accepts. Every answer reaches the caller's `done` from the event loop, through a
 * zero-delay timer, a D-Bus call watcher or queued process signals, all tied to `context`. A
 * function-local static holds the installed service: PowerOff builds it on first use and
 * SetPowerOffService swaps it.
 */
#include "platform/power_off.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <utility>

namespace platform {

namespace {

// An answer delivered from the event loop, as a real one would be.
void AnswerLater(QObject* context, PowerOffDone done, const PowerOffAnswer& answer) {
    // A zero-delay single shot queues the call for a later pass of the event loop, so `done` never
    // runs inside Request; with `context` as receiver the call is dropped if `context` is
    // destroyed first.
    QTimer::singleShot(0, context, [done = std::move(done), answer] { done(answer); });
}

// The bus's own English goes to the log; the box reads one of a few Chinese reasons.
QString BusRefusal(const QDBusError& error) {
    // The English name and message go only to the log; the returned reason depends on the error
    // name alone.
    qWarning("velmora: power-off: %s: %s", qPrintable(error.name()), qPrintable(error.message()));
    return PowerOffRefusalReason(error.name());
}

// Accepted when logind's reply carries no error; any error reply becomes a refusal with a mapped
// reason.
class LogindPowerOff : public PowerOffService {
public:
    void Request(QObject* context, PowerOffDone done) override {
        QDBusConnection bus = QDBusConnection::systemBus();
        // With no system bus the request is refused, but the answer is still delivered later
        // rather than from inside this call.
        if (!bus.isConnected()) {
            qWarning("velmora: power-off: %s", qPrintable(bus.lastError().message()));
            AnswerLater(context, std::move(done), {false, QStringLiteral("无法连接系统总线")});
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
        call << true;  // interactive: the policy agent may ask the user
        // The user may take a while at the authentication prompt; the bus's default 25 s would
        // report a failure while the prompt is still up.
        constexpr int kAnswerTimeoutMs = 10 * 60 * 1000;
        // The timeout is 10 × 60 × 1000 = 600000 ms. The watcher is a child of `context`, so it
        // goes away with `context` and its finished slot never outlives it.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), context);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                         [done = std::move(done)](QDBusPendingCallWatcher* w) {
                             // The watcher is freed after this slot returns, not while its own
                             // signal is being delivered.
                             w->deleteLater();
                             if (w->isError())
                                 done({false, BusRefusal(w->error())});
                             else
                                 done({true, QString()});
                         });
    }
};

// A real way that test runs never reach: refused, naming the way, while VELMORA_NO_POWER_OFF is set.
class Guarded : public PowerOffService {
public:
    Guarded(QString way, std::unique_ptr<PowerOffService> real) : way_(std::move(way)), real_(std::move(real)) {}
    void Request(QObject* context, PowerOffDone done) override {
        // The variable is read on every request, not at construction, so setting it after the
        // service was built still stops the real way.
        if (qEnvironmentVariableIsSet("VELMORA_NO_POWER_OFF")) {
            qWarning("velmora: power-off by %s refused: VELMORA_NO_POWER_OFF is set", qPrintable(way_));
            AnswerLater(context, std::move(done), {false, QStringLiteral("已设置VELMORA_NO_POWER_OFF，不关机")});
            return;
        }
        // Otherwise the real way answers, and its answer passes back unchanged.
        real_->Request(context, std::move(done));
    }

private:
    QString way_;
    std::unique_ptr<PowerOffService> real_;
};

// The two ways are tried in this order. They are shared pointers because FallbackPowerOff keeps
// its list in a shared vector.
std::unique_ptr<PowerOffService> SystemPowerOff() {
    const QStringList forced{QStringLiteral("poweroff"), QStringLiteral("-i")};
    return std::make_unique<FallbackPowerOff>(std::vector<std::shared_ptr<PowerOffService>>{
        std::make_shared<Guarded>(QStringLiteral("logind PowerOff"), std::make_unique<LogindPowerOff>()),
        std::make_shared<Guarded>(QStringLiteral("systemctl poweroff -i"),
                                  std::make_unique<CommandPowerOff>(QStringLiteral("systemctl"), forced)),
    });
}

using Ways = std::vector<std::shared_ptr<PowerOffService>>;

// Asks the way at index `at`, which must be below the list's size; FallbackPowerOff::Request
// checks for an empty list before starting at 0. The captured `ways` keeps the list alive while
// this request is in flight.
void TryFrom(std::shared_ptr<const Ways> ways, std::size_t at, QObject* context, PowerOffDone done,
             QStringList refusals) {
    PowerOffService& way = *(*ways)[at];
    way.Request(context, [ways, at, context, done = std::move(done),
                          refusals = std::move(refusals)](const PowerOffAnswer& answer) mutable {
        // The first acceptance ends the chain; no later way is asked.
        if (answer.accepted) return done(answer);
        refusals << answer.error;
        // When the last way refuses, the collected reasons are joined. For example, refusals A
        // then B give "A\nB", while two ways refusing with the same reason R give just "R",
        // because duplicates are removed first.
        if (at + 1 == ways->size()) {
            refusals.removeDuplicates();
            return done({false, refusals.join(QLatin1Char('\n'))});
        }
        TryFrom(std::move(ways), at + 1, context, std::move(done), std::move(refusals));
    });
}

// Null until PowerOff builds the system service or a test installs one.
std::unique_ptr<PowerOffService>& Installed() {
    static std::unique_ptr<PowerOffService> service;
    return service;
}

}  // namespace

QString PowerOffRefusalReason(const QString& busErrorName) {
    // Keeps the text after the last dot, so "org.freedesktop.DBus.Error.AccessDenied" becomes
    // "AccessDenied"; a name without dots is kept whole. A name found in none of the three lists
    // gets the general refusal.
    const QString name = busErrorName.section(QLatin1Char('.'), -1);
    static const QStringList denied{"AccessDenied", "NotAuthorized", "InteractiveAuthorizationRequired", "AuthFailed"};
    static const QStringList silent{"NoReply", "Timeout", "TimedOut"};
    static const QStringList absent{"ServiceUnknown", "NameHasNoOwner", "Disconnected", "NoServer", "UnknownObject",
                                    "UnknownMethod", "UnknownInterface"};
    if (denied.contains(name)) return QStringLiteral("没有关机的权限");
    if (silent.contains(name)) return QStringLiteral("系统没有回应关机请求");
    if (absent.contains(name)) return QStringLiteral("系统的登录服务不可用");
    return QStringLiteral("系统拒绝了关机请求");
}

// The list is moved into a shared const vector, so chains already running keep it even if this
// service is replaced.
FallbackPowerOff::FallbackPowerOff(std::vector<std::shared_ptr<PowerOffService>> ways)
    : ways_(std::make_shared<const Ways>(std::move(ways))) {}

void FallbackPowerOff::Request(QObject* context, PowerOffDone done) {
    // An empty list is refused from the event loop, just as a way's refusal would be.
    if (ways_->empty()) {
        AnswerLater(context, std::move(done), {false, QStringLiteral("没有可用的关机方式")});
        return;
    }
    TryFrom(ways_, 0, context, std::move(done), {});
}

CommandPowerOff::CommandPowerOff(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

void CommandPowerOff::Request(QObject* context, PowerOffDone done) {
    // The process is a child of `context`; `finish` schedules its deletion.
    auto* process = new QProcess(context);
    // Queued, so a command that cannot start is not answered inside this call; the shared
    // answer runs once whichever signal comes.
    auto answer = std::make_shared<PowerOffDone>(std::move(done));
    // Both signal handlers share one `finish`, which clears the shared callback before calling it.
    // If both signals fire, the second finds it empty and returns, so `done` runs at most once.
    const auto finish = [process, answer](const PowerOffAnswer& result) {
        process->deleteLater();
        if (!*answer) return;
        const PowerOffDone once = std::exchange(*answer, nullptr);
        once(result);
    };
    QObject::connect(process, &QProcess::errorOccurred, context, [process, finish](QProcess::ProcessError error) {
        // Only a failure to start answers here; a crash is answered by `finished`, which sees a
        // crash exit.
        if (error != QProcess::FailedToStart) return;
        qWarning("velmora: power-off: %s", qPrintable(process->errorString()));
        finish({false, QStringLiteral("无法运行%1").arg(process->program())});
    }, Qt::QueuedConnection);
    QObject::connect(process, &QProcess::finished, context, [process, finish] {
        // Accepted only on a normal exit with code 0. Exit code 1 refuses with the program name
        // and "退出码 1"; a crash refuses with the program name and "异常退出". What the command wrote on
        // standard error is only logged.
        if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) return finish({true, QString()});
        // The command's own words are English: they go to the log.
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        if (!said.isEmpty()) qWarning("velmora: power-off: %s", qPrintable(said));
        finish({false, process->exitStatus() == QProcess::NormalExit
                           ? QStringLiteral("%1 退出码 %2").arg(process->program()).arg(process->exitCode())
                           : QStringLiteral("%1 异常退出").arg(process->program())});
    }, Qt::QueuedConnection);
    // Started after both connections exist, so no signal is missed.
    process->start(program_, arguments_);
}

PowerOffService& PowerOff() {
    // This also rebuilds the system service after SetPowerOffService(nullptr).
    if (!Installed()) Installed() = SystemPowerOff();
    return *Installed();
}

std::unique_ptr<PowerOffService> SetPowerOffService(std::unique_ptr<PowerOffService> service) {
    // The replaced service goes back to the caller, who can reinstall it later.
    std::unique_ptr<PowerOffService> old = std::move(Installed());
    Installed() = std::move(service);
    return old;
}

void RecordingPowerOff::Request(QObject* context, PowerOffDone done) {
    // The count goes up before answering. The answer is whatever `Answer` holds at the moment of
    // the call.
    ++Requests;
    AnswerLater(context, std::move(done), Answer);
}

}  // namespace platform
