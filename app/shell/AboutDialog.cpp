/*
 * Builds the About box as one vertical column: product name, web link, version, legal texts, then
 * a row for each entry of aboutLibraries. The constructor does all the work and keeps no pointers,
 * since Qt's parent links own the widgets. Texts with links are HTML made from one shared link
 * template.
 */
#include "shell/AboutDialog.h"

#include <muParser.h>
#include <osg/Version>
#include <Standard_Version.hxx>

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Debian has no "Microsoft YaHei"; the program's font substitutions map it
// to a face that is installed.
const char* const kFontFamily = "Microsoft YaHei";
const char* const kWebAddress = "https://orvex.example.org";
// Both %1 marks are filled by a single arg call, because QString::arg replaces each occurrence of
// the lowest-numbered mark. The address thus serves as target and as visible text.
const char* const kLinkTemplate = "<a href=\"%1\" style=\"color:#0066cc;\">%1</a>";

// The first word of a version text: muparser's reads "2.3.3 (Release)".
QString firstWord(const std::string& text)
{
    return QString::fromStdString(text).section(QLatin1Char(' '), 0, 0);
}

// A negative weight leaves the font's default weight alone; the heading above the library rows
// uses this.
QFont labelFont(int pointSize, int weight)
{
    QFont font(kFontFamily);
    font.setPointSize(pointSize);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

// The parent owns the label and the layout only places it. The pointer is returned for settings
// that just some labels need, such as links or word wrap.
QLabel* addLabel(QVBoxLayout* layout, QWidget* parent, const QString& text, int pointSize, int weight,
                 Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* label = new QLabel(text, parent);
    label->setFont(labelFont(pointSize, weight));
    label->setAlignment(alignment);
    layout->addWidget(label);
    return label;
}

}  // namespace

std::vector<AboutLibrary> aboutLibraries()
{
    // The libraries the program runs on, asked at run time where they can
    // tell (a newer shared library than the one built against), otherwise
    // from the headers built against.
    return {
        {"OpenCASCADE", QStringLiteral(OCC_VERSION_COMPLETE), "LGPL License", "https://dev.opencascade.org"},
        {"OpenSceneGraph", QString::fromLatin1(osgGetVersion()), "OSGPL License", "https://www.openscenegraph.com"},
        {"Qt", QString::fromLatin1(qVersion()), "LGPL License", "https://www.qt.io"},
        {"muparser", firstWord(mu::Parser().GetVersion(mu::pviBRIEF)), "BSD 3 License",
         "https://beltoforion.de/en/muparser"},
    };
}

QString aboutLibraryRowText(const char* name, const char* version, const char* licence, const char* homePage)
{
    // For muparser 2.3.3 this gives "muparser 2.3.3<br>"; the link and the licence follow, each on
    // its own line.
    QString text = QString("%1 %2<br>").arg(QLatin1String(name), QLatin1String(version));
    // A null or empty home page drops the whole link line, so no blank line is left between name
    // and licence.
    if (homePage && homePage[0] != '\0')
        text += QString(QLatin1String(kLinkTemplate) + "<br>").arg(QLatin1String(homePage));
    text += QString("<span style=\"color:#666666;\">%1</span>").arg(QLatin1String(licence));
    return text;
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    setWindowTitle(tr("About Orvex"));
    auto* layout = new QVBoxLayout(this);

    addLabel(layout, this, tr("Orvex"), 15, QFont::Bold);

    QLabel* web = addLabel(layout, this, QString(QLatin1String(kLinkTemplate)).arg(QLatin1String(kWebAddress)), 12,
                           QFont::Normal);
    web->setTextFormat(Qt::RichText);
    // Makes Qt open the address itself; otherwise a click would only emit linkActivated, which
    // nothing here is connected to.
    web->setOpenExternalLinks(true);

    const QString version = QString("%1.%2.%3").arg(0).arg(9).arg(0);
    addLabel(layout, this, tr("Version") + " " + version, 12, QFont::Normal);
    addLabel(layout, this, tr("Copyright (C) The Orvex developers. All rights reserved."), 12, QFont::Normal);
    addLabel(layout, this, tr("Orvex is a parametric 3-D solid modeller."), 12, QFont::Normal);
    QLabel* warning = addLabel(layout, this,
                               tr("Warning: this program is protected by copyright law. Copying or distributing "
                                  "it, or any part of it, without permission may lead to civil and criminal "
                                  "penalties."),
                               12, QFont::Normal, Qt::AlignLeft | Qt::AlignTop);
    // Without wrapping, the long warning would stay on one line and stretch the dialog to its
    // width.
    warning->setWordWrap(true);
    addLabel(layout, this, tr("Third-Party Libraries"), 12, -1);

    // The rows get a layout of their own so that their spacing of 5 does not affect the labels
    // above.
    auto* container = new QWidget(this);
    auto* rows = new QVBoxLayout(container);
    rows->setSpacing(5);
    for (const AboutLibrary& library : aboutLibraries()) {
        auto* row = new QLabel(container);
        row->setWordWrap(true);
        row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->setFont(labelFont(10, QFont::Normal));
        row->setTextFormat(Qt::RichText);
        row->setOpenExternalLinks(true);
        // The temporary byte array from toLatin1 lives until the end of this statement, and the
        // function copies its text into a QString, so passing the raw pointer is enough.
        row->setText(aboutLibraryRowText(library.name, library.version.toLatin1().constData(), library.licence,
                                         library.homePage));
        rows->addWidget(row);
        // A line follows each row, the last one included.
        auto* separator = new QFrame(container);
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        rows->addWidget(separator);
    }
    layout->addWidget(container);
    layout->setContentsMargins(50, 20, 50, 20);
    layout->addStretch(0);
}
