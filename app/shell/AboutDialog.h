#pragma once

#include <QDialog>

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
