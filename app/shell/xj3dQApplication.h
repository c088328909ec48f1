#pragma once

#include <QApplication>

// The program's QApplication: every ExecuteCommandEvent, whatever its
// receiver, becomes the activation of the named command's action and never
// reaches the receiver.
class xj3dQApplication : public QApplication {
    Q_OBJECT

public:
    xj3dQApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
