// The per-user install folder that stands in for an unwritable program folder: what it takes
// over the first time, and how an upgrade of the program reaches it.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/install_folder.h"
#include "tests/file_size_limit.h"
#include "tests/test_support.h"

#include <sys/stat.h>

namespace {

using testing_support::TempFolder;

// Fixture with two temporary folders: one plays the program folder and one the per-user folder.
class PerUserFolderTest : public ::testing::Test {
protected:
    // Both paths are passed as they are, and the chosen folder comes back with a trailing "/".
    platform::InstallFolderChoice Choose() { return platform::ChoosePerUserFolder(program_.path(), user_.path()); }
    QByteArray User(const QString& name) const { return user_.read(name); }

    TempFolder program_;
    TempFolder user_;
};

// The files taken over include settings, a playlist, the Favor folder and a plugin ini, each
// copied byte for byte.
TEST_F(PerUserFolderTest, FirstUseTakesOverTheUsersFilesAndSaysSoOnce) {
    program_.write("setup.ini", "MA_L=7\r\n");
    program_.write("velmora.kpl", "<?/a.mp3?>\r\n");
    program_.write("Favor/Favor.ini", "Mine\r\n");
    program_.write("Favor/Mine.kpl", "<?/b.mp3?>\r\n");
    program_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\n");
    const platform::InstallFolderChoice first = Choose();
    EXPECT_EQ(first.folder, user_.path() + "/");
    EXPECT_FALSE(first.notice.isEmpty()) << "the switch is said the first time";
    EXPECT_TRUE(first.notice.contains(program_.path()));
    EXPECT_EQ(User("setup.ini"), "MA_L=7\r\n");
    EXPECT_EQ(User("velmora.kpl"), "<?/a.mp3?>\r\n");
    EXPECT_EQ(User("Favor/Favor.ini"), "Mine\r\n");
    EXPECT_EQ(User("Favor/Mine.kpl"), "<?/b.mp3?>\r\n");
    EXPECT_EQ(User("Plugins/FilePlus.ini"), "[DECODE_SETUP]\r\n");

    // The user's edit and a change to the program copy test whether the second call copies
    // anything again.
    user_.write("setup.ini", "MA_L=9\r\n");
    program_.write("velmora.kpl", "<?/changed.mp3?>\r\n");
    EXPECT_TRUE(Choose().notice.isEmpty()) << "only once";
    EXPECT_EQ(User("setup.ini"), "MA_L=9\r\n") << "later starts take nothing over";
    EXPECT_EQ(User("velmora.kpl"), "<?/a.mp3?>\r\n");
}

// A file already in the per-user folder wins over the program folder's copy on first use.
TEST_F(PerUserFolderTest, FirstUseKeepsWhatThePerUserFolderAlreadyHolds) {
    program_.write("setup.ini", "MA_L=7\r\n");
    user_.write("setup.ini", "MA_L=1\r\n");
    Choose();
    EXPECT_EQ(User("setup.ini"), "MA_L=1\r\n");
}

TEST_F(PerUserFolderTest, UpgradeReplacesUntouchedShippedFilesAndKeepsEditedOnes) {
    program_.write("Plugins/input.dll", "library 1");
    program_.write("Plugins/MenuPlus.ini", "menu 1");
    program_.write("Plugins/EQPlus.ini", "presets 1");
    program_.write("Favor/Favor.ini", "");
    // This first call records the shipped files. The writes that follow play the user editing two
    // of them.
    Choose();
    user_.write("Plugins/EQPlus.ini", "my presets");
    user_.write("Favor/Favor.ini", "Mine\r\n");

    program_.write("Plugins/input.dll", "library 2");
    program_.write("Plugins/MenuPlus.ini", "menu 2");
    program_.write("Plugins/EQPlus.ini", "presets 2");
    program_.write("Favor/Favor.ini", "Shipped\r\n");
    program_.write("skins/new.wsz", "skin");
    // Files the user left untouched are replaced by the program's new copies. Edited ones stay,
    // and new shipped files are added.
    Choose();
    EXPECT_EQ(User("Plugins/input.dll"), "library 2");
    EXPECT_EQ(User("Plugins/MenuPlus.ini"), "menu 2") << "an untouched menu follows the program";
    EXPECT_EQ(User("Plugins/EQPlus.ini"), "my presets") << "edited presets stay";
    EXPECT_EQ(User("Favor/Favor.ini"), "Mine\r\n");
    EXPECT_EQ(User("skins/new.wsz"), "skin") << "a new shipped file arrives";

    // The replacement at the previous call updated the record, so the file counts as untouched
    // again and follows the next change.
    program_.write("Plugins/MenuPlus.ini", "menu 3");
    Choose();
    EXPECT_EQ(User("Plugins/MenuPlus.ini"), "menu 3") << "the record follows each replacement";
}

// A per-user folder seeded before seeded files were recorded: libraries follow the program,
// files the user may have edited stay.
TEST_F(PerUserFolderTest, UnrecordedCopiesFollowTheProgramUnlessTheUserEditsSuchFiles) {
    // With no record at all, the library is replaced while the edited-type ini and the settings
    // stay.
    user_.write("Plugins/input.dll", "old library");
    user_.write("Plugins/BCSPlus.ini", "my stations");
    user_.write("setup.ini", "MA_L=3\r\n");
    program_.write("Plugins/input.dll", "new library");
    program_.write("Plugins/BCSPlus.ini", "shipped stations");
    Choose();
    EXPECT_EQ(User("Plugins/input.dll"), "new library");
    EXPECT_EQ(User("Plugins/BCSPlus.ini"), "my stations");
    EXPECT_EQ(User("setup.ini"), "MA_L=3\r\n");
}

// The folder's making and the copies into it were not checked: the player said it had moved what
// it had not, then ran from an empty folder (no skin, no list, no file types).
TEST_F(PerUserFolderTest, AFolderThatCannotBeMadeLeavesTheProgramFolderAsItStandsAndSaysWhyOnce) {
    program_.write("setup.ini", "MA_L=7\r\n");
    // A plain file where a folder must go makes the per-user folder impossible to create.
    user_.write("blocker", "a file where a folder would go");
    const QString user = user_.file("blocker/velmora");
    const platform::InstallFolderChoice choice = platform::ChoosePerUserFolder(program_.path(), user);
    // The result is marked read-only and uses the program folder. The notice names both paths and
    // the cause.
    EXPECT_TRUE(choice.readOnly);
    EXPECT_EQ(choice.folder, program_.path() + "/") << "skin, list and settings as stored";
    EXPECT_EQ(choice.notice, "程序文件夹 " + program_.path() + "/ 不能写入，代替它的 " + user +
                                 "/ 也无法使用（路径中有一项不是文件夹）。本次运行使用程序文件夹中的皮肤、播放列表和设置，"
                                 "所有改动都不能保存。");
}

TEST_F(PerUserFolderTest, AFirstFillingThatFailsIsNotAnnouncedAndIsTriedAgainAtTheNextStart) {
    // An 8192-byte setup.ini cannot fit under the 4096-byte limit, so the copy fails partway
    // through.
    program_.write("setup.ini", QByteArray(8192, 'k'));
    program_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\n");
    platform::InstallFolderChoice choice;
    {
        testing_support::FileSizeLimit full(4096);  // a disk that fills up on the way
        ASSERT_TRUE(full.active());
        // The limit is lifted at the end of the block, before the second call.
        choice = Choose();
    }
    EXPECT_TRUE(choice.readOnly);
    EXPECT_EQ(choice.folder, program_.path() + "/");
    // The notice lacks the phrase a successful first use adds, yet still names the per-user path.
    EXPECT_FALSE(choice.notice.contains("已复制")) << qPrintable(choice.notice);
    EXPECT_TRUE(choice.notice.contains(user_.path())) << qPrintable(choice.notice);

    // The failed fill left nothing recorded, so this call performs the whole first use again and
    // copies the full 8192 bytes.
    choice = Choose();
    EXPECT_FALSE(choice.readOnly);
    EXPECT_EQ(choice.folder, user_.path() + "/");
    EXPECT_TRUE(choice.notice.contains("已复制")) << "the first use comes again, whole";
    EXPECT_TRUE(User("setup.ini") == QByteArray(8192, 'k')) << "taken over whole";
}

// Copies from a read-only install kept its 0444: the user's settings and list could never be
// saved. The player's files follow the umask; a program stays a program.
TEST_F(PerUserFolderTest, CopiesFollowTheUmaskNotTheReadOnlyOriginals) {
    program_.write("setup.ini", "MA_L=7\r\n");
    program_.write("velmora.kpl", "<?/a.mp3?>\r\n");
    program_.write("Favor/Mine.kpl", "<?/b.mp3?>\r\n");
    program_.write("Plugins/EQPlus.ini", "presets");
    program_.write("Plugins/tool", "#!/bin/sh\n");
    for (const char* name : {"setup.ini", "velmora.kpl", "Favor/Mine.kpl", "Plugins/EQPlus.ini"})
        QFile::setPermissions(program_.file(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The tool has 0505 permissions, so its copy shows that executables are rebuilt from 0777
    // under the umask, not from their source mode.
    QFile::setPermissions(program_.file("Plugins/tool"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::ExeOther);
    // The umask is process-wide, so it is restored right after the call. With 027, 0666 gives 0640
    // for data files and 0777 gives 0750 for the program.
    const mode_t saved = ::umask(027);
    Choose();
    ::umask(saved);
    const auto mode = [this](const char* name) {
        struct stat st {};
        ::stat(QFile::encodeName(user_.file(name)).constData(), &st);
        return st.st_mode & 0777;
    };
    for (const char* name : {"setup.ini", "velmora.kpl", "Favor/Mine.kpl", "Plugins/EQPlus.ini"})
        EXPECT_EQ(mode(name), 0640u) << name;
    EXPECT_EQ(mode("Plugins/tool"), 0750u);
}

// A writable program folder is used directly, with a trailing "/" and no notice.
TEST(InstallFolder, WritableProgramFolderIsUsedAsItIs) {
    TempFolder program;
    const platform::InstallFolderChoice choice = platform::ChooseInstallFolder(program.path());
    EXPECT_EQ(choice.folder, program.path() + "/");
    EXPECT_TRUE(choice.notice.isEmpty());
}

}  // namespace
