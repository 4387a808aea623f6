// The playback controller: which engine an entry gets, what PlayIndex does before any sound, the
// messages of the failure paths, the open-files filter, the Flash engine's movie reading, and
// the arithmetic of volume, progress and seeking.
#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include "platform/device_volume.h"
#include "platform/media_faces.h"
#include "platform/message_box.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/playback/engines.h"
#include "player/app/form1.h"
#include "player/playlist/playlist_box.h"
#include "player/playback/run.h"
#include "player/playback/run_progress.h"
#include "player/playlist/station_code.h"
#include "player/video/form4.h"
#include "player/core/volume.h"
#include "tests/fifo_watchdog.h"
#include "tests/test_support.h"

namespace {

// One recorded message box: the text and caption handed to the message recorder, in the order the
// boxes would have appeared.
struct Message {
    QString text, caption;
};

// Each test gets a fresh temporary folder with its own FilePlus.ini, recorders in place of real
// message boxes and commands, and a new main form built on that folder; TearDown undoes all of it.
class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lists here are what the first tests rely on: avi sits in both DECODE2 and DECODE5,
        // DECODE3 is empty, and automatic control is off; lines end in CRLF.
        dir_.write("Plugins/FilePlus.ini",
                   "[DECODE_SETUP]\r\nDECODE0=*.mp3;*.wav;*.cda\r\nDECODE1=*.rm;*.ra;*.mp2\r\n"
                   "DECODE2=*.wma;*.mid;*.avi;*.ogg\r\nDECODE3=\r\nDECODE4=*.swf;*.exe\r\n"
                   "DECODE5=*.avi;*.mpg;*.mp4\r\n[AUTO_CTRL]\r\nENABLE_AUTO_CTRL=0\r\n");
        // Message boxes are captured instead of shown, so a test can count them and compare their
        // text; the lambda holds this, which is why TearDown clears the recorder.
        platform::SetMessageRecorder([this](const QString& text, const QString& caption, platform::MessageIcon) {
            messages_.push_back({text, caption});
        });
        // Launched command lines are collected as text; the second argument is ignored.
        platform::SetCommandRecorder([this](const QString& line, int) { commands_ << line; });
        // The folder is passed with a trailing slash, so paths the program builds come out as
        // dir_.path() + "/Plugins/...", as the expected messages and commands assume.
        form_ = new TForm1(dir_.path() + "/");
        // A borrowed pointer from .get(): run_ does not own the controller's TRun, and is only
        // used while the form exists.
        run_ = Ctrl->Run.get();
    }
    void TearDown() override {
        form_->QuietClose = true;
        form_->close();
        // The form is deleted while the recorders still point at this fixture, so any message
        // raised during the close lands in messages_ rather than on screen.
        delete form_;
        platform::SetMessageRecorder({});
        platform::SetCommandRecorder({});
        // Availability of RealAudio is a setting shared across tests; one test turns it off, so it
        // is put back here for the next.
        platform::RealAudioControl::SetAvailable(true);
    }
    // Keeps every byte before the key and writes the new value after it, so the key must be the
    // last one in the file, as SetUp writes it. No reread follows; the test using this expects the
    // next ChooseEngine to see the change.
    void AutoCtrl(const char* value) {
        QByteArray ini = dir_.read("Plugins/FilePlus.ini");
        ini.truncate(ini.indexOf("ENABLE_AUTO_CTRL="));
        dir_.write("Plugins/FilePlus.ini", ini + "ENABLE_AUTO_CTRL=" + value + "\r\n");
    }

    // Holds FilePlus.ini and any media, plug-in or movie files a test writes.
    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    TRun* run_ = nullptr;
    std::vector<Message> messages_;
    QStringList commands_;
};

// From SetUp's lists: mp3 in DECODE0 goes to Winamp, rm in DECODE1 to Real, mp4 in DECODE5 to
// DirectShow, swf in DECODE4 to Flash; avi is in DECODE5 and DECODE2, and DECODE2 is tested later,
// so the Media Player wins.
TEST_F(PlaybackTest, EngineChoiceFollowsListsWithTheLaterListWinning) {
    EXPECT_EQ(run_->ChooseEngine("/m/a.mp3"), Engine::Winamp);
    EXPECT_EQ(run_->ChooseEngine("/m/a.MP3"), Engine::Winamp) << "the extension is lower-cased";
    EXPECT_EQ(run_->ChooseEngine("/m/a.rm"), Engine::Real);
    EXPECT_EQ(run_->ChooseEngine("/m/a.mp4"), Engine::DirectShow);
    EXPECT_EQ(run_->ChooseEngine("/m/a.swf"), Engine::Flash);
    EXPECT_EQ(run_->ChooseEngine("/m/a.avi"), Engine::MediaPlayer) << "in DECODE5 and DECODE2: the later test wins";
    EXPECT_EQ(run_->ChooseEngine("/m/a.xyz"), Engine::None);
    EXPECT_EQ(run_->ChooseEngine("/m/noextension"), Engine::None);
    // "*.mp;" is not found inside "*.mp3;", so a shorter extension never matches a longer mask.
    EXPECT_EQ(run_->ChooseEngine("/m/a.mp"), Engine::None) << "a mask is matched whole, with its semicolon";
    EXPECT_EQ(run_->ChooseEngine("/cd/Track03.cda"), Engine::Winamp);
}

// Each list alone gives its engine; a type in two lists goes to the one tested later. The lists
// are tested in the order DECODE5, DECODE3, DECODE1, DECODE2, DECODE0, DECODE4.
TEST_F(PlaybackTest, EveryListFeedsItsEngineAndTheLaterOfTwoWins) {
    // order[i] is the i-th list tested; engineOf[k] is the engine expected for DECODEk alone.
    const int order[] = {5, 3, 1, 2, 0, 4};
    const Engine engineOf[] = {Engine::Winamp, Engine::Real,       Engine::MediaPlayer,
                               Engine::FrameGrabbing, Engine::Flash, Engine::DirectShow};
    QStringList lists[6];
    for (int i = 0; i < 6; ++i) {
        // Every list gets a mask of its own, and for each pair i < j in test order a shared mask
        // goes into both. For example i = 0, j = 1 gives "*.both53" in DECODE5 and DECODE3, which
        // must go to DECODE3's FrameGrabbing.
        lists[order[i]] << QString("*.only%1").arg(order[i]);
        for (int j = i + 1; j < 6; ++j) {
            const QString mask = QString("*.both%1%2").arg(order[i]).arg(order[j]);
            lists[order[i]] << mask;
            lists[order[j]] << mask;
        }
    }
    QByteArray ini = "[DECODE_SETUP]\r\n";
    // Masks are written upper case, so the lookup against lower-cased extensions has to ignore
    // case on the list side too; there are 6 single masks and 15 shared ones.
    for (int k = 0; k < 6; ++k) ini += QString("DECODE%1=%2\r\n").arg(k).arg(lists[k].join(';').toUpper()).toUtf8();
    dir_.write("Plugins/FilePlus.ini", ini);
    // The lists are reread only on this call; ChooseEngine then works from what was loaded.
    Ctrl->ReadDecoderLists();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(run_->ChooseEngine(QString("/m/a.only%1").arg(k)), engineOf[k]) << "DECODE" << k;
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_EQ(run_->ChooseEngine(QString("/m/a.both%1%2").arg(order[i]).arg(order[j])), engineOf[order[j]])
                << "DECODE" << order[i] << " and DECODE" << order[j];
}

TEST_F(PlaybackTest, MidiFilesUseTheMidiDevices) {
    ListBox1->SetItems({"<?/m/song.MID?>", "<?/m/a.wma?>"});
    // Two different words, so a write to one device family shows up as a change in that family
    // only.
    const quint32 wave = 0x11112222u, midi = 0x33334444u;
    platform::SetDeviceVolume(platform::DeviceFamily::Wave, 0, wave);
    platform::SetDeviceVolume(platform::DeviceFamily::Midi, 0, midi);
    // The upper-case .MID still matches "*.mid" in DECODE2, so the Media Player plays it.
    run_->PlayIndex(0);
    ASSERT_EQ(run_->EngineCode, Engine::MediaPlayer);
    // With a MIDI file loaded, the volume is read from the MIDI device's word rather than the wave
    // device's.
    Ctrl->ReadVolume();
    EXPECT_EQ(Ctrl->Volume, VolumeFromWord(midi));
    Ctrl->Volume = 20;
    Ctrl->Balance = 0;
    Ctrl->ApplyVolume();
    EXPECT_EQ(platform::GetDeviceVolume(platform::DeviceFamily::Midi, 0), WordFromVolume(20, 0));
    EXPECT_EQ(platform::GetDeviceVolume(platform::DeviceFamily::Wave, 0), wave);

    // The wma goes to the wave device: only its word changes, and the MIDI word keeps the 20 set
    // before.
    run_->PlayIndex(1);
    ASSERT_EQ(run_->EngineCode, Engine::MediaPlayer);
    Ctrl->Volume = 70;
    Ctrl->ApplyVolume();
    EXPECT_EQ(platform::GetDeviceVolume(platform::DeviceFamily::Wave, 0), WordFromVolume(70, 0));
    EXPECT_EQ(platform::GetDeviceVolume(platform::DeviceFamily::Midi, 0), WordFromVolume(20, 0));
    run_->Stop();
}

TEST_F(PlaybackTest, PlayIndexScrollsTheEntryIntoView) {
    QStringList items;
    // Sixty entries of a type with no engine: each PlayIndex ends in a message, but the scrolling
    // is still checked.
    for (int i = 0; i < 60; ++i) items << QString("<?/m/e%1.xyz?>").arg(i);
    ListBox1->SetItems(items);
    ListBox1->resize(275, 10 * TListBox1::kRowHeight + 20);
    // Rows are counted from the viewport, which the frame can make smaller than the ten rows asked
    // for.
    const int rows = ListBox1->viewport()->height() / TListBox1::kRowHeight;
    ASSERT_GT(rows, 2);
    run_->PlayIndex(40);
    // With 10 whole rows the top becomes 31, so entry 40 sits on row 9, the last whole one.
    EXPECT_EQ(ListBox1->TopIndex(), 40 - rows + 1) << "the entry ends up on the last whole row";
    // 41 - rows is the current top entry itself, so it is already in view.
    run_->PlayIndex(41 - rows);
    EXPECT_EQ(ListBox1->TopIndex(), 41 - rows) << "an entry in view leaves the list where it is";
    run_->PlayIndex(3);
    EXPECT_EQ(ListBox1->TopIndex(), 3) << "an entry above the view comes to the top";
}

TEST_F(PlaybackTest, AutomaticControlOfVideoTypesOverridesTheLists) {
    // Only the value "1" is shown to turn automatic control on: mpg then goes to the Media Player,
    // not to DECODE5's DirectShow.
    AutoCtrl("1");
    EXPECT_EQ(run_->ChooseEngine("/m/a.avi"), Engine::MediaPlayer);
    EXPECT_EQ(run_->ChooseEngine("/m/a.mpg"), Engine::MediaPlayer);
    // With UseDirectShow set, wmv, which is in no list, goes to frame grabbing.
    Ctrl->WriteBool("UseDirectShow", true);
    EXPECT_EQ(run_->ChooseEngine("/m/a.wmv"), Engine::FrameGrabbing);
    EXPECT_EQ(run_->ChooseEngine("/m/a.mp4"), Engine::DirectShow) << "not one of the automatic types";
    AutoCtrl("yes");
    EXPECT_EQ(run_->ChooseEngine("/m/a.mpg"), Engine::DirectShow) << "any other value leaves it to the lists";
}

TEST_F(PlaybackTest, StreamsGoByCaseSensitiveProtocolPrefix) {
    EXPECT_EQ(run_->ChooseEngine("mms://h/live"), Engine::MediaPlayer);
    EXPECT_EQ(run_->ChooseEngine("mmst://h/a.mp3"), Engine::MediaPlayer);
    EXPECT_EQ(run_->ChooseEngine("mmsu://h/a.rm"), Engine::MediaPlayer);
    // rtsp and pnm force Real, and mms, mmst and mmsu force the Media Player, whatever the
    // extension's list says.
    EXPECT_EQ(run_->ChooseEngine("rtsp://h/a.mp3"), Engine::Real) << "rtsp wins over the mp3 list";
    EXPECT_EQ(run_->ChooseEngine("pnm://h/a"), Engine::Real);
    EXPECT_EQ(run_->ChooseEngine("http://h/a.mp3"), Engine::Winamp) << "other protocols keep the list's engine";
    // A protocol address with no matching list goes to the Media Player, where a plain path with
    // no list gets no engine.
    EXPECT_EQ(run_->ChooseEngine("http://h/stream"), Engine::MediaPlayer) << "a stream with no list";
    // The prefix test is case-sensitive: upper-case MMS falls through to the list, or to the
    // no-list stream rule when no list matches.
    EXPECT_EQ(run_->ChooseEngine("MMS://h/a.mp3"), Engine::Winamp) << "upper case is not mms";
    EXPECT_EQ(run_->ChooseEngine("MMS://h/live"), Engine::MediaPlayer);
    EXPECT_EQ(run_->ChooseEngine("RTSP://h/a.mp3"), Engine::Winamp);
}

TEST_F(PlaybackTest, AStationCodeIsResolvedBeforeTheEngineIsChosen) {
    // Resolved, the code is an http stream (the Media Player); left as it is, a type nobody plays.
    BindStationCodeLibrary(QStringLiteral(VELMORA_BUILT_INSTALL_DIR "/"));
    // An entry whose path begins "<:" is a station code, resolved by the bound library into an
    // http address.
    ListBox1->SetItems({"<?<:127.0.0.1:9/live?>"});
    run_->PlayIndex(0);
    // The streamed text is only built when the check fails, that is when messages_ is not empty,
    // so front() is valid there.
    EXPECT_TRUE(messages_.empty()) << messages_.front().text.toStdString();
    ASSERT_EQ(run_->EngineCode, Engine::MediaPlayer);
    ASSERT_TRUE(run_->Media);
    // The resolved http address, not the code, is what reaches the Media Player's file name.
    EXPECT_EQ(run_->Media->Control().GetProperty(platform::mp::FileName).toString(), "http://127.0.0.1:9/live");
    run_->Stop();
}

TEST_F(PlaybackTest, StopKeepsTheVideoWindowsPlaceOnlyOutsideFullScreenModes) {
    dir_.write("Plugins/MenuPlus.ini", "");
    for (const int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        Ctrl->WriteInteger("ScreenMode", mode);
        // Each mode gets a fresh video window, so Stop has one to close every round.
        Ctrl->Display->BuildVideoWindow(true);
        ASSERT_TRUE(Form4);
        Form4->setGeometry(40, 50, 300, 200);
        const QRect shown = Form4->geometry();
        // Marker values: if Stop saves the window's place, they are replaced; if not, they stay 7.
        for (const char* key : {"AV_W", "AV_H", "AV_L", "AV_T"}) Ctrl->WriteInteger(key, 7);
        run_->Stop();
        EXPECT_FALSE(Form4);
        // Modes 1 and 2 save the shown geometry; modes 3 and 4 are full-screen and leave the
        // stored place alone.
        if (mode < 3) {
            EXPECT_EQ(Ctrl->ReadInteger("AV_W", 0), shown.width());
            EXPECT_EQ(Ctrl->ReadInteger("AV_H", 0), shown.height());
            EXPECT_EQ(Ctrl->ReadInteger("AV_L", 0), shown.x());
            EXPECT_EQ(Ctrl->ReadInteger("AV_T", 0), shown.y());
        } else {
            for (const char* key : {"AV_W", "AV_H", "AV_L", "AV_T"})
                EXPECT_EQ(Ctrl->ReadInteger(key, 0), 7) << key << ": a full-screen size is not kept";
        }
    }
}

TEST_F(PlaybackTest, PlayIndexClampsTheIndexAndReportsAnUndefinedType) {
    ListBox1->SetItems({"<?/m/a.xyz?>", "<?/m/b.xyz?>", "<?/m/c.xyz?>"});
    // -5 is clamped to 0; the xyz type has no engine, so one message follows and no open wait
    // starts.
    run_->PlayIndex(-5);
    EXPECT_EQ(run_->Index, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "这种类型的文件还没有定义，请参考帮助文档定义该类型文件！　");
    EXPECT_EQ(messages_[0].caption, "不能播放");
    EXPECT_EQ(run_->EngineCode, Engine::None);
    EXPECT_FALSE(run_->OpenWaitTimerObj->isActive());
    // An index past the end is clamped to the last entry, 2, and gives the second message.
    run_->PlayIndex(ListBox1->Count() + 3);
    EXPECT_EQ(run_->Index, 2);
    ListBox1->SetItems({});
    run_->PlayIndex(0);
    // Two messages came from the two calls above; the empty list adds none.
    EXPECT_EQ(messages_.size(), 2u) << "an empty list plays nothing and says nothing";
}

// A list of file types that cannot be read is no list of none: the user is told why nothing plays
// rather than that no type is defined. A FIFO in its place must not hold the reader.
TEST_F(PlaybackTest, AnUnreadableListOfFileTypesIsReportedAsSuch) {
    ListBox1->SetItems({"<?/m/a.mp3?>"});
    const QString list = dir_.file("Plugins/FilePlus.ini");
    // The list file is removed so that a FIFO can be made at the same path.
    QFile::remove(list);
    testing_support::FifoWatchdog fifo(list);
    ASSERT_TRUE(fifo.Made());
    // The read runs under the watchdog so that a reader blocked on the FIFO cannot hang the test.
    fifo.Run([] { Ctrl->ReadDecoderLists(); });
    EXPECT_FALSE(fifo.Released()) << "the FIFO was opened";
    run_->PlayIndex(0);
    ASSERT_EQ(messages_.size(), 1u);
    // The message names the full path of the list and, in parentheses, what kind of file stood
    // there.
    EXPECT_EQ(messages_[0].text,
              "无法读取文件类型的定义 " + dir_.path() + "/Plugins/FilePlus.ini（这是一个管道，不是普通文件），不能播放！　");
    EXPECT_EQ(messages_[0].caption, "不能播放");

    QFile::remove(list);
    // As root, clearing permissions would not stop a read, so the list becomes a link to a file
    // root cannot read; other users get a normal list with all permissions removed.
    ASSERT_TRUE(QFile::link("/proc/sys/vm/compact_memory", list) || geteuid() != 0);  // unreadable even to root
    if (geteuid() != 0) {
        dir_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\nDECODE0=*.mp3\r\n");
        QFile::setPermissions(list, {});
    }
    Ctrl->ReadDecoderLists();
    run_->PlayIndex(0);
    ASSERT_EQ(messages_.size(), 2u);
    // Whichever way the list was made unreadable, the message gives the permission reason.
    EXPECT_TRUE(messages_[1].text.contains("（没有权限）")) << messages_[1].text.toStdString();

    // A list that is not there defines no type, as before.
    QFile::remove(list);
    Ctrl->ReadDecoderLists();
    run_->PlayIndex(0);
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[2].text, "这种类型的文件还没有定义，请参考帮助文档定义该类型文件！　");
}

TEST_F(PlaybackTest, MissingPlugInPairEndsTheEntryWithOneMessage) {
    // mp3 goes to Winamp, whose plug-in pair is not in the temporary folder.
    ListBox1->SetItems({"<?/m/a.mp3?>"});
    run_->PlayIndex(0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "发生错误");
    EXPECT_FALSE(run_->OpenWaitTimerObj->isActive()) << "no open wait on a pair that is not there";
    EXPECT_EQ(run_->EngineCode, Engine::None);
    // With the entry ended, a progress tick, pause, seek and stop must each do nothing that raises
    // another message.
    run_->ProgressTimer();
    run_->PauseResume();
    run_->SeekBy(5000);
    run_->Stop();
    EXPECT_EQ(messages_.size(), 1u);
}

// Movies and projectors need the Flash control, which no system here has: the user reads why, in
// Chinese. With no control library in the install folder there is nothing to register, so the
// registration and its wait are skipped.
TEST_F(PlaybackTest, FlashHasNoRuntimeAndTheUserSeesTheError) {
    const QString reason = "本机没有安装Flash动画播放组件、不能播放这种文件！　";
    // Both types come from DECODE4, so both reach the Flash engine.
    for (const char* entry : {"<?/m/movie.swf?>", "<?/m/projector.exe?>"}) {
        SCOPED_TRACE(entry);
        messages_.clear();
        ListBox1->SetItems({entry});
        run_->PlayIndex(0);
        EXPECT_TRUE(commands_.isEmpty()) << "nothing to register: " << commands_.join('|').toStdString();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].text, reason);
        EXPECT_EQ(messages_[0].caption, "不能播放");
        EXPECT_EQ(run_->EngineCode, Engine::None);
        EXPECT_FALSE(run_->OpenWaitTimerObj->isActive());
    }
    // A file named like the control library now exists in Plugins; its content is not a control,
    // so registration is attempted and playing still fails.
    dir_.write("Plugins/SWFLASH.OCX", "not a control");
    messages_.clear();
    run_->PlayIndex(0);
    ASSERT_EQ(commands_.size(), 1) << "a library that is there gets its one registration attempt";
    // The path is quoted and registration runs silently, once for the one PlayIndex.
    EXPECT_EQ(commands_[0], "regsvr32 /s \"" + dir_.path() + "/Plugins/SWFLASH.OCX\"");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, reason);
}

TEST_F(PlaybackTest, UnusableRealAudioFallsBackForMp3AndExplainsOtherTypes) {
    // Everything the Real engine is asked to play now fails as unusable.
    platform::RealAudioControl::SetAvailable(false);
    ListBox1->SetItems({"<?/m/a.rm?>"});
    run_->PlayIndex(0);
    EXPECT_EQ(run_->EngineCode, Engine::RealUnusable);
    ASSERT_EQ(messages_.size(), 1u);
    // The text starts with a carriage return and ends with two spaces, as the help-page message is
    // built.
    EXPECT_TRUE(messages_[0].text.startsWith("\r播放这种类型的文件之前，必须先在计算机中安装RealOne或RealPlayer　\r\r"));
    EXPECT_TRUE(messages_[0].text.endsWith("  "));
    EXPECT_EQ(messages_[0].caption, "不能播放");
    ASSERT_EQ(commands_.size(), 1);
    // The help file is opened at a page inside help.chm, given as a quoted path in the install
    // folder.
    EXPECT_EQ(commands_[0], "HH.exe \"" + dir_.path() + "/help.chm::使用手册\\常见问题.htm\"");
    EXPECT_FALSE(run_->OpenWaitTimerObj->isActive());

    messages_.clear();
    // mp3 is moved into the Real list: "DECODE0=*.mp3;*.wav;*.cda" becomes "DECODE0=*.wav;*.cda"
    // and "DECODE1=*.rm" becomes "DECODE1=*.mp3;*.rm".
    dir_.write("Plugins/FilePlus.ini",
               dir_.read("Plugins/FilePlus.ini").replace("DECODE1=*.rm", "DECODE1=*.mp3;*.rm").replace("DECODE0=*.mp3;", "DECODE0="));
    Ctrl->ReadDecoderLists();
    ListBox1->SetItems({"<?/m/a.mp3?>"});
    run_->PlayIndex(0);
    // An unusable Real engine hands an mp3 to the Media Player without the message the rm file
    // got.
    EXPECT_EQ(run_->EngineCode, Engine::MediaPlayer) << "an mp3 goes to the Media Player, silently";
    EXPECT_TRUE(messages_.empty());
    run_->Stop();
}

TEST_F(PlaybackTest, OpenFilterFromTheOpenSetupSection) {
    dir_.write("Plugins/FilePlus.ini", "[OPEN_SETUP]\r\nOPEN0_TITLE=所有文件\r\nOPEN0_VALUE=*.*\r\n");
    // The filter pairs title and value, each followed by "|"; entry 0's title stands alone.
    EXPECT_EQ(run_->OpenFilter(), "所有文件|*.*|");
    dir_.write("Plugins/FilePlus.ini",
               "[OPEN_SETUP]\r\nOPEN0_TITLE=All\r\nOPEN0_VALUE=*.MP3;*.wma\r\nOPEN2_TITLE=Audio\r\nOPEN2_VALUE=*.mp3\r\n"
               "OPEN3_TITLE=Nothing\r\nOPEN3_VALUE=mp3\r\nOPEN20_TITLE=Last\r\nOPEN20_VALUE=*.ogg\r\n"
               "OPEN21_TITLE=Beyond\r\nOPEN21_VALUE=*.xx\r\n");
    // OPEN1 is missing and scanning goes on; OPEN3's value has no "*." and is dropped; OPEN21 is
    // beyond 20 and never read. Later titles get their value in parentheses, and values are
    // lower-cased.
    EXPECT_EQ(run_->OpenFilter(), "All|*.mp3;*.wma|Audio(*.mp3)|*.mp3|Last(*.ogg)|*.ogg|");
}

TEST_F(PlaybackTest, OpenFilesReplacesTheListAndPlaysOnlyTheLastChosen) {
    dir_.write("music/a.xyz", "a");
    dir_.write("music/b.xyz", "b");
    ListBox1->SetItems({"<?/old/one.mp3?><#01:00#>", "<?/old/two.mp3?><#02:00#>"});
    ListBox1->TotalSeconds = 180;
    ListBox1->LastSelected = 1;
    // Reverse order puts each new entry at the top, so "a.xyz", chosen last, ends at index 0.
    ListBox1->UseReverse = true;  // new entries go to the top
    run_->Index = 1;
    const QString folder = dir_.file("music");
    // OpenFiles blocks in the modal dialog; this zero timer runs inside that loop, fills in the
    // names and accepts it.
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(folder);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("\"b.xyz\" \"a.xyz\""));
        static_cast<QDialog*>(dialog)->accept();
    });
    run_->OpenFiles(true);
    ASSERT_EQ(ListBox1->Count(), 2);
    EXPECT_TRUE(ListBox1->Item(0).contains("a.xyz")) << ListBox1->Item(0).toStdString();
    EXPECT_TRUE(ListBox1->Item(1).contains("b.xyz")) << ListBox1->Item(1).toStdString();
    // Replacing the list drops the old entries' counted times and the last selection.
    EXPECT_EQ(ListBox1->TotalSeconds, 0) << "the old entries' times are gone";
    EXPECT_EQ(ListBox1->LastSelected, -1);
    EXPECT_EQ(run_->Index, 0) << "the last chosen, now at the top, is the one played";
    ASSERT_EQ(messages_.size(), 1u) << "one entry played: its type has no engine";
    EXPECT_EQ(messages_[0].caption, "不能播放");
    // Both files share one folder, so the kept folder is the music folder.
    EXPECT_EQ(QDir(Ctrl->ReadString("DefaultPath", QString())).absolutePath(), QDir(folder).absolutePath())
        << "the folder of the first chosen file is kept";
}

// Adding (the eject button, the strip's add button) keeps the list, its times and the playing
// entry's place; the chosen file goes on top and plays.
TEST_F(PlaybackTest, OpenFilesToAddKeepsTheList) {
    dir_.write("music/c.xyz", "c");
    ListBox1->SetItems({"<?/old/one.mp3?><#01:00#>", "<?/old/two.mp3?><#02:00#>"});
    ListBox1->TotalSeconds = 180;
    ListBox1->UseReverse = true;
    const QString folder = dir_.file("music");
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(folder);
        // One name, so the dialog returns a single file.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText("c.xyz");
        static_cast<QDialog*>(dialog)->accept();
    });
    run_->OpenFiles(false);
    ASSERT_EQ(ListBox1->Count(), 3) << "adding must not clear the list";
    EXPECT_TRUE(ListBox1->Item(0).contains("c.xyz")) << ListBox1->Item(0).toStdString();
    // The old entries keep their text, times included, below the new one.
    EXPECT_EQ(ListBox1->Item(1), "<?/old/one.mp3?><#01:00#>");
    EXPECT_EQ(ListBox1->Item(2), "<?/old/two.mp3?><#02:00#>");
    EXPECT_EQ(ListBox1->TotalSeconds, 180) << "the kept entries' times stay counted";
    EXPECT_EQ(run_->Index, 0) << "the added file plays";
}

// A movie header: "FWS", version, length, then the stage RECT with 15-bit fields, then the
// frame rate (8.8 fixed point: its fraction byte first) and the frame count.
QByteArray Movie(quint8 rateFraction, quint8 rateWhole) {
    // Signature, version 6 and a zero file length; the readers shown here only use the stage and
    // the frame rate.
    QByteArray bytes("FWS\x06\0\0\0\0", 8);
    // nbits 15; xmin 0, xmax 11000, ymin 0, ymax 8000.
    const quint64 fields[] = {0, 11000, 0, 8000};
    // 5 bits of width, then four 15-bit fields: 65 bits, padded to 72, that is 9 bytes after the
    // first 8.
    QString bits = QString::number(15, 2).rightJustified(5, '0');
    for (quint64 f : fields) bits += QString::number(f, 2).rightJustified(15, '0');
    while (bits.size() % 8) bits += '0';
    for (int i = 0; i < bits.size(); i += 8) bytes.append(char(bits.mid(i, 8).toUInt(nullptr, 2)));
    // Cuts or pads the header to exactly 17 bytes, so the rate starts at offset 17.
    bytes.resize(17);
    // The frame count 16 is stored low byte first.
    bytes.append(char(rateFraction)).append(char(rateWhole)).append("\x10\0", 2);
    return bytes;
}

TEST_F(PlaybackTest, FlashMovieHeaderAndProjectorTrailer) {
    TFlashMovie movie;
    dir_.write("a.swf", Movie(0x00, 0x0C));
    movie.ReadFrameTime(dir_.file("a.swf"));
    // Fraction 0 and whole 12: the expected 125 is 1500 / 12.
    EXPECT_EQ(movie.MsPerFrame, 125);
    dir_.write("b.swf", Movie(0x80, 0x0C));
    movie.ReadFrameTime(dir_.file("b.swf"));
    EXPECT_EQ(movie.MsPerFrame, 11) << "1500 / 128, truncated";
    dir_.write("c.swf", Movie(0, 0));
    movie.ReadFrameTime(dir_.file("c.swf"));
    // A zero rate yields 0 rather than a division by zero.
    EXPECT_EQ(movie.MsPerFrame, 0) << "no frame rate: no length";
    int width = -1, height = -1;
    movie.ReadStageSize(dir_.file("a.swf"), width, height);
    // 11000 and 8000 twips at 20 per pixel give 550 by 400.
    EXPECT_EQ(width, 550);
    EXPECT_EQ(height, 400);
    dir_.write("short.swf", "FWS");
    movie.ReadStageSize(dir_.file("short.swf"), width, height);
    // Three bytes hold no RECT, so the width is reported as 0.
    EXPECT_EQ(width, 0);
    // A movie under a name in GBK bytes, as copied from a Chinese Windows disk, is read by those bytes.
    const auto writeNative = [this](const QByteArray& name, const QByteArray& bytes) {
        // The folder goes through Qt's file-name encoding and the name's raw bytes are appended,
        // so the file on disk carries exactly those bytes.
        std::ofstream(QFile::encodeName(dir_.path()).toStdString() + name.toStdString(), std::ios::binary)
            .write(bytes.constData(), bytes.size());
    };
    writeNative("/\xD6\xD0.swf", Movie(0x00, 0x0C));
    movie.ReadStageSize(dir_.file(QStringLiteral("中.swf")), width, height);
    EXPECT_EQ(width, 550);
    movie.ReadFrameTime(dir_.file(QStringLiteral("中.swf")));
    EXPECT_EQ(movie.MsPerFrame, 125);

    const QByteArray swf = Movie(0, 12);
    // A projector as the test builds it: 1000 filler bytes, then the movie, then an 8-byte trailer
    // of a marker and the movie's length in host byte order.
    QByteArray exe = QByteArray(1000, 'x') + swf;
    const quint32 length = swf.size();
    exe.append("\x56\x34\x12\xFA", 4).append(reinterpret_cast<const char*>(&length), 4);
    dir_.write("p.exe", exe);
    ASSERT_TRUE(TFlashMovie::ExtractFromExe(dir_.file("p.exe"), dir_.file("out.swf")));
    EXPECT_EQ(dir_.read("out.swf"), swf);
    writeNative("/\xD6\xD0.exe", exe);
    ASSERT_TRUE(TFlashMovie::ExtractFromExe(dir_.file(QStringLiteral("中.exe")), dir_.file("out1.swf")));
    EXPECT_EQ(dir_.read("out1.swf"), swf);
    // One changed marker byte is enough for the extraction to be refused, and no output file is
    // left behind.
    exe[exe.size() - 8] = 0x57;
    dir_.write("bad.exe", exe);
    EXPECT_FALSE(TFlashMovie::ExtractFromExe(dir_.file("bad.exe"), dir_.file("out2.swf")));
    EXPECT_FALSE(QFile::exists(dir_.file("out2.swf")));
    QByteArray lying = QByteArray(10, 'x');
    // The length 0xFFFF, read low byte first, is far more than the ten bytes before the trailer.
    lying.append("\x56\x34\x12\xFA\xFF\xFF\x00\x00", 8);
    dir_.write("lying.exe", lying);
    EXPECT_FALSE(TFlashMovie::ExtractFromExe(dir_.file("lying.exe"), dir_.file("out3.swf")))
        << "a length reaching before the file's start";

    // A projector whose trailer is refused ends with a message and no engine.
    ListBox1->SetItems({"<?" + dir_.file("bad.exe") + "?>"});
    run_->PlayIndex(0);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(run_->EngineCode, Engine::None);
}

// The three pictures: the player (playing and stopped), the player waiting for its engine (a
// warm rim), the player paused (two bars, the middle left clear).
TEST_F(PlaybackTest, PlayStateChoosesTheTrayPicture) {
    auto picture = [] { return Form1->TrayPicture().pixmap(32, 32).toImage(); };
    auto warmRim = [](const QImage& image) {
        // A pixel on the left rim, halfway down: warm when red outweighs blue.
        const QColor rim = image.pixelColor(4, 16);
        return rim.red() > rim.blue();
    };
    auto clearMiddle = [](const QImage& image) { return image.pixelColor(16, 16).lightness() < 128; };
    // States as the checks below use them: 0 playing, 1 stopped, 2 paused, 3 waiting.
    Ctrl->Display->SetPlayState(0);
    const QImage playing = picture();
    ASSERT_FALSE(playing.isNull());
    EXPECT_FALSE(warmRim(playing));
    EXPECT_FALSE(clearMiddle(playing));
    Ctrl->Display->SetPlayState(2);
    const QImage paused = picture();
    EXPECT_FALSE(warmRim(paused));
    EXPECT_TRUE(clearMiddle(paused)) << "paused shows the bars";
    Ctrl->Display->SetPlayState(3);
    const QImage waiting = picture();
    EXPECT_TRUE(warmRim(waiting)) << "waiting shows the waiting picture";
    EXPECT_FALSE(clearMiddle(waiting));
    Ctrl->Display->SetPlayState(1);
    EXPECT_EQ(picture(), playing) << "stopped shows the same picture as playing";
}

TEST_F(PlaybackTest, TheApplicationIconFollowsTheTrayPictureInEveryState) {
    auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    // The order starts and ends with 2, so the icon must follow a change back to paused as well as
    // every first visit.
    for (const int state : {2, 0, 3, 1, 2}) {
        Ctrl->Display->SetPlayState(state);
        const QImage tray = image(Form1->TrayPicture());
        ASSERT_FALSE(tray.isNull()) << state;
        EXPECT_EQ(image(QApplication::windowIcon()), tray) << "state " << state;
    }
}

TEST_F(PlaybackTest, EqualiserSlidersDrawFromTheirStoredValues) {
    TDisplay& display = *Ctrl->Display;
    // Knobs red (normal) and green (held); the lower backgrounds yellow, the upper ones blue.
    QImage eqmain(275, 315, QImage::Format_RGB32);
    eqmain.fill(Qt::black);
    auto fill = [&eqmain](QRect r, QColor c) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) eqmain.setPixelColor(x, y, c);
    };
    fill(QRect(0, 164, 11, 11), Qt::red);
    fill(QRect(0, 176, 11, 11), Qt::green);
    fill(QRect(13, 164, 262, 63), Qt::yellow);
    fill(QRect(13, 229, 262, 63), Qt::blue);
    display.EqmainBmp = eqmain;
    display.EqualizerBuffer = QImage(275, 116, QImage::Format_RGB32);
    // White marks pixels the drawing never touched.
    display.EqualizerBuffer.fill(Qt::white);
    Ctrl->WriteInteger("EQ01", 63);
    Ctrl->WriteInteger("EQ02", 31);
    Ctrl->WriteInteger("EQ00", 0);
    // -1 as a stored value is read through its low byte, 255.
    Ctrl->WriteInteger("EQ03", -1);  // its low byte, 255, counts as the middle
    // Draws every slider from the EQ values stored above.
    run_->SetEq("InitEQ", -1);
    const QImage& buffer = display.EqualizerBuffer;
    // Columns in the buffer: 25 for EQ00, then 80, 100 and 118 for EQ01 to EQ03, and 152 for EQ05.
    EXPECT_EQ(buffer.pixelColor(80, 40), QColor(Qt::red)) << "63: the knob at the top";
    EXPECT_EQ(buffer.pixelColor(80, 95), QColor(Qt::blue));
    EXPECT_EQ(buffer.pixelColor(100, 65), QColor(Qt::red)) << "31 is drawn as 32";
    EXPECT_EQ(buffer.pixelColor(100, 40), QColor(Qt::blue));
    EXPECT_EQ(buffer.pixelColor(118, 65), QColor(Qt::red));
    EXPECT_EQ(buffer.pixelColor(25, 92), QColor(Qt::red)) << "0: the knob at the bottom";
    EXPECT_EQ(buffer.pixelColor(25, 45), QColor(Qt::yellow));
    EXPECT_EQ(buffer.pixelColor(60, 60), QColor(Qt::white)) << "nothing between the preamp and the bands";
    // The value is stored and that one slider redrawn.
    run_->SetEq("e_EQ05", 10);
    EXPECT_EQ(Ctrl->ReadInteger("EQ05", -1), 10);
    // 10 puts the knob 53 steps down from the top of 63: 40 + int(53 / 63.0 * 50) = 40 + 42 = 82.
    EXPECT_EQ(buffer.pixelColor(152, 40 + int(53 / 63.0 * 50)), QColor(Qt::red));
}

TEST(VolumeArithmetic, DeviceWordsAndPlugInScales) {
    // The low word is the left channel and the high word the right: 0xFFFF and 0x7FFF give volume
    // 100, from the louder side, and balance -50, since the right is half the left.
    EXPECT_EQ(VolumeFromWord(0x7FFFFFFF), 100);
    EXPECT_EQ(BalanceFromWord(0x7FFFFFFF, 0), -50);
    EXPECT_EQ(VolumeFromWord(0), 0);
    EXPECT_EQ(BalanceFromWord(0, 7), 7) << "both channels quiet: the balance stays";
    // The mirror case: a louder right channel gives +50.
    EXPECT_EQ(BalanceFromWord(0xFFFF7FFF, 0), 50);
    EXPECT_EQ(VolumeFromWord(0x80008000), 50) << "32768 / 65535 is 50.0008";
    // Full volume is 255 * 256 = 0xFF00 in each channel's word.
    EXPECT_EQ(WordFromVolume(100, 0), 0xFF00FF00u);
    // A balance of +50 takes the left channel down to 127 * 256 and leaves the right at 255 * 256.
    EXPECT_EQ(WordFromVolume(100, 50), (255u * 256) << 16 | 127u * 256);
    // 40 percent gives 102 * 256 on the left, and a balance of -100 leaves the right silent.
    EXPECT_EQ(WordFromVolume(40, -100), 102u * 256);
    EXPECT_EQ(PluginVolume(100), 255);
    EXPECT_EQ(PluginPan(-100), -127);
    EXPECT_EQ(PluginPan(100), 127);
}

TEST(ProgressArithmetic, BarPixelDigitsAndClamping) {
    EXPECT_EQ(SeekBarPixel(0, 1000), 0);
    // The bar runs from 0 to 219, and a position equal to the length lands on its last pixel.
    EXPECT_EQ(SeekBarPixel(1000, 1000), 219);
    EXPECT_EQ(SeekBarPixel(2000, 1000), 219) << "past the end stays on the bar";
    // 5/438 x 219 = 2.5: halves go to the even neighbour.
    EXPECT_EQ(SeekBarPixel(5, 438), 2);
    // 15/438 x 219 = 7.5, and the even neighbour is 8.
    EXPECT_EQ(SeekBarPixel(15, 438), 8);

    const TimeDigits long_track = TimeToDigits(qint64(123) * 60000 + 45000);
    // Minute tens is not held to one digit: 123 minutes gives 12 and 3.
    EXPECT_EQ(long_track.minuteTens, 12);
    EXPECT_EQ(long_track.minuteUnits, 3);
    EXPECT_EQ(long_track.secondTens, 4);
    EXPECT_EQ(long_track.secondUnits, 5);
    const TimeDigits past = TimeToDigits(-1500);
    EXPECT_EQ(past.minuteTens + past.minuteUnits + past.secondTens + past.secondUnits, 0)
        << "a position past the length shows 00:00 remaining";

    // 25000 units of 100 ns are 2.5 ms; 35000 is 3.5 and goes to 4, and 35001 goes up to 4 as
    // well.
    EXPECT_EQ(HundredNsToMs(25000), 2) << "2.5 ms: halves go to the even neighbour";
    EXPECT_EQ(HundredNsToMs(35000), 4);
    EXPECT_EQ(HundredNsToMs(35001), 4);
    // 3 hours is 108,000,000,000 units, far beyond 32 bits.
    EXPECT_EQ(HundredNsToMs(qint64(3) * 3600 * 1000 * 10000), 10800000) << "three hours need 64 bits";
    EXPECT_EQ(HundredNsToMs(-20000), 0);

    // Positions are held between 0 and the length; 1234.5 gives 1234, and 10.8e6 is exactly the
    // three-hour length.
    EXPECT_EQ(ClampPosition(-10, 5000), 0);
    EXPECT_EQ(ClampPosition(6000, 5000), 5000);
    EXPECT_EQ(ClampPosition(1234.5, 5000), 1234);
    EXPECT_EQ(ClampPosition(10.8e6, 10800000), 10800000) << "three hours";
}

}  // namespace
