#pragma once

#include <QApplication>

// The program's QApplication: every ExecuteCommandEvent, whatever its
// receiver, becomes the activation of the named command's action and never
// reaches the receiver; while a file is read, the command runs once the
// read is over. A press whose delivery a read ran inside is followed by the
// releases that read held back.
class xj3dQApplication : public QApplication {
    Q_OBJECT

public:
    xj3dQApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
