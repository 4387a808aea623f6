// Dialogs, menus and keys on a real desktop: the dialogs the player borrows from Qt speak
// Chinese (a message box's button, the save dialog's title and buttons, read from the screen);
// a rename's Enter and the playlist's keys after it, Enter in the address dialog, a menu whose file came back,
// the skin page and a handed-over skin, and the folder picker, each through real input.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>

#include "tests/desktop/desktop_support.h"
#include "tests/media_fixtures.h"
#include "tests/zip_writer.h"

namespace {

using desktop::Desktop;
using desktop::Window;

class DesktopDialogs : public desktop::DesktopTest {
protected:
    // The entries of the player's own list file as it saved them.
    QStringList Saved() const {
        QFile file(desk->InstallFolder() + "velmora.kpl");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }

    // Starts the player on a list of `entries`; the playlist window stands at its default place.
    void StartWithList(const QStringList& entries) {
        const QString list = desk->Folder() + "/start.kpl";
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entries.join("\r\n").toUtf8() + "\r\n");
        file.close();
        ASSERT_TRUE(desk->StartPlayer({list})) << desk->Error().toStdString();
        ASSERT_TRUE(Desktop::WaitFor([&] { return Saved() == entries; })) << Saved().join(' ').toStdString();
    }

    // The middle of a playlist row on the screen.
    static QPoint Row(int row) { return kPlaylist + QPoint(12 + 40, 22 + 14 * row + 7); }

    // Gives the main window the keyboard, as a click on it would.
    void ActivateMain() {
        ASSERT_TRUE(desk->Xdotool({"windowactivate", "--sync", QString::number(desk->MainWindow()->id)}));
    }

    std::optional<Window> Titled(const QString& title) const {
        const std::optional<Window> w = desk->WindowTitled(title);
        return w && w->viewable ? w : std::nullopt;
    }

    static constexpr QPoint kPlaylist{150, 342};
};

// Dark pixels (label and icon) inside a button's frame.
int Ink(const QImage& picture, const QRect& inside) {
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) dark += qGray(picture.pixel(x, y)) < 160;
    return dark;
}

// The player's interface face at 9 pt: "确定" beside the button's icon darkens some 220 pixels,
// "OK" some 155.
TEST_F(DesktopDialogs, AMessageBoxShowsChineseButtons) {
    Up({.windowManager = true});
    // A file of a type nobody defined: the player says so in a box with one button.
    const QString file = desk->Folder() + "/notes.xyz";
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(desk->StartPlayer({file}, {}, true)) << desk->Error().toStdString();
    std::optional<Window> box;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (box = desk->WindowTitled("不能播放")) && box->viewable; }));
    EXPECT_EQ(box->title, "不能播放") << "the caption alone, with no program name after it";
    const QRect d = box->place;
    // The box may be mapped before its label is drawn: wait for the ink, bound in time.
    int label = 0;
    EXPECT_TRUE(Desktop::WaitFor([&] { return (label = Ink(desk->Grab(), QRect(d.right() - 88, d.bottom() - 30, 74, 18))) >= 190; }))
        << "the button reads \"确定\", not \"OK\": " << label;
    // The station browser shows after the box: the box waiting for its answer stays above it.
    ASSERT_TRUE(Desktop::WaitFor([&] {
        int shown = 0;
        for (const Window& w : desk->GluedWindows()) shown += w.viewable;
        return shown >= 3;
    }));
    EXPECT_TRUE(Desktop::WaitFor([&] { return (label = Ink(desk->Grab(), QRect(d.right() - 88, d.bottom() - 30, 74, 18))) >= 190; }))
        << "the box is above the windows shown after it: " << label;
    Shot("message-box-chinese-buttons");
}

TEST_F(DesktopDialogs, TheSaveDialogShowsChineseTitleAndButtons) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({}, "PL_L=150\r\nPL_T=342\r\nPL_H=116\r\n")) << desk->Error().toStdString();
    // The playlist's list button opens its strip; its middle cell saves the list.
    std::optional<Window> playlist;
    ASSERT_TRUE(Desktop::WaitFor([&] {
        for (const Window& w : desk->GluedWindows())
            if (w.place.topLeft() == QPoint(150, 342) && w.viewable) playlist = w;
        return playlist.has_value();
    }));
    const QRect p = playlist->place;
    ASSERT_TRUE(desk->Click({p.right() - 32, p.bottom() - 20}));
    ASSERT_TRUE(desk->Click({p.right() - 34, p.bottom() - 37}));
    std::optional<Window> dialog;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (dialog = desk->DialogWindow()) && dialog->viewable; }));
    EXPECT_EQ(dialog->title, "另存为") << "the title is Qt's own, translated, with nothing after it";
    // A name makes the save button live, so both draw their labels in black.
    ASSERT_TRUE(desk->Xdotool({"type", "list"}));
    const QRect d = dialog->place;
    // The two buttons stand at the dialog's bottom right, "保存(S)" over "取消": the Chinese
    // save label darkens clearly more than the cancel label (some 218 and 183 pixels with their
    // icons); the English "Save" and "Cancel" as good as the same. Waited for: the typed name
    // makes the save button live a moment later.
    int save = 0, cancel = 0;
    EXPECT_TRUE(Desktop::WaitFor([&] {
        const QImage picture = desk->Grab();
        save = Ink(picture, QRect(d.right() - 88, d.bottom() - 62, 74, 18));
        cancel = Ink(picture, QRect(d.right() - 88, d.bottom() - 32, 74, 18));
        return save > cancel + 15;
    })) << "save " << save << ", cancel " << cancel;
    Shot("save-dialog-chinese-buttons");
}

// Typed into the station browser's search box, a letter stays text while Ctrl+U, a hotkey of
// every window, opens the address dialog and leaves the text alone (Qt's line edit would wipe the
// line on it); Insert, which types nothing, adds a station from the box.
TEST_F(DesktopDialogs, TheSearchBoxPassesKeysThatTypeNothingToTheHotkeys) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({}, "MB_L=420\r\nMB_T=60\r\n")) << desk->Error().toStdString();
    std::optional<Window> browser;
    ASSERT_TRUE(Desktop::WaitFor([&] {
        for (const Window& w : desk->GluedWindows())
            if (w.place.topLeft() == QPoint(420, 60) && w.viewable) browser = w;
        return browser.has_value();
    }));
    const QPoint box(browser->place.left() + 120, browser->place.bottom() - 18);
    ASSERT_TRUE(desk->Click(box));
    ASSERT_TRUE(desk->Key("u"));
    ASSERT_TRUE(desk->Key("ctrl+u"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Titled("打开URL").has_value(); }))
        << "Ctrl+U from the search box opens the address dialog";
    Shot("search-box-ctrl-key");
    ASSERT_TRUE(desk->Key("Escape"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !Titled("打开URL"); }));
    // The search of what the box holds says what it looked for.
    ASSERT_TRUE(desk->Click(box + QPoint(4, 0)));
    ASSERT_TRUE(desk->Key("Return"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return desk->PlayerOutput().contains("找不到“U”"); }))
        << "the letter was typed and kept: " << desk->PlayerOutput().toStdString();
    ASSERT_TRUE(desk->Click(box + QPoint(8, 0)));
    ASSERT_TRUE(desk->Key("Insert"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Titled("添加电台").has_value(); })) << "Insert adds a station";
}

// Red pixels (the playing row's text in the skin the rename case writes) in a rectangle.
int Red(const QImage& picture, const QRect& inside) {
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            n += qRed(c) > 100 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    return n;
}

// Enter and a click elsewhere commit a rename, and do nothing else: the song playing goes on and
// the renamed row does not start. The playlist's keys then work again, where they went to the
// hidden edit before. The rows are real songs, so a play would take.
TEST_F(DesktopDialogs, ARenameCommitsAndThePlaylistsKeysWorkAgain) {
    Up({.windowManager = true});
    // The playing row's text is red, every other row's green, all on black.
    QDir().mkpath(desk->InstallFolder() + "skins/default");
    QFile colours(desk->InstallFolder() + "skins/default/pledit.txt");
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    colours.write("[Text]\r\nNormal=#00FF00\r\nCurrent=#FF0000\r\nNormalBG=#000000\r\nSelectedBG=#000000\r\n");
    colours.close();
    QStringList songs;
    for (const QString name : {"first", "second", "third"})
        songs << MakeMedia(desk->Folder(), name, MediaKind::Wav, 30.0);
    ASSERT_FALSE(songs.contains(QString()));
    StartWithList({"<?" + songs[0] + "?>", "<?" + songs[1] + "?>", "<?" + songs[2] + "?>"});
    // The rows saved, each named by its song and the title it carries.
    const auto savedAre = [&](const QList<std::pair<int, QString>>& rows) {
        const QStringList saved = Saved();
        if (saved.size() != rows.size()) return false;
        for (int i = 0; i < saved.size(); ++i)
            if (!saved[i].startsWith("<?" + songs[rows[i].first] + "?>") ||
                saved[i].contains("<*") != !rows[i].second.isEmpty() || !saved[i].contains(rows[i].second))
                return false;
        return true;
    };
    const auto playing = [&](int row, int rows) {
        const QImage screen = desk->Grab();
        for (int r = 0; r < rows; ++r) {
            const int red = Red(screen, QRect(kPlaylist + QPoint(12, 22 + 14 * r), QSize(240, 14)));
            if ((red > 10) != (r == row)) return false;
        }
        return true;
    };
    ASSERT_TRUE(desk->DoubleClick(Row(0)));
    ASSERT_TRUE(Desktop::WaitFor([&] { return playing(0, 3); })) << "the first song plays";

    ASSERT_TRUE(desk->Click(Row(1)));
    ASSERT_TRUE(desk->Key("F2"));
    ASSERT_TRUE(desk->Xdotool({"type", "Renamed"}));
    ASSERT_TRUE(desk->Key("Return"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return savedAre({{0, ""}, {1, "<*Renamed*>"}, {2, ""}}); }))
        << Saved().join(' ').toStdString();
    // Delete takes the renamed row; had the Enter played it, nothing would be left playing.
    ASSERT_TRUE(desk->Key("Delete"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return savedAre({{0, ""}, {2, ""}}); }))
        << "Delete removes the renamed entry: " << Saved().join(' ').toStdString();
    EXPECT_TRUE(Desktop::WaitFor([&] { return playing(0, 2); })) << "the first song still plays";
    Shot("rename-enter-keeps-playing");

    ASSERT_TRUE(desk->Click(Row(0)));
    ASSERT_TRUE(desk->Key("F2"));
    ASSERT_TRUE(desk->Xdotool({"type", "Other"}));
    ASSERT_TRUE(desk->Click(Row(1)));
    ASSERT_TRUE(desk->Key("Delete"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return savedAre({{0, "<*Other*>"}}); }))
        << "the click committed the title, Delete removed the row clicked: " << Saved().join(' ').toStdString();
    EXPECT_TRUE(Desktop::WaitFor([&] { return playing(0, 1); })) << "the renamed song still plays";
}

// The address field is a combo box's: Return and the keypad's Enter open the address typed.
TEST_F(DesktopDialogs, EnterInTheAddressDialogOpensTheAddress) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    for (const QString key : {"Return", "KP_Enter"}) {
        ActivateMain();
        ASSERT_TRUE(desk->Key("ctrl+u"));
        ASSERT_TRUE(Desktop::WaitFor([&] { return Titled("打开URL").has_value(); })) << key.toStdString();
        ASSERT_TRUE(desk->Key("ctrl+a"));
        ASSERT_TRUE(desk->Xdotool({"type", "host.example/" + key + ".mp3"}));
        ASSERT_TRUE(desk->Key(key));
        EXPECT_TRUE(Desktop::WaitFor([&] { return !Titled("打开URL"); })) << key.toStdString() << " closes the dialog";
    }
    EXPECT_TRUE(Desktop::WaitFor([&] {
        return Saved() == QStringList({"<?http://host.example/KP_Enter.mp3?>", "<?http://host.example/Return.mp3?>"});
    })) << Saved().join(' ').toStdString();
}

// A pop-up that found no menu file shows nothing; once the file is back the next one shows the
// menu, and its first item opens the about box.
TEST_F(DesktopDialogs, AMenuWhoseFileCameBackShowsAgain) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const QString file = desk->InstallFolder() + "Plugins/MenuPlus.ini";
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    const QPoint title = desk->MainWindow()->place.topLeft() + QPoint(100, 7);
    ASSERT_TRUE(desk->Click(title, 3));
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->PlayerOutput().contains("MenuPlus.ini"); }))
        << "the missing file is reported";
    ASSERT_TRUE(QFile::rename(file + ".away", file));
    ASSERT_TRUE(desk->Click(title + QPoint(10, 0), 3));
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->PopupWindow().has_value(); })) << "the menu shows";
    ASSERT_TRUE(desk->Key("Down Return"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Titled("关于").has_value(); }));
}

// A click on a skin of the skin page applies it and leaves the dialog above the skinned windows.
TEST_F(DesktopDialogs, ChoosingASkinLeavesTheSettingsDialogOnTop) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const QString skin = desk->InstallFolder() + "skins/Blue/";
    QDir().mkpath(skin);
    // A folder with main.bmp is a skin; the pictures it lacks (all) come from the built-in skin.
    QFile(skin + "main.bmp").open(QIODevice::WriteOnly);
    QFile colours(skin + "pledit.txt");
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    colours.write("[Text]\r\nNormal=#00FF00\r\n");
    colours.close();
    ActivateMain();
    ASSERT_TRUE(desk->Key("ctrl+p"));
    std::optional<Window> dialog;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (dialog = Titled("Velmora Player参数设置")).has_value(); }));
    ASSERT_TRUE(desk->Click(dialog->place.topLeft() + QPoint(45, 21)));  // the node "选择界面"
    const auto above = [&](unsigned long window, unsigned long other) {
        const std::vector<unsigned long> list = desk->ManagedStacking();
        const auto a = std::find(list.begin(), list.end(), window), b = std::find(list.begin(), list.end(), other);
        return a != list.end() && b != list.end() && a > b;
    };
    const auto buried = [&] {
        if (above(desk->MainWindow()->id, dialog->id)) return true;
        for (const Window& w : desk->GluedWindows())
            if (above(w.id, dialog->id)) return true;
        return false;
    };
    ASSERT_FALSE(buried());
    ASSERT_TRUE(desk->Click(dialog->place.topLeft() + QPoint(190, 69)));  // the list's second entry, Blue
    ASSERT_TRUE(Desktop::WaitFor([&] { return QFile::exists(desk->InstallFolder() + "skins/default/pledit.txt"); }))
        << "the skin is applied";
    Shot("skin-chosen-dialog-on-top");
    EXPECT_FALSE(Desktop::WaitFor(buried, 1500)) << "the skinned windows came up over the dialog";
}

namespace {

// Green pixels (the handed-over skin's text) in a rectangle of the screen; the default skin has
// none in its playlist.
int Green(const QImage& picture, const QRect& inside) {
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            n += qGreen(c) > 160 && qRed(c) < 100 && qBlue(c) < 100;
        }
    return n;
}

}  // namespace

// A skin archive handed to the running player: the playlist's rows take its text colour at once.
TEST_F(DesktopDialogs, AHandedOverSkinRepaintsThePlaylistText) {
    Up({.windowManager = true});
    StartWithList({"<?/m/alpha.mp3?>", "<?/m/beta.mp3?>"});
    const QString archive = desk->Folder() + "/green.wsz";
    ASSERT_TRUE(zip_writer::Write(archive, zip_writer::Archive({zip_writer::File(
                                                "pledit.txt", "[Text]\r\nNormal=#00FF00\r\nCurrent=#00FF00\r\n")})));
    const QRect rows(kPlaylist + QPoint(14, 22), QSize(150, 28));
    ASSERT_EQ(Green(desk->Grab(), rows), 0);
    ASSERT_TRUE(desk->HandOver({archive}));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Green(desk->Grab(), rows) > 20; }))
        << "the rows are drawn in the new skin's text colour";
    Shot("handed-over-skin-playlist-text");
}

// The folder picker opens at the last of many folders, deep under "/": it is selected and in
// sight, though the folders above it load after the picker has opened.
TEST_F(DesktopDialogs, TheFolderPickerShowsTheFolderItOpensAt) {
    Up({.windowManager = true});
    const QString many = desk->Folder() + "/many/";
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(QDir().mkpath(many + QString("f%1").arg(i, 3, 10, QChar('0'))));
    ASSERT_TRUE(desk->StartPlayer({}, "DefaultFolder=" + many.toUtf8() + "f399/\r\n")) << desk->Error().toStdString();
    ActivateMain();
    ASSERT_TRUE(desk->Key("ctrl+d"));
    std::optional<Window> picker;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (picker = Titled("浏览文件夹")).has_value(); }));
    // The selected row's highlight in the tree's lower half. The tree first shows the folder
    // right under its parent; its 399 siblings come in after and push it down, and scrolled
    // to it then stands at the bottom of the tree.
    const QRect tree(picker->place.topLeft() + QPoint(12, 30 + 112), QSize(280, 112));
    const auto highlighted = [&] {
        const QImage picture = desk->Grab();
        int n = 0;
        for (int y = tree.top(); y <= tree.bottom(); ++y)
            for (int x = tree.left(); x <= tree.right(); ++x) {
                const QRgb c = picture.pixel(x, y);
                n += std::abs(qRed(c) - 48) < 16 && std::abs(qGreen(c) - 140) < 16 && std::abs(qBlue(c) - 198) < 16;
            }
        return n > 1000;
    };
    EXPECT_TRUE(Desktop::WaitFor(highlighted)) << "the folder's row is in sight";
    Shot("folder-picker-start");
    ASSERT_TRUE(desk->Key("Escape"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !Titled("浏览文件夹"); }));
    ActivateMain();
    ASSERT_TRUE(desk->Key("ctrl+d"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return (picker = Titled("浏览文件夹")).has_value(); }));
    EXPECT_TRUE(Desktop::WaitFor(highlighted)) << "in sight when the picker opens again";
    Shot("folder-picker-again");
}

}  // namespace

namespace {

// The longest run of the name box's inside on one row of `inside`: white, or the selection's blue.
int BoxRun(const QImage& picture, const QRect& inside) {
    int longest = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        int run = 0;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = picture.pixel(x, y);
            const bool white = qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
            const bool selected = std::abs(qRed(c) - 48) < 24 && std::abs(qGreen(c) - 140) < 24 && std::abs(qBlue(c) - 198) < 24;
            run = white || selected ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

}  // namespace

// The fixed dialogs and boxes offer moving and closing only: no minimise or maximise button. The
// naming dialog stands in the middle of the screen with a name box that holds the title.
TEST_F(DesktopDialogs, FixedDialogsOfferOnlyCloseAndTheNamingDialogHoldsTheTitle) {
#if defined(__SANITIZE_ADDRESS__)
    // Eight dialogs in a row, each driven by keys: a sanitized player takes the keyboard of a new
    // window too late, at a different step each run. The plain run covers the case.
    GTEST_SKIP() << "keys sent to freshly shown dialogs are lost by the slow sanitized player";
#endif
    Up({.windowManager = true});
    const QString list = desk->Folder() + "/start.kpl";
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?/m/a.mp3?><*Song 004 of the long evening*>\r\n");
    file.close();
    ASSERT_TRUE(desk->StartPlayer({list}, {}, true)) << desk->Error().toStdString();
    // Openbox offers every dialog minimising whatever the window asks ("dont let mwm hints kill
    // any buttons"): what is asked is read from the window's hints, what is offered from the
    // manager's list.
    const auto fixed = [&](const Window& w) {
        const std::vector<unsigned long> hints = desk->MotifHints(w.id);
        constexpr unsigned long kMinimiseFunction = 0x8, kMaximiseFunction = 0x10, kMinimiseButton = 0x20, kMaximiseButton = 0x40;
        return hints.size() >= 3 && (hints[0] & 0x3) == 0x3 && !(hints[1] & (kMinimiseFunction | kMaximiseFunction)) &&
               !(hints[2] & (kMinimiseButton | kMaximiseButton)) && desk->Allows(w.id, "_NET_WM_ACTION_CLOSE") &&
               !desk->Allows(w.id, "_NET_WM_ACTION_MAXIMIZE_HORZ") && !desk->Allows(w.id, "_NET_WM_ACTION_RESIZE");
    };
    // The manager marks a dialog active before a slow (sanitized) player gives it the keyboard: an
    // Escape that went nowhere is pressed again, never one more once the dialog is gone.
    const auto closeByEscape = [&](const QString& caption) {
        for (int tries = 0; tries < 3; ++tries) {
            if (!desk->Key("Escape")) return false;
            if (Desktop::WaitFor([&] { return !Titled(caption); }, 4000)) return true;
        }
        return false;
    };
    // The main menu's favourites submenu, its first item.
    const QPoint title = desk->MainWindow()->place.topLeft() + QPoint(100, 7);
    ASSERT_TRUE(desk->Click(title, 3));
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->PopupWindow().has_value(); })) << "the menu shows";
    // The submenu opens at the key, before the next key is read, so Return reaches it.
    ASSERT_TRUE(desk->Key("Up Up Up Right Return"));
    std::optional<Window> naming;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (naming = Titled("加入收藏夹")).has_value(); }));
    const QSize screen = desk->ScreenSize();
    EXPECT_LE(std::abs(naming->place.center().x() - screen.width() / 2), 2) << desktop::Text(naming->place);
    EXPECT_LE(std::abs(naming->place.center().y() - screen.height() / 2), 16) << desktop::Text(naming->place);
    EXPECT_TRUE(Desktop::WaitFor([&] { return fixed(*naming); })) << "the naming dialog";
    int run = 0;
    EXPECT_TRUE(Desktop::WaitFor([&] { return (run = BoxRun(desk->Grab(), naming->place)) >= 200; }))
        << "the name box is " << run << " pixels inside";
    Shot("naming-dialog");
    // An empty name is refused in a box of its own.
    ASSERT_TRUE(desk->Key("BackSpace Return"));
    std::optional<Window> box;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (box = Titled("命名错误")).has_value(); }));
    EXPECT_TRUE(Desktop::WaitFor([&] { return fixed(*box); })) << "the message box";
    ASSERT_TRUE(desk->Key("Return"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !Titled("命名错误"); }));
    ASSERT_TRUE(desk->Key("Escape"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !Titled("加入收藏夹"); }));

    ActivateMain();
    ASSERT_TRUE(desk->Key("ctrl+p"));
    std::optional<Window> settings;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (settings = Titled("Velmora Player参数设置")).has_value(); }));
    EXPECT_TRUE(Desktop::WaitFor([&] { return fixed(*settings); })) << "the settings dialog";
    // The skin page's folder button; the picker, closed, leaves the settings dialog active.
    ASSERT_TRUE(desk->Click(settings->place.topLeft() + QPoint(45, 21)));
    ASSERT_TRUE(desk->Click(settings->place.topLeft() + QPoint(214, 290)));
    std::optional<Window> picker;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (picker = Titled("浏览文件夹")).has_value(); }));
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->ActiveWindow() == picker->id; }));
    ASSERT_TRUE(closeByEscape("浏览文件夹")) << "Escape closes the folder picker";
    // Between the picker's close and the dialog's reactivation no window is active for a moment;
    // what must not happen is the main window taking over.
    EXPECT_TRUE(Desktop::WaitFor([&] { return desk->ActiveWindow() == settings->id; }))
        << "the settings dialog is active again, not " << desk->ActiveWindow();
    const unsigned long main = desk->MainWindow()->id;
    EXPECT_FALSE(Desktop::WaitFor([&] { return desk->ActiveWindow() == main; }, 1500))
        << "the main window took over from the settings dialog";
    Shot("settings-after-folder-picker");
    ASSERT_TRUE(closeByEscape("Velmora Player参数设置")) << "Escape closes the settings dialog";

    // The file information dialog, from the playlist's key.
    // The listed song is missing: its tag read is refused in a box before the dialog shows. The
    // playlist may take the keyboard only after the key (a slow player): then it is pressed again.
    bool refused = false;
    for (int tries = 0; tries < 3 && !refused; ++tries) {
        ASSERT_TRUE(desk->Click(Row(0)));
        ASSERT_TRUE(desk->Key("ctrl+i"));
        refused = Desktop::WaitFor([&] { return Titled("错误").has_value(); }, 4000);
    }
    ASSERT_TRUE(refused) << "Ctrl+I on the missing song";
    ASSERT_TRUE(desk->Key("Return"));
    std::optional<Window> info;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (info = Titled("文件信息")).has_value(); }));
    EXPECT_TRUE(Desktop::WaitFor([&] { return fixed(*info); })) << "the file information dialog";
}
