#pragma once

#include <xj/ErrorStatus.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QString>

class QKeyEvent;

#include <memory>
#include <string>

namespace xjdb {
class Database;
class Element;
class ParameterValue;
}  // namespace xjdb
class PropertyEditorWidget;

// After an edit outside any environment: fit the datum planes to the model.
void refitDatumPlanesOutsideEnvironments(xjdb::Database* database);

// Evaluates an expression such as "2*pi" (evaluateExpressionText). A parser
// error is shown with the parser's message; false on any failure. The result may be non-finite: the
// caller decides what to do with that.
bool evaluateExpression(const QString& text, double& result);

// Ctrl+Z runs the document's Undo; Ctrl+Y and Ctrl+Shift+Z its Redo. False
// (nothing run) for any other key.
bool runDocumentUndoKey(const QKeyEvent& event);

// One parameter of the selected elements in a line edit: integers, doubles,
// strings and element ids.
class ParamLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // Takes the value over; without a value the field never applies anything.
    ParamLineEdit(const std::string& paramName, std::unique_ptr<xjdb::ParameterValue> value, bool uniform,
                  bool readOnly, QWidget* parent);
    ~ParamLineEdit() override;

    virtual xj::ErrorStatus applyToElement(xjdb::Element* element, const xjdb::ParameterValue& value);
    virtual void collectSelectionValue(bool& uniform, std::unique_ptr<xjdb::ParameterValue>& value);

    void refreshValue();
    const std::string& getParamName() const { return paramName; }
    const QString& getLastText() const { return lastText; }

    // The text of a value as the field shows it.
    static QString formatValue(bool uniform, const xjdb::ParameterValue* value);
    // The value typed as text, by the type of the field's value
    // (parseParameterText); null when the text is refused, after showing
    // the message when there is one.
    std::unique_ptr<xjdb::ParameterValue> parseText(const QString& text) const;

public slots:
    void onEditingFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue(bool uniform, const xjdb::ParameterValue* value);
    xj::ErrorStatus applyToSelection(const xjdb::ParameterValue& value);
    PropertyEditorWidget* panel() const;

    std::string paramName;
    std::unique_ptr<xjdb::ParameterValue> value;
    bool uniform;
    QString lastText;
    std::unique_ptr<xjdb::ParameterValue> referenceValue;
};

// One component of the selected primitives' placement: kinds 1 to 3 the
// position's x, y and z, kinds 4 to 6 the rotation about x, y and z, shown
// and typed in degrees.
class TransformLineEdit : public ParamLineEdit {
    Q_OBJECT
public:
    TransformLineEdit(int kind, std::unique_ptr<xjdb::ParameterValue> value, bool uniform, QWidget* parent);

    xj::ErrorStatus applyToElement(xjdb::Element* element, const xjdb::ParameterValue& value) override;
    void collectSelectionValue(bool& uniform, std::unique_ptr<xjdb::ParameterValue>& value) override;
    QSize sizeHint() const override { return QSize(50, 15); }

    int getKind() const { return kind; }

private:
    int kind;
};

// A boolean parameter of the selected elements.
class ParamCheckBox : public QCheckBox {
    Q_OBJECT
public:
    ParamCheckBox(const std::string& paramName, std::unique_ptr<xjdb::ParameterValue> value, bool uniform,
                  QWidget* parent);
    ~ParamCheckBox() override;

    virtual bool applyToElement(xjdb::Element* element, const xjdb::ParameterValue& value);

public slots:
    void onStateChanged(int state);

private:
    bool applyToSelection(const xjdb::ParameterValue& value);
    // Shows what the selected elements hold now.
    void restoreFromSelection();
    PropertyEditorWidget* panel() const;

    std::string paramName;
    std::unique_ptr<xjdb::ParameterValue> value;
    int uniform;
};
