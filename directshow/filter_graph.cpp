/*
 * Implements the graph component over a Core that holds the GStreamer pipeline; the graph is
 * active exactly while core_ exists. Settings changed while inactive (volume, balance, device
 * levels, dual mode, log file, viewer registration) are kept in fields, and Activate copies them
 * into a new core before adding every member's filter. Control calls tell the listeners first,
 * then change the core's state and record the wanted state. Events come back through Deliver,
 * which drops those of a core that has since been replaced.
 */
#include "directshow/filter_graph.h"

#include <QDebug>
#include <algorithm>
#include <limits>
#include <memory>

#include "directshow/filter_graph_core.h"
#include "directshow/filter_list.h"
#include "directshow/graph_log.h"
#include "directshow/graph_registry.h"
#include "platform/message_box.h"
#include "platform/media_internal.h"

namespace directshow {

TFilterGraph::TFilterGraph(QObject* owner) : QObject(owner) {}

// The window goes after the graph: no sink may draw into it once it has gone.
TFilterGraph::~TFilterGraph() {
    // Deactivating first takes the members and the core down while the window still exists;
    // clearing onGone means deleting the window calls nothing back into this graph.
    SetActive(false);
    if (auto* window = static_cast<platform::VideoWindow*>(window_.data())) {
        window->onGone = nullptr;
        delete window;
    }
}

void TFilterGraph::SetActive(bool active) {
    // Repeated calls do nothing, so Activate never replaces a live core and Deactivate never runs
    // on a null one.
    if (active == Active()) return;
    if (active)
        Activate();
    else
        Deactivate();
}

void TFilterGraph::Activate() {
    // Active() turns true here, so the SetGraphEdit and SetLogFile calls below take their active
    // paths and apply the kept values to the new pipeline.
    core_ = std::make_unique<Core>(this);
    if (mode_ == TGraphMode::gmCapture) {
        captureBuilder_ = std::make_unique<ICaptureGraphBuilder2>();
        captureBuilder_->SetFiltergraph(this);
    }
    core_->dvd = mode_ == TGraphMode::gmDVD;
    core_->deviceLeft = deviceLeft_;
    core_->deviceRight = deviceRight_;
    core_->ApplyLevels(volume_, balance_);
    core_->dualMode = dualMode_;
    SetGraphEdit(graphEdit_);
    SetLogFile(logFile_);
    FollowWindow();
    // Members go in only after the core is set up, and OnActivate and cpeActive follow only once
    // every filter is in.
    for (IFilterProvider* member : members_) AddToGraph(member);
    emit OnActivate();
    ControlEvent(cpeActive, 1);
}

void TFilterGraph::Deactivate() {
    // Listeners hear cpeActive 0 while the graph can still be queried, before anything is taken
    // down.
    ControlEvent(cpeActive, 0);
    for (IFilterProvider* member : members_) RemoveFromGraph(member);
    // The registration goes before the core; its callback holds its own pipeline reference.
    if (rotCookie_) RevokeGraphFromROT(std::exchange(rotCookie_, 0));
    core_->log.reset();
    captureBuilder_.reset();
    core_.reset();
    // Cleared so that no later activation takes an old file as rendered.
    renderedName_.clear();
}

HRESULT ICaptureGraphBuilder2::SetFiltergraph(TFilterGraph* graph) {
    // Only the first call binds; a second returns E_UNEXPECTED, even for the same graph.
    if (graph_) return E_UNEXPECTED;  // one graph for the builder's life
    graph_ = graph;
    return S_OK;
}

HRESULT ICaptureGraphBuilder2::RenderStream(const FilterPtr& source) {
    // RenderSource uses core_, so an inactive graph is refused here.
    if (!graph_ || !graph_->Active()) return E_UNEXPECTED;
    return graph_->RenderSource(source);
}

HRESULT TFilterGraph::RenderSource(const FilterPtr& source) {
    // Cleared because renderedName_ names only a file render; a rendered source leaves none to
    // render again.
    renderedName_.clear();
    return core_->RenderSource(source);
}

void TFilterGraph::Loaded() {
    if (autoCreate_) SetActive(true);
}

void TFilterGraph::SetGraphEdit(bool value) {
    if (!value && rotCookie_) RevokeGraphFromROT(std::exchange(rotCookie_, 0));
    // While inactive only the flag is stored; Activate calls this again with it.
    if (value && !rotCookie_ && Active()) {
        // The entry holds its own reference: a dump may run on another thread while the graph
        // is taken down, after the table let go of the entry.
        std::shared_ptr<GstElement> pipeline(GST_ELEMENT(gst_object_ref(core_->pipeline)), gst_object_unref);
        RegisterGraphInROT(this, [pipeline] {
            gchar* dot = gst_debug_bin_to_dot_data(GST_BIN(pipeline.get()), GST_DEBUG_GRAPH_SHOW_ALL);
            // A null dump gives empty bytes; the copy is made before g_free.
            QByteArray out(dot ? dot : "");
            g_free(dot);
            return out;
        }, &rotCookie_);
    }
    graphEdit_ = value;
}

void TFilterGraph::SetLogFile(const QString& name) {
    if (Active()) {
        // The old log closes before the new one opens, so a failed open leaves logging off; the
        // early return keeps the old name.
        core_->log.reset();
        if (!name.isEmpty()) {
            core_->log = GraphLog::Open(name, core_->pipeline);
            if (!core_->log) return;
        }
    }
    logFile_ = name;
}

void TFilterGraph::AddListener(IGraphListener* listener) {
    // Null and duplicates are ignored, so each listener is told once per event.
    if (listener && !listeners_.contains(listener)) listeners_.append(listener);
}

void TFilterGraph::RemoveListener(IGraphListener* listener) { listeners_.removeOne(listener); }

void TFilterGraph::ControlEvent(int event, int param) {
    // A copy: a listener may remove itself while it is told.
    const QList<IGraphListener*> listeners = listeners_;
    for (IGraphListener* listener : listeners) listener->ControlEvent(event, param);
}

void TFilterGraph::SetMode(TGraphMode mode) {
    if (mode == mode_) return;
    // Activate reads mode_ only when building the core, so a mode change rebuilds an active graph.
    const bool wasActive = Active();
    SetActive(false);
    mode_ = mode;
    SetActive(wasActive);
}

void TFilterGraph::AddToGraph(IFilterProvider* member) {
    member->NotifyFilter(foAdding);
    const QString name = member->GetName();
    core_->AddFilter(member->GetFilter(), name);
    member->NotifyFilter(foAdded);
}

void TFilterGraph::RemoveFromGraph(IFilterProvider* member) {
    member->NotifyFilter(foRemoving);
    core_->RemoveFilter(member->GetFilter());
    member->NotifyFilter(foRemoved);
}

void TFilterGraph::AddMember(IFilterProvider* member) {
    // Null and duplicate members are ignored; an inactive graph only records the member.
    if (!member || members_.contains(member)) return;
    members_.append(member);
    if (Active()) AddToGraph(member);
}

void TFilterGraph::RemoveMember(IFilterProvider* member) {
    if (!members_.removeOne(member)) return;
    if (Active()) RemoveFromGraph(member);
}

bool TFilterGraph::Run() {
    if (!Active()) return false;
    ControlEvent(cpeRun, 0);
    const HRESULT result = CheckHResult(core_->ChangeState(GST_STATE_PLAYING, false));
    core_->wanted = FilterState::State_Running;
    // ">= 0" lets S_FALSE (the change still in progress) count as success. If CheckHResult raises,
    // wanted keeps its old value.
    return result >= 0;
}

bool TFilterGraph::Pause() {
    if (!Active()) return false;
    ControlEvent(cpePause, 0);
    const HRESULT result = CheckHResult(core_->ChangeState(GST_STATE_PAUSED, true));
    core_->wanted = FilterState::State_Paused;
    return result == S_OK;
}

// A stopped graph keeps its position and its prerolled picture; nothing streams.
bool TFilterGraph::Stop() {
    if (!Active()) return false;
    ControlEvent(cpeStop, 0);
    // Stop pauses the pipeline rather than emptying it, which keeps position and preroll; only
    // wanted tells it from Pause.
    const HRESULT result = CheckHResult(core_->ChangeState(GST_STATE_PAUSED, false));
    core_->wanted = FilterState::State_Stopped;
    return result == S_OK;
}

HRESULT TFilterGraph::RenderFile(const QString& name) {
    if (!Active()) return S_FALSE;
    ControlEvent(cpeRendering, 0);
    renderedName_.clear();
    // Recorded before rendering; renderedName_ is set only once Render has returned without
    // raising.
    renderedWanted_ = WantsWindow();
    const HRESULT result = CheckHResult(core_->Render(name));
    renderedName_ = name;
    ShowWindow();
    ControlEvent(cpeRendered, 0);
    return result;
}

void TFilterGraph::ClearGraph() {
    if (!Active()) return;
    // Stopped first, so nothing streams while the rendered elements are removed.
    Stop();
    core_->ClearRendered();
    renderedName_.clear();
}

void TFilterGraph::DisconnectAll() {
    if (!Active()) return;
    // The pipeline goes to NULL before every pin of every filter is disconnected; a failed
    // disconnect goes through CheckHResult.
    gst_element_set_state(core_->pipeline, GST_STATE_NULL);
    const TFilterList filters(this);
    for (int i = 0; i < filters.Count(); ++i) {
        const TPinList pins(filters.GetFilter(i));
        for (int j = 0; j < pins.Count(); ++j) CheckHResult(pins.GetPin(j)->Disconnect());
    }
    core_->wanted = FilterState::State_Stopped;
    renderedName_.clear();
}

HRESULT TFilterGraph::GetState(int timeoutMs, FilterState* state) {
    if (!state) return E_POINTER;
    if (!Active()) return E_NOINTERFACE;
    return core_->State(timeoutMs, state);
}

HRESULT TFilterGraph::GetDuration(qint64* duration) {
    if (!duration) return E_POINTER;
    return Active() ? core_->Duration(duration) : E_NOINTERFACE;
}

HRESULT TFilterGraph::GetCurrentPosition(qint64* position) {
    if (!position) return E_POINTER;
    return Active() ? core_->Position(position) : E_NOINTERFACE;
}

HRESULT TFilterGraph::SetPositions(qint64* current, int currentFlags, qint64*, int) {
    if (!Active()) return E_NOINTERFACE;
    // Only absolute positioning of the current position seeks; other flags succeed doing nothing,
    // and the stop arguments are ignored.
    if ((currentFlags & 0x3) != AM_SEEKING_AbsolutePositioning) return S_OK;
    if (!current) return E_POINTER;
    return core_->Seek(*current);
}

HRESULT TFilterGraph::put_Volume(long volume) {
    // Checked before storing; while inactive the value is kept for Activate but E_NOINTERFACE is
    // answered.
    if (volume < -10000 || volume > 0) return E_INVALIDARG;
    volume_ = volume;
    if (Active()) core_->ApplyLevels(volume_, balance_);
    return Active() ? S_OK : E_NOINTERFACE;
}

void TFilterGraph::SetDeviceLevels(double left, double right) {
    // Clamped: 1.4 becomes 1.0, -0.2 becomes 0.0.
    deviceLeft_ = std::clamp(left, 0.0, 1.0);
    deviceRight_ = std::clamp(right, 0.0, 1.0);
    if (!Active()) return;
    {
        // Both levels change under one lock, so no reader of the core sees a new left with an old
        // right.
        std::lock_guard guard(core_->lock);
        core_->deviceLeft = deviceLeft_;
        core_->deviceRight = deviceRight_;
    }
    core_->ApplyLevels(volume_, balance_);
}

void TFilterGraph::SetDualMode(int mode) {
    // Clamped: 5 becomes 2, -1 becomes 0.
    dualMode_ = std::clamp(mode, 0, 2);
    if (Active()) core_->dualMode = dualMode_;
}

HRESULT TFilterGraph::get_Volume(long* volume) {
    if (!volume) return E_POINTER;
    *volume = volume_;
    return Active() ? S_OK : E_NOINTERFACE;
}

HRESULT TFilterGraph::put_Balance(long balance) {
    if (balance < -10000 || balance > 10000) return E_INVALIDARG;
    balance_ = balance;
    if (Active()) core_->ApplyLevels(volume_, balance_);
    return Active() ? S_OK : E_NOINTERFACE;
}

HRESULT TFilterGraph::get_Balance(long* balance) {
    if (!balance) return E_POINTER;
    *balance = balance_;
    return Active() ? S_OK : E_NOINTERFACE;
}

QStringList TFilterGraph::FilterFactories() const { return Active() ? core_->Factories() : QStringList(); }

// An event of a render or graph that has since been replaced is dropped. A handler's exception
// stops at this boundary and is shown as the program shows any error it did not expect; the next
// event is still delivered.
void TFilterGraph::Deliver(quint64 epoch, int code, qintptr param1, qintptr param2) {
    // No core, or an epoch other than the current one, drops the event.
    if (!core_ || core_->epoch.load() != epoch) return;
    QString text;
    try {
        // Returning inside the try leaves only a raised handler to reach the warning below.
        DoEvent(code, param1, param2);
        return;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("处理媒体事件时发生未知错误。");
    }
    qWarning("filter graph event %d: %s", code, qUtf8Printable(text));
    platform::ShowMessage(text, QStringLiteral("Velmora Player"), platform::MessageIcon::Error);
}

int DurationToMs(HRESULT result, qint64 duration) {
    // A failed call or a non-positive duration gives 0; a length above 2147483647 ms is capped at
    // that value.
    if (result < 0 || duration <= 0) return 0;
    const qint64 ms = RefTimeToMs(duration);
    return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

int GraphDurationMs(TFilterGraph* graph) {
    if (!graph) return 0;
    qint64 duration = 0;
    // An inactive graph answers E_NOINTERFACE, which DurationToMs turns into 0.
    const HRESULT result = graph->GetDuration(&duration);
    return DurationToMs(result, duration);
}

}  // namespace directshow
