#include "platform/qt_translation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

QString& Folder() {
    static QString folder;
    return folder;
}

// The texts of Qt's file dialog that Debian's qtbase_zh_CN.qm (Qt 6.4) lacks: the file types of
// the list's Type column and the sidebar. Asked first, it answers only these and passes every
// other text on to Qt's own translation.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        struct Text {
            const char* context;
            const char* source;
            const char16_t* chinese;
        };
        static constexpr Text kTexts[] = {
            {"QAbstractFileIconProvider", "Folder", u"文件夹"},
            {"QAbstractFileIconProvider", "Drive", u"驱动器"},
            {"QAbstractFileIconProvider", "File", u"文件"},
            {"QAbstractFileIconProvider", "%1 File", u"%1 文件"},
            {"QAbstractFileIconProvider", "Computer", u"计算机"},
            {"QAbstractFileIconProvider", "Trashcan", u"回收站"},
            {"QAbstractFileIconProvider", "Network", u"网络"},
            {"QAbstractFileIconProvider", "Alias", u"快捷方式"},
            {"QAbstractFileIconProvider", "Shortcut", u"快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", u"未知"},
            {"QLocale", "%n byte(s)", u"%n 字节"},
        };
        if (!context || !source) return {};
        for (const Text& text : kTexts)
            if (qstrcmp(context, text.context) == 0 && qstrcmp(source, text.source) == 0)
                return QString::fromUtf16(text.chinese);
        return {};
    }
};

}  // namespace

void SetQtTranslationFolder(const QString& folder) { Folder() = folder; }

void UseChineseLocale() {
    // Qt's file dialog writes sizes and dates in the system locale, which Qt reads once from the
    // environment: it is read under a Chinese LC_ALL, then the environment is given back, so the
    // programs the player starts keep the user's own.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "zh_CN.UTF-8");
    (void)QLocale::system();
    if (had) qputenv("LC_ALL", saved);
    else qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void UseInterfaceFont() {
    // The interface texts were made for the Song face at 9 pt and for the old sans face.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW")});
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont song(QStringLiteral("宋体"), 9);
    // Hinting this face runs the autohinter, which reads some 4 MB of it to size 9 pt strokes
    // that draw all but the same unhinted.
    song.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(song);
}

bool InstallQtTranslation() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    const QString folder = Folder().isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder();
    // The interface is Chinese on every desktop, so the language is fixed, not the locale's.
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return false;
    }
    if (!QCoreApplication::installTranslator(translator)) return false;
    // Installed last, so asked first.
    static QTranslator* missing = nullptr;
    if (!missing) {
        missing = new MissingQtTexts(app);
        QCoreApplication::installTranslator(missing);
    }
    return true;
}

}  // namespace platform
