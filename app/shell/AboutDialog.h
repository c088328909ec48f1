#pragma once

#include <QDialog>
#include <QString>

#include <vector>

// The program's "about" box: product name, the makers' web address,
// version, legal notices and the libraries the program is built on.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

// The rich text of one library row: name and version, the home page as a
// link when there is one, and the licence in grey.
QString aboutLibraryRowText(const char* name, const char* version, const char* licence, const char* homePage);

// One library the About box lists.
struct AboutLibrary {
    const char* name;
    QString version;
    const char* licence;
    const char* homePage;
};

// The libraries listed, with the versions of those actually loaded.
std::vector<AboutLibrary> aboutLibraries();
