/*
 * Drives a GStreamer pipeline as a filter graph. A render clears the previous one, turns the name
 * into a URI or a DVD device, and adds a decoding source whose pad-added callback links the
 * streams. It then prerolls to pause and waits on a condition variable that the bus side signals.
 * Member filters are kept in members, and a renderer stays outside the pipeline until a render
 * links it in; ClearRendered stops it and puts it back in waiting. Times cross the interface in
 * 100-nanosecond units, and levels go from hundredths of a decibel to one linear volume and one
 * pan.
 */
#include "directshow/filter_graph_core.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

#include "directshow/graph_log.h"
#include "directshow/gst_filter.h"
#include "platform/media_engine.h"
#include "platform/media_internal.h"
#include "platform/network_proxy.h"
#include "platform/file_names.h"

namespace directshow {

namespace {

// Bounds the wait for the bus to report a preroll, and for a DVD also the later state wait, at 20
// seconds each.
constexpr int kPrerollWaitMs = 20000;

// A DVD is a folder (with VIDEO_TS in it, or VIDEO_TS itself), an image or a device.
QByteArray DvdDeviceOf(const QString& name, HRESULT* failure) {
    // A missing name gives file-not-found and an empty location, and Render returns before the
    // current render is touched.
    if (!platform::NameExists(name)) {
        *failure = HRESULT_FILE_NOT_FOUND;
        return {};
    }
    return platform::NativePath(QFileInfo(name).absoluteFilePath());
}

QByteArray UriOf(const QString& name, HRESULT* failure) {
    // A name with a scheme separator goes to the source as it is, with no check that it exists.
    if (name.contains(QLatin1String("://"))) return name.toUtf8();
    // By the name's own bytes: a GBK name has no UTF-8 spelling that opens it.
    const QByteArray native = platform::NativePath(name);
    struct stat status;
    // Only a regular file passes; a directory or a missing name gives file-not-found before
    // anything is cleared.
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *failure = HRESULT_FILE_NOT_FOUND;
        return {};
    }
    // A null URI gives an empty location while failure stays S_OK.
    gchar* uri = gst_filename_to_uri(native.constData(), nullptr);
    QByteArray out(uri ? uri : "");
    g_free(uri);
    return out;
}

}  // namespace

// Resource not-found and open-read errors become file-not-found, stream or core errors become
// unsupported stream, and everything else, including a message with no GError, becomes E_FAIL.
HRESULT ResultOfError(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    HRESULT result = E_FAIL;
    if (error && error->domain == GST_RESOURCE_ERROR &&
        (error->code == GST_RESOURCE_ERROR_NOT_FOUND || error->code == GST_RESOURCE_ERROR_OPEN_READ))
        result = HRESULT_FILE_NOT_FOUND;
    else if (error && (error->domain == GST_STREAM_ERROR || error->domain == GST_CORE_ERROR))
        result = VFW_E_UNSUPPORTED_STREAM;
    if (error) g_error_free(error);
    return result;
}

TFilterGraph::Core::Core(TFilterGraph* graph) : owner(graph), pipeline(nullptr) {
    platform::InitMedia();
    // ref_sink takes the floating reference, so the destructor's unref releases the reference Core
    // holds.
    pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("filter-graph")));
    platform::WatchDecoderChoice(pipeline);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The sync handler runs on whichever thread posts the message and gets this raw pointer, so
    // the destructor must clear it before the pipeline is released.
    gst_bus_set_sync_handler(bus, &Core::OnBusSync, this, nullptr);
    gst_object_unref(bus);
}

TFilterGraph::Core::~Core() {
    // Bumping epoch first marks events still queued from this graph as stale before the teardown.
    epoch.fetch_add(1);
    // Going to NULL stops streaming before the handler is cleared and the pipeline released.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
}

void TFilterGraph::Core::AddFilter(const FilterPtr& filter, const QString& name) {
    if (!filter || !filter->Element()) return;
    GstElement* element = filter->Element();
    std::lock_guard guard(lock);
    // Adding a filter that is already a member does nothing.
    if (std::find(members.begin(), members.end(), filter) != members.end()) return;
    members.push_back(filter);
    if (IsRenderer(element)) {
        waiting.push_back(filter);
        return;
    }
    // The name is only set while the element has no parent, because GStreamer refuses to rename a
    // parented object.
    if (!name.isEmpty() && !GST_OBJECT_PARENT(element)) gst_object_set_name(GST_OBJECT(element), name.toUtf8().constData());
    // The element joins at the pipeline's current state, so a filter added during playback starts
    // playing.
    if (gst_bin_add(GST_BIN(pipeline), element)) gst_element_sync_state_with_parent(element);
}

void TFilterGraph::Core::RemoveFilter(const FilterPtr& filter) {
    if (!filter || !filter->Element()) return;
    GstElement* element = filter->Element();
    // This is a unique_lock so it can be released before the state changes below; stopping the
    // pipeline waits on streaming threads that take this same lock.
    std::unique_lock guard(lock);
    const auto it = std::find(members.begin(), members.end(), filter);
    if (it == members.end()) return;
    members.erase(it);
    std::erase(waiting, filter);
    std::erase(linkedTargets, filter);
    guard.unlock();
    // Only an element that is in this pipeline is stopped and removed; a waiting renderer is just
    // forgotten.
    if (GST_OBJECT_PARENT(element) == GST_OBJECT(pipeline)) {
        // A filter leaves a stopped graph: nothing may stream into it while it goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_element_set_state(element, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), element);
    }
}

HRESULT TFilterGraph::Core::Render(const QString& name) {
    HRESULT failure = S_OK;
    // The name is resolved before ClearRendered, so a bad name leaves the previous render in
    // place.
    const QByteArray location = dvd ? DvdDeviceOf(name, &failure) : UriOf(name, &failure);
    if (failure != S_OK) return failure;
    ClearRendered();
    GstElement* source = AddRendered(dvd ? "rsndvdbin" : "uridecodebin");
    // A missing DVD source factory is reported as an unregistered class, and any other missing
    // factory as cannot-render.
    if (!source) return dvd ? REGDB_E_CLASSNOTREG : VFW_E_CANNOT_RENDER;
    // Signals are connected before Preroll because the streams appear while the pipeline goes to
    // pause.
    g_signal_connect(source, "pad-added", G_CALLBACK(&Core::OnPadAdded), this);
    if (dvd) {
        g_object_set(source, "device", location.constData(), nullptr);
        g_signal_connect(source, "element-added", G_CALLBACK(&Core::OnDvdElement), this);
    } else {
        g_object_set(source, "uri", location.constData(), nullptr);
        g_signal_connect(source, "autoplug-select", G_CALLBACK(&Core::OnAutoplugSelect), this);
        platform::WatchSourceSetup(source);
    }
    return Preroll();
}

// A capture source goes through a decoder (a camera may give JPEG frames), whose streams are
// then linked as a file's are.
HRESULT TFilterGraph::Core::RenderSource(const FilterPtr& source) {
    GstElement* element = source ? source->Element() : nullptr;
    if (!element) return E_POINTER;
    // An element that already has a parent cannot be moved into this pipeline.
    if (GST_OBJECT_PARENT(element)) return VFW_E_CANNOT_RENDER;  // already in a graph
    ClearRendered();
    GstElement* decoder = AddRendered("decodebin");
    if (!decoder) return VFW_E_CANNOT_RENDER;
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Core::OnPadAdded), this);
    // The capture element is tracked in rendered, so every ClearRendered removes it together with
    // the decoder.
    gst_bin_add(GST_BIN(pipeline), element);
    {
        std::lock_guard guard(lock);
        rendered.push_back(element);
    }
    if (!gst_element_link(element, decoder)) {
        ClearRendered();
        return VFW_E_CANNOT_RENDER;
    }
    return Preroll();
}

HRESULT TFilterGraph::Core::Preroll() {
    {
        std::lock_guard guard(waitMutex);
        // These are reset before the state change, since the bus thread may finish the wait as
        // soon as set_state starts.
        waitDone = false;
        waitResult = S_OK;
    }
    rendering = true;
    HRESULT result = S_OK;
    const GstStateChangeReturn change = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE) result = VFW_E_CANNOT_RENDER;
    // A live source (a capture device) gives nothing before it runs: its streams come then.
    const bool live = change == GST_STATE_CHANGE_NO_PREROLL;
    // The DVD source reaches pause before it has any stream: wait for its first, then its preroll.
    const bool late = dvd && change == GST_STATE_CHANGE_SUCCESS;
    // A synchronous success on a non-DVD source does not wait. For example, a file that prerolls
    // in 300 ms returns waitResult after 300 ms, while a stall returns VFW_E_TIMEOUT after 20 s.
    if (change == GST_STATE_CHANGE_ASYNC || late) {
        std::unique_lock guard(waitMutex);
        if (!waitCond.wait_for(guard, std::chrono::milliseconds(kPrerollWaitMs), [this] { return waitDone; }))
            result = VFW_E_TIMEOUT;
        else
            result = waitResult;
    }
    // After the DVD's first stream, the pipeline's own change to pause must also settle within
    // another 20 s.
    if (late && result == S_OK &&
        gst_element_get_state(pipeline, nullptr, nullptr, GstClockTime(kPrerollWaitMs) * GST_MSECOND) !=
            GST_STATE_CHANGE_SUCCESS)
        result = VFW_E_CANNOT_RENDER;
    rendering = false;
    // A live source skips the stream count, because its streams only arrive once it runs.
    if (result == S_OK && !live) {
        std::lock_guard guard(lock);
        // A preroll that linked no stream has nothing to show or play.
        if (streamsLinked == 0) result = VFW_E_CANNOT_RENDER;
    }
    // On any failure the partial render is removed.
    if (result != S_OK) ClearRendered();
    // On success the graph reports stopped even though the pipeline is paused.
    wanted = FilterState::State_Stopped;
    return result;
}

GstElement* TFilterGraph::Core::AddRendered(const char* factory) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) return nullptr;
    // Once added, the bin owns the element; rendered only borrows the pointer.
    gst_bin_add(GST_BIN(pipeline), element);
    std::lock_guard guard(lock);
    rendered.push_back(element);
    return element;
}

void TFilterGraph::Core::ClearRendered() {
    // Bumping epoch first makes events that the dying render posts during teardown stale.
    epoch.fetch_add(1);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    // Every link in the bin goes, including member filters' links, so the next render finds their
    // pads free.
    UnlinkAll();
    std::lock_guard guard(lock);
    for (GstElement* element : rendered) gst_bin_remove(GST_BIN(pipeline), element);
    rendered.clear();
    // Each renderer a render linked in is stopped, taken out of the pipeline and returned to
    // waiting for the next render.
    for (const FilterPtr& target : linkedTargets) {
        gst_element_set_state(target->Element(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), target->Element());
        waiting.push_back(target);
    }
    linkedTargets.clear();
    spliced.clear();
    audioLanguages.clear();
    subpictureLanguages.clear();
    dvdTitle = dvdChapter = -1;
    volume = panorama = nullptr;
    windowSink = nullptr;
    windowScale = nullptr;
    videoLinked = false;
    streamsLinked = 0;
    flowed = false;
    lastBuffering = -1;
    pausing = false;
    wanted = FilterState::State_Stopped;
}

// Every link between two elements of the pipeline goes; the elements stay.
void TFilterGraph::Core::UnlinkAll() {
    GstIterator* elements = gst_bin_iterate_elements(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    // Unlinking from each source pad handles every link exactly once.
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GstElement* element = GST_ELEMENT(g_value_get_object(&item));
        GstIterator* pads = gst_element_iterate_src_pads(element);
        GValue padItem = G_VALUE_INIT;
        while (gst_iterator_next(pads, &padItem) == GST_ITERATOR_OK) {
            GstPad* pad = GST_PAD(g_value_get_object(&padItem));
            if (GstPad* peer = gst_pad_get_peer(pad)) {
                gst_pad_unlink(pad, peer);
                // gst_pad_get_peer returned a reference, which is released here.
                gst_object_unref(peer);
            }
            g_value_reset(&padItem);
        }
        g_value_unset(&padItem);
        gst_iterator_free(pads);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
}

HRESULT TFilterGraph::Core::ChangeState(GstState state, bool announcePause) {
    // The flag is set before the change. On a synchronous completion, exchange clears it and
    // EC_PAUSED is posted once, here.
    pausing = announcePause;
    const GstStateChangeReturn change = gst_element_set_state(pipeline, state);
    switch (change) {
    case GST_STATE_CHANGE_FAILURE: pausing = false; return E_FAIL;
    // S_FALSE means the change is still in progress.
    case GST_STATE_CHANGE_ASYNC: return S_FALSE;
    default: break;
    }
    if (pausing.exchange(false)) Post(EC_PAUSED, S_OK, 0);
    return S_OK;
}

HRESULT TFilterGraph::Core::State(int timeoutMs, FilterState* state) {
    *state = wanted;
    // A negative timeout waits without limit; 50 ms becomes 50,000,000 ns.
    const GstClockTime timeout = timeoutMs < 0 ? GST_CLOCK_TIME_NONE : GstClockTime(timeoutMs) * GST_MSECOND;
    const GstStateChangeReturn change = gst_element_get_state(pipeline, nullptr, nullptr, timeout);
    if (change == GST_STATE_CHANGE_FAILURE) return E_FAIL;
    // The state reported is always wanted, not the state the pipeline has reached.
    return change == GST_STATE_CHANGE_ASYNC ? VFW_S_STATE_INTERMEDIATE : S_OK;
}

HRESULT TFilterGraph::Core::Duration(qint64* duration) const {
    gint64 ns = -1;
    if (!gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) || ns < 0) return E_FAIL;
    *duration = ns / 100;
    return S_OK;
}

HRESULT TFilterGraph::Core::Position(qint64* position) const {
    gint64 ns = -1;
    if (!gst_element_query_position(pipeline, GST_FORMAT_TIME, &ns) || ns < 0) return E_FAIL;
    *position = ns / 100;
    return S_OK;
}

HRESULT TFilterGraph::Core::Seek(qint64 position) {
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // A negative position is clamped to 0; the seek flushes and is frame-accurate.
    return gst_element_seek_simple(pipeline, GST_FORMAT_TIME, flags, std::max<qint64>(0, position) * 100) ? S_OK
                                                                                                         : E_FAIL;
}

// Volume is an attenuation in 1/100 dB; balance attenuates the other side the same way. The
// device's levels scale each side after that; one volume and one pan carry the product.
void TFilterGraph::Core::ApplyLevels(long volumeLevel, long balance) {
    std::lock_guard guard(lock);
    // A volume of -2000 gives 10^-1 = 0.1, and 0 gives 1.0.
    const double level = std::pow(10.0, double(volumeLevel) / 2000.0);
    const double other = std::pow(10.0, -std::abs(double(balance)) / 2000.0);
    // A positive balance attenuates the left side. With balance 1000, volume 0 and unit device
    // levels, left is 10^-0.5 ≈ 0.316 and right is 1.0.
    const double left = level * (balance > 0 ? other : 1.0) * deviceLeft;
    const double right = level * (balance < 0 ? other : 1.0) * deviceRight;
    linearVolume = std::max(left, right);
    // Pan runs from -1 to 1, with positive meaning toward the right. Continuing the example, pan =
    // 1 - 0.316 = 0.684 and linearVolume = 1.0. Silence or equal sides give 0.
    pan = linearVolume <= 0.0 || left == right ? 0.0 : right > left ? 1.0 - left / right : right / left - 1.0;
    if (volume) g_object_set(volume, "volume", linearVolume, nullptr);
    if (panorama) g_object_set(panorama, "panorama", float(pan), nullptr);
}

bool TFilterGraph::Core::DvdLanguage(bool audio, int stream, QString* code) const {
    std::lock_guard guard(lock);
    const auto& languages = audio ? audioLanguages : subpictureLanguages;
    const auto it = languages.find(stream);
    // An empty code counts as unknown.
    if (it == languages.end() || it->second.isEmpty()) return false;
    *code = it->second;
    return true;
}

QStringList TFilterGraph::Core::Factories() const {
    QStringList names;
    std::lock_guard guard(lock);
    // Member factory names come first, then the render's elements; duplicates are kept.
    for (const FilterPtr& filter : members) names << FilterFactoryName(filter.get());
    for (GstElement* element : rendered) {
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory) names << QString::fromUtf8(GST_OBJECT_NAME(factory));
    }
    return names;
}

}  // namespace directshow
