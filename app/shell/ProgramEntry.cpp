/*
 * Provides the steps around program start: resources, fonts, translation, a document from the
 * command line and a time stamp for the first frame. installTranslation registers the resources
 * itself, since it loads its catalogue from them.
 */
#include "shell/ProgramEntry.h"

#include "commands/DocumentCommands.h"
#include "platform/Clock.h"
#include "platform/OsgGLWidget.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Q_INIT_RESOURCE declares a global function, so it must be expanded outside any namespace.
static void initShellResourcesOutsideNamespace()
{
    Q_INIT_RESOURCE(OrvexImages);
    Q_INIT_RESOURCE(OrvexTranslations);
}

void initShellResources()
{
    // The comma expression runs the registration while the static is initialised, hence once per
    // process.
    static const bool done = (initShellResourcesOutsideNamespace(), true);
    (void)done;
}

void installFontFallbacks()
{
    const QStringList fallbacks{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")};
    // Qt turns to the substitutes when the named family is not installed.
    for (const char* family : {"Microsoft YaHei", "SimHei", "SimSun", "Noto Sans SC"})
        QFont::insertSubstitutions(QLatin1String(family), fallbacks);
}

bool installTranslation(const QString& language)
{
    initShellResources();
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/translator/") + language, QString(), QString(), QString())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Qt's own texts (dialog buttons, file dialogs) from Qt's catalogue of the
    // same language, where the system has it.
    auto* qtTranslator = new QTranslator(QCoreApplication::instance());
    if (qtTranslator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTranslator);
    else
        delete qtTranslator;
    // A missing Qt catalogue does not count as failure; only the program's own does.
    return true;
}

QString startupDocumentPath(int argc, char** argv)
{
    // Exactly one argument is accepted; a directory or a missing file also gives an empty path.
    if (argc != 2 || !argv[1])
        return QString();
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? path : QString();
}

void openStartupDocument(int argc, char** argv)
{
    const QString path = startupDocumentPath(argc, argv);
    if (!path.isEmpty())
        openDocumentFile(path.toStdWString());
}

void reportFirstFrameWhenAsked(QWidget* glWidget)
{
    const QByteArray file = qgetenv("ORVEX_FIRST_FRAME_FILE");
    auto* openGLWidget = qobject_cast<OsgGLWidget*>(glWidget);
    if (file.isEmpty() || !openGLWidget)
        return;
    // The lambda needs the connection, which exists only once connect returns, so both share it
    // through this pointer. Disconnecting in the first call makes the report happen once.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(openGLWidget, &OsgGLWidget::frameSwapped, [file, connection]() {
        QObject::disconnect(*connection);
        const qint64 nanoseconds = wallClockNanoseconds();
        QFile out(QString::fromLocal8Bit(file));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QByteArray::number(nanoseconds) + "\n");
    });
}
