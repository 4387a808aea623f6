/*
 * Chooses an engine for a playlist entry by its extension and protocol, starts the entry, and
 * stops it again, along with the open dialog and the final release of every engine. PlayIndex
 * stops what played, clamps and scrolls to the entry, picks the engine with ChooseEngine and hands
 * the path to OpenInEngine; on success the open-wait timer starts. Stop and FreeVideoWindow
 * release the current engine by EngineCode, so they must run before EngineCode is reset to None.
 * The volume listener registered in the constructor reapplies device levels until the destructor
 * removes it.
 */
#include "player/playback/run.h"

#include <QFileDialog>
#include <QFileInfo>
#include <chrono>

#include "platform/device_volume.h"
#include "platform/file_dialog.h"
#include "platform/free_memory.h"
#include "platform/ini_file.h"
#include "platform/media_engine.h"
#include "platform/message_box.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/playback/engines.h"
#include "player/app/form1.h"
#include "player/playback/pinyin.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/playlist_item.h"
#include "player/playlist/station_code.h"
#include "player/playback/winamp_host.h"
#include "directshow/filter_graph.h"
#include "player/video/dspack.h"
#include "player/video/dspack_run.h"

namespace {

// The caption of both can't-play message boxes in PlayIndex.
const QString kCannotPlay = QStringLiteral("不能播放");

// Plain concatenation, so InstallFolder must already end with a "/".
QString FilePlusIni() { return Ctrl->InstallFolder + QStringLiteral("Plugins/FilePlus.ini"); }

// The appended ";" lets the last mask of a list without a trailing ";" match: "*.mp3;" is found in
// "*.wav;*.mp3".
bool InList(const QString& mask, const QString& list) { return (list + u';').contains(mask); }

// "*" + the lower-cased extension + ";": the form in which the decoder lists hold a type.
QString ExtensionMask(const QString& path) { return u'*' + playlist::LowerExtension(path) + u';'; }

}  // namespace

TRun::TRun() {
    Clock = [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    // The GStreamer engines follow the device volume as the sound devices would.
    deviceListener_ = platform::AddDeviceVolumeListener([this](platform::DeviceFamily, quint32) { ApplyDeviceLevels(); });
}

// Removed here so the listener, which captures this, is never called on a destroyed TRun.
TRun::~TRun() { platform::RemoveDeviceVolumeListener(deviceListener_); }

void TRun::ApplyDeviceLevels() {
    const auto wave = platform::DeviceLevels(platform::DeviceFamily::Wave);
    if (Media) {
        // A file name containing ".mid" takes the MIDI family's levels; every other case uses the
        // wave levels read above.
        const bool midi =
            Media->Control().GetProperty(platform::mp::FileName).toString().toLower().contains(QLatin1String(".mid"));
        const auto levels = midi ? platform::DeviceLevels(platform::DeviceFamily::Midi) : wave;
        Media->Control().Engine().SetLevels(levels.first, levels.second);
    }
    if (Real && Real->Control()) Real->Control()->Engine().SetLevels(wave.first, wave.second);
    if (Direct && Direct->GraphBuilder) Direct->GraphBuilder->Engine().SetLevels(wave.first, wave.second);
    if (TDspack* engine = RunDspack(this, false)) engine->Graph()->SetDeviceLevels(wave.first, wave.second);
}

void TRun::CreateTimers() {
    // Each timer is parented to this and left stopped; the callers start them.
    auto make = [this](int interval, void (TRun::*slot)()) {
        auto* timer = new QTimer(this);
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    ProgressTimerObj = make(500, &TRun::ProgressTimer);
    OpenWaitTimerObj = make(100, &TRun::OpenWaitTimer);
    TitleTimerObj = make(250, &TRun::TitleScrollTimer);
    // A long run of short videos grew by megabytes an hour in the allocator's arenas the
    // streaming threads left freed: they are handed back a little after each stop.
    ReleaseTimerObj = new QTimer(this);
    // Single-shot and restarted by every Stop, so a quick run of stops releases memory once, 2 s
    // after the last of them.
    ReleaseTimerObj->setSingleShot(true);
    ReleaseTimerObj->setInterval(2000);
    connect(ReleaseTimerObj, &QTimer::timeout, this, [] { platform::ReleaseFreeMemory(); });
}

QString TRun::EntryPath(const QString& entry) {
    QString path = playlist::PathField(entry).toString();
    // A "<:" station code is turned into its URL before any engine sees it.
    if (path.startsWith(QLatin1String("<:"))) path = GetBCSURL(path);
    return path;
}

Engine TRun::ChooseEngine(const QString& path) const {
    const QString mask = ExtensionMask(path);
    Engine code = Engine::None;
    // Every match overwrites the code, so the later list wins.
    if (InList(mask, Ctrl->Decode5List)) code = Engine::DirectShow;
    if (InList(mask, Ctrl->Decode3List)) code = Engine::FrameGrabbing;
    if (InList(mask, Ctrl->Decode1List)) code = Engine::Real;
    if (InList(mask, Ctrl->Decode2List)) code = Engine::MediaPlayer;
    if (InList(mask, Ctrl->Decode0List)) code = Engine::Winamp;
    if (InList(mask, Ctrl->Decode4List)) code = Engine::Flash;
    // With ENABLE_AUTO_CTRL exactly "1", these video types ignore the lists: UseDirectShow selects
    // frame grabbing, otherwise the Media Player.
    if (QStringLiteral("*.dat;*.mpg;*.mpeg;*.avi;*.wmv;").contains(mask)) {
        const platform::TIniFile ini(FilePlusIni());
        if (ini.ReadString(QStringLiteral("AUTO_CTRL"), QStringLiteral("ENABLE_AUTO_CTRL"), QString()) == u'1')
            code = Ctrl->ReadBool(QStringLiteral("UseDirectShow"), false) ? Engine::FrameGrabbing : Engine::MediaPlayer;
    }
    // A URL keeps the engine a list gave its extension unless its scheme names one; a URL no list
    // claims falls back to the Media Player.
    if (path.contains(QLatin1String("://"))) {
        if (path.startsWith(QLatin1String("mms://")) || path.startsWith(QLatin1String("mmst://")) ||
            path.startsWith(QLatin1String("mmsu://")))
            code = Engine::MediaPlayer;
        if (path.startsWith(QLatin1String("rtsp://")) || path.startsWith(QLatin1String("pnm://"))) code = Engine::Real;
        if (code == Engine::None) code = Engine::MediaPlayer;
    }
    // Checked last, so an audio CD track goes to the plug-in pair even over the rules above.
    if (mask == QLatin1String("*.cda;")) code = Engine::Winamp;
    return code;
}

void TRun::PlayIndex(int index) {
    // Runs first, so the previous engine is released under its own EngineCode before ChooseEngine
    // overwrites it.
    Stop();
    if (!ListBox1 || ListBox1->Count() == 0) return;
    // An index of -5 becomes 0, and one past the end becomes the last entry.
    Index = std::clamp(index, 0, ListBox1->Count() - 1);
    const QString path = EntryPath(ListBox1->Item(Index));

    // Scroll the entry into view.
    TListBox1& box = *ListBox1;
    if (Index < box.TopIndex()) {
        box.SetTopIndex(Index);
        Ctrl->Display->DrawPlaylistScrollbar();
    }
    // With room for 10 rows, TopIndex 0 and Index 12, the top becomes 3, so the entry is the last
    // visible row.
    const int rows = box.viewport()->height() / TListBox1::kRowHeight;
    if (Index >= box.TopIndex() + rows) {
        if (Index - rows + 1 < box.Count()) box.SetTopIndex(Index - rows + 1);
        Ctrl->Display->DrawPlaylistScrollbar();
    }
    box.viewport()->update();

    const QString mask = ExtensionMask(path);
    path_ = path;
    criticalsAtOpen_ = platform::MediaCriticals();
    EngineCode = ChooseEngine(path);
    // A CD track loads the plug-ins with kind 2 before the open; OpenWinamp loads kind 1 only when
    // no pair is loaded.
    if (mask == QLatin1String("*.cda;")) LoadWinampPlugins(2);
    // On false the entry has already been stopped and reported, so no open wait starts.
    if (!OpenInEngine(path, mask)) return;
    ApplyDeviceLevels();
    Length = 0;
    // None and RealUnusable get no open wait; a RealUnusable entry has already shown its own
    // message.
    if (EngineCode != Engine::None && EngineCode != Engine::RealUnusable) {
        Title = PinyinTitle(box.GetTitle(Index).left(60)).trimmed().toUpper();
        Wait = 0;
        OpenWaitTimerObj->start();
    }
    // A decoder list that could not be read gets that error; otherwise the type is simply
    // undefined.
    if (EngineCode == Engine::None && !Ctrl->DecoderListError.isEmpty()) {
        platform::ShowMessage(QStringLiteral("无法读取文件类型的定义 %1Plugins/FilePlus.ini（%2），不能播放！　")
                                  .arg(Ctrl->InstallFolder, Ctrl->DecoderListError),
                              kCannotPlay);
    } else if (EngineCode == Engine::None) {
        platform::ShowMessage(QStringLiteral("这种类型的文件还没有定义，请参考帮助文档定义该类型文件！　"), kCannotPlay);
    }
}

void TRun::Stop() {
    // The timers stop so none fires later against the engine released below.
    if (LyricsTimer) LyricsTimer->stop();
    OpenWaitTimerObj->stop();
    ProgressTimerObj->stop();
    Paused = false;
    enginePlaying_ = false;
    aliveAt_ = -1;
    outputHeard_ = false;
    if (ReleaseTimerObj) ReleaseTimerObj->start();
    // Each release is keyed on EngineCode; a second Stop, with EngineCode already None, only
    // resets the counters and the display.
    if (EngineCode == Engine::Real && Real && Real->Control()) Real->Control()->DoStop();
    if (EngineCode == Engine::Flash && Flash) {
        // Removes the movie ExtractFromExe wrote for an .exe projector; the video size returns to
        // the 360 x 268 default.
        QFile::remove(Ctrl->InstallFolder + QStringLiteral("$temp.swf"));
        Flash->deleteLater();
        Flash = nullptr;
        VideoWidth = 360;
        VideoHeight = 268;
    }
    if (EngineCode == Engine::DirectShow && Direct) {
        if (Direct->MediaControl) Direct->MediaControl->Stop();
        // The graph goes with the engine object, after any handler running now has returned.
        Direct->deleteLater();
        Direct = nullptr;
        platform::CoUninitialize();
    }
    if (EngineCode == Engine::FrameGrabbing) StopFrameEngine(*this);
    if (EngineCode == Engine::MediaPlayer && Media) Media->Control().Stop();
    if (EngineCode == Engine::Winamp && Winamp) {
        if (Winamp->Bound() && Winamp->In()->GetLength() >= 0) Winamp->In()->Stop();
        // Only a kind-2 pair is dropped at each stop; any other pair stays loaded for the next
        // entry.
        if (Winamp->Kind == 2) Winamp.reset();
    }
    // Must come before EngineCode is cleared, since FreeVideoWindow deletes Media or Real by it.
    if (Form4) FreeVideoWindow();
    // Restores the interval that LoadLyrics shortened to 100 ms.
    ProgressTimerObj->setInterval(500);
    VideoOpen = false;
    Length = 0;
    Position = 0;
    EngineCode = Engine::None;
    DrawMarksOff();
    Ctrl->Display->DrawBitrate(0, 0);
    Ctrl->Display->SetPlayState(1);
    Ctrl->Display->PaintMain();
    if (PlaylistWindow) Ctrl->Display->PaintPlaylist();
}

// The video window and the engine that drew into it go together; both are freed only after the
// handler that may be running inside them has returned.
void TRun::FreeVideoWindow() {
    // Once LrcCtrl is null, the next lyrics tick stops its own timer.
    if (LrcCtrl) {
        LrcCtrl->deleteLater();
        LrcCtrl = nullptr;
    }
    VideoWidth = 360;
    VideoHeight = 268;
    // For the Media Player, Stop only halted the control; the object goes here, and OpenMedia
    // makes a new one for the next entry.
    if (EngineCode == Engine::MediaPlayer && Media) {
        Media->deleteLater();
        Media = nullptr;
    }
    if (EngineCode == Engine::Real && Real) {
        Real->deleteLater();
        Real = nullptr;
    }
    // The window's geometry is stored only in screen modes below 3, the default being 1.
    if (Ctrl->ReadInteger(QStringLiteral("ScreenMode"), 1) < 3) {
        Ctrl->WriteInteger(QStringLiteral("AV_W"), Form4->width());
        Ctrl->WriteInteger(QStringLiteral("AV_H"), Form4->height());
        Ctrl->WriteInteger(QStringLiteral("AV_L"), Form4->x());
        Ctrl->WriteInteger(QStringLiteral("AV_T"), Form4->y());
    }
    QWidget* window = Form4;
    Form4 = nullptr;
    window->hide();
    window->deleteLater();
}

QString TRun::OpenFilter() const {
    const platform::TIniFile ini(FilePlusIni());
    QString filter;
    // Scans OPEN0 to OPEN20 and skips any value without "*.". Title "Audio" with value
    // "*.mp3;*.wav" at n > 0 gives "Audio(*.mp3;*.wav)|*.mp3;*.wav|"; entry 0 keeps its title
    // bare.
    for (int n = 0; n <= 20; ++n) {
        const QString value =
            ini.ReadString(QStringLiteral("OPEN_SETUP"), QStringLiteral("OPEN%1_VALUE").arg(n), QString()).toLower();
        if (!value.contains(QLatin1String("*."))) continue;
        const QString title = ini.ReadString(QStringLiteral("OPEN_SETUP"), QStringLiteral("OPEN%1_TITLE").arg(n), QString());
        filter += n == 0 ? title + u'|' + value + u'|' : title + u'(' + value + QStringLiteral(")|") + value + u'|';
    }
    return filter;
}

// The dialog takes the filter as Windows writes it ("title|masks|..."), so each pair becomes one
// Qt filter line with the masks space-separated.
static QStringList QtFilters(const QString& filter) {
    // "Audio|*.mp3;*.wav|" splits into three parts; the trailing empty one has no partner and is
    // dropped, giving "Audio (*.mp3 *.wav)".
    const QStringList parts = filter.split(u'|');
    QStringList lines;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts.at(i + 1);
        masks.replace(u';', u' ');
        lines << parts.at(i) + QStringLiteral(" (") + masks.trimmed() + u')';
    }
    return lines;
}

void TRun::OpenFiles(bool replace) {
    QFileDialog dialog(nullptr);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The list shows each of the filter's captions once, not its masks a second time.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtFilters(OpenFilter()));
    dialog.setDirectory(Ctrl->ReadString(QStringLiteral("DefaultPath"), QString()));
    platform::PrepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || !ListBox1) return;
    // Replacing clears the entries, the total time, the current index and both selection marks
    // before the new files are added.
    if (replace) {
        ListBox1->SetItems({});
        ListBox1->TotalSeconds = 0;
        Index = -1;
        ListBox1->SetItemIndex(-1);
        ListBox1->LastSelected = -1;
    }
    // Stored with a trailing "/", the form the dialog's directory reads back next time.
    Ctrl->WriteString(QStringLiteral("DefaultPath"), QFileInfo(files.first()).absolutePath() + u'/');
    for (int i = 0; i < files.size(); ++i) ListBox1->addFile(files.at(i), i == files.size() - 1);
}

// The close query: after the stop, the plug-in pair quits and every engine goes; the libraries
// are unloaded last, input first.
void TRun::ReleaseEngines() {
    Winamp.reset();
    // Deleting a null QPointer's data does nothing, so engines never made or already destroyed are
    // passed over.
    delete Media.data();
    delete Real.data();
    delete Direct.data();
    delete Flash.data();
    delete RunDspack(this, false);
    UnloadInputPlugin();
    UnloadOutputPlugin();
}
