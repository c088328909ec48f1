#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// One positive length (a chamfer distance, a fillet radius) between the
// kernel's smallest and largest value. The dialog that derives from it
// passes its texts, translated in its own context, and its field.
class LengthInputDialog : public QDialog {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString label;
        QString ok;
        QString cancel;
        QString warningTitle;
        QString rangeMessage;
    };

    // The magnitude of the initial length is shown, all of it selected.
    LengthInputDialog(double length, const Texts& texts, QLineEdit* field, QWidget* parent);

    QSize sizeHint() const override;

    // The accepted length; read it only after the dialog was accepted.
    double getLength() const { return _length; }

public slots:
    void onOkBtnClicked();
    void onCancelBtnClicked();

protected:
    // Escape cancels, Return and Enter press OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* _field;
    double _length;
    QString _warningTitle;
    QString _rangeMessage;
};
