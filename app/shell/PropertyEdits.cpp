/*
 * Holds the widgets behind the property rows and the write path they share. A finished edit is
 * parsed or read from the box, then written to all selected elements in one transaction by
 * writeToSelection(), which either commits everything or nothing. TransformLineEdit reuses the
 * line edit's course and replaces only how a value is written to and collected from an element.
 * Around each write the widgets raise the panel's applying flag, so that the resulting
 * notification does not delete them; after it they restore or refresh what is shown.
 */
#include "shell/PropertyEdits.h"

#include "commands/MessageBoxes.h"
#include "dialogs/FieldParsing.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/PropertyEditorWidget.h"
#include "shell/ShapeReadWait.h"

#include <xj3d/Primitive.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/EnvManager.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QKeyEvent>

#include <cmath>
#include <optional>

namespace {

// Runs `body` with every selected element opened for write inside one leaf
// transaction; `body` returns 0 to go on. The first non-zero result aborts the
// transaction, so no element keeps a partial change.
xj::ErrorStatus writeToSelection(const std::function<xj::ErrorStatus(xjdb::Element*)>& body)
{
    Application* app = Application::instance();
    xjap::SelManager* selManager = app->getSelManager();
    if (!selManager || selManager->getSelectionSet().isEmpty())
        return 1;
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database)
        return 1;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    if (!manager || !manager->startTransaction())
        return 1;
    xj::ErrorStatus status = 0;
    for (const xjap::Selection& selection : selManager->getSelectionSet().items()) {
        xjdb::Transaction* leaf = manager->getCurrentTransaction();
        xjdb::Element* element = leaf ? leaf->openElement(selection.getElementId()) : nullptr;
        // An id that cannot be opened is passed over and does not make the write fail.
        if (!element)
            continue;
        status = body(element);
        // If the second of three elements refuses, the third is not tried, and the abort below
        // takes back the first one's change.
        if (status != 0)
            break;
    }
    if (status != 0) {
        manager->abortTransaction();
        return status;
    }
    manager->endTransaction();
    // Runs after the commit, so the refit works on the new values; an aborted write does not get
    // here.
    refitDatumPlanesOutsideEnvironments(database);
    return 0;
}

// The value all selected elements share for the parameter (uniform false
// when two differ).
void collectParameter(const std::string& name, bool& uniform, std::unique_ptr<xjdb::ParameterValue>& value)
{
    uniform = true;
    value.reset();
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!selManager || !database)
        return;
    for (const xjap::Selection& selection : selManager->getSelectionSet().items()) {
        const xjdb::Element* element = database->getElement(selection.getElementId());
        if (!element)
            continue;
        // Elements without this parameter are skipped. If none has it, the result is a null value
        // with uniform still true, which formatValue() shows as "*".
        std::unique_ptr<xjdb::ParameterValue> current = element->getParameterValue(name);
        if (!current)
            continue;
        if (!value) {
            value = std::move(current);
        } else if (!value->isEqual(*current)) {
            // The first value found is kept: 5, 5 and 7 give uniform false and a value of 5. One
            // difference settles it, so the rest need not be read.
            uniform = false;
            return;
        }
    }
}

// Climbs the parent chain, so it also works for a widget placed deeper inside the panel. The
// result is null outside a panel, and callers have to check for that.
template <class W>
PropertyEditorWidget* panelOf(const W* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* panel = qobject_cast<PropertyEditorWidget*>(parent))
            return panel;
    return nullptr;
}

}  // namespace

// Does nothing while an environment is current; the check stands here so that callers need not
// make it.
void refitDatumPlanesOutsideEnvironments(xjdb::Database* database)
{
    Application* app = Application::instance();
    if (app->getEnvManager() && app->getEnvManager()->getCurrentEnvironment())
        return;
    if (Scene* scene = app->getActiveScene())
        scene->refitDatumPlanes(database);
}

// On failure the result keeps its old value, and a message appears only if the evaluation supplied
// one.
bool evaluateExpression(const QString& text, double& result)
{
    const ExpressionValue expression = evaluateExpressionText(text);
    if (!expression.ok) {
        if (!expression.message.isEmpty())
            showCriticalMessage(expression.message);
        return false;
    }
    result = expression.value;
    return true;
}

ParamLineEdit::ParamLineEdit(const std::string& paramName, std::unique_ptr<xjdb::ParameterValue> value,
                             bool uniform, bool readOnly, QWidget* parent)
    : QLineEdit(parent), paramName(paramName), value(std::move(value)), uniform(uniform)
{
    setStyleSheet("QLineEdit {   border: 1px solid #C0C0C0;   background: white;}QLineEdit:read-only {   "
                  "color: gray;}QLineEdit:focus {   border: 1px solid #4A90E2;}");
    PropertyEditorWidget* editor = panel();
    // Either reason is enough: the whole panel is read-only, or this one parameter is. The panel
    // can be found already because the base class has received the parent.
    if ((editor && editor->isReadOnly()) || readOnly)
        setReadOnly(true);
    // The constructor's argument of the same name was moved from in the initializer list and is
    // null by now; only this->value reaches the object.
    if (this->value) {
        QFont font = this->font();
        font.setPointSize(12);
        setFont(font);
        showValue(uniform, this->value.get());
        lastText = text();
        // A separate copy, because the two have different uses: value stays as the pattern that
        // tells parseText() which type to expect, while referenceValue is replaced after each edit
        // or refresh.
        referenceValue.reset(this->value->clone());
        connect(this, &QLineEdit::editingFinished, this, &ParamLineEdit::onEditingFinished);
    } else {
        setText(QString());
    }
}

ParamLineEdit::~ParamLineEdit() = default;

PropertyEditorWidget* ParamLineEdit::panel() const
{
    return panelOf(this);
}

// A dash stands for differing values and is tested first, so it wins even when a value is passed
// along. Doubles get six significant digits: 1234.5678 is shown as 1234.57. A type not listed,
// such as a boolean, gives an empty text.
QString ParamLineEdit::formatValue(bool uniform, const xjdb::ParameterValue* value)
{
    if (!uniform)
        return "-";
    if (!value)
        return "*";
    if (value->isInteger())
        return QString::number(value->asInteger());
    if (value->isDouble())
        return QString::number(value->asDouble(), 'g', 6);
    if (value->isString())
        return QString::fromStdString(value->asString());
    if (value->isElementId())
        return QString::number(value->asElementId().value());
    return QString();
}

void ParamLineEdit::showValue(bool uniform, const xjdb::ParameterValue* value)
{
    setText(formatValue(uniform, value));
}

// Returns null when the text does not fit the parameter's type, after showing the parser's message
// if there is one.
std::unique_ptr<xjdb::ParameterValue> ParamLineEdit::parseText(const QString& input) const
{
    if (!value)
        return nullptr;
    ParsedParameter parsed = parseParameterText(*value, input);
    if (!parsed.value && !parsed.message.isEmpty())
        showCriticalMessage(parsed.message);
    return std::move(parsed.value);
}

xj::ErrorStatus ParamLineEdit::applyToElement(xjdb::Element* element, const xjdb::ParameterValue& newValue)
{
    if (!element)
        return 1;
    return element->setParameterValue(paramName, newValue);
}

void ParamLineEdit::collectSelectionValue(bool& uniformOut, std::unique_ptr<xjdb::ParameterValue>& valueOut)
{
    collectParameter(paramName, uniformOut, valueOut);
}

xj::ErrorStatus ParamLineEdit::applyToSelection(const xjdb::ParameterValue& newValue)
{
    return writeToSelection([&](xjdb::Element* element) { return applyToElement(element, newValue); });
}

void ParamLineEdit::onEditingFinished()
{
    // The signal also comes when the field merely loses focus. Qt sets the modified flag only for
    // edits by the user and clears it in setText(), so a field that was just visited, or has been
    // reset, writes nothing.
    if (!value || !referenceValue || !isModified())
        return;
    std::unique_ptr<xjdb::ParameterValue> parsed = parseText(text());
    if (!parsed) {
        setText(lastText);
        setFocus();
        return;
    }
    // Equality with the reference means "no change" only when all elements agree. With values 5
    // and 7 the reference is 5; typing 5 must still be written, because the second element has 7.
    if (uniform && parsed->isEqual(*referenceValue)) {
        setText(lastText);
        return;
    }
    PropertyEditorWidget* editor = panel();
    // Has to precede the write: the database notification would otherwise refresh the panel and
    // delete this field in the middle of its own handler.
    if (editor)
        editor->setApplying(true);
    // An imported solid's new path is read by the rebuild; the window names
    // the file meanwhile.
    std::optional<ShapeReadName> reading;
    if (paramName == "FilePath" && parsed->isString())
        reading.emplace(QString::fromStdString(parsed->asString()).toStdWString());
    const xj::ErrorStatus status = applyToSelection(*parsed);
    // The reading notice ends before any error message is shown.
    reading.reset();
    if (status != 0) {
        // The transaction was aborted, so the earlier text matches the elements again.
        setText(lastText);
        if (status == 4)
            showCriticalMessage(tr("The parameter does not support modification."));
        else if (status == xjdb::kInvalidArgument)
            showCriticalMessage(tr("Invalid parameter value."));
        else
            showCriticalMessage(tr("Failed to modify the parameter value!"));
        setFocus();
        if (editor)
            editor->setApplying(false);
        return;
    }
    // The write reached the selection as a whole, so the accepted value becomes the new reference
    // for the next edit.
    uniform = true;
    lastText = text();
    referenceValue = std::move(parsed);
    if (editor) {
        editor->setApplying(false);
        // Makes up for the refresh that was held back, since one parameter can change others. It
        // also runs refreshValue() on this field, which replaces the typed text with the formatted
        // value.
        editor->refreshParamEdits();
    }
}

namespace {

// Degrees are multiplied first and divided second, as the kernel's own
// conversions do.
constexpr double kPi = 3.141592653589793;

// The axis (0, 1, 2) of a transform field's kind: kinds 1 to 3 are the
// position's x, y, z, kinds 4 to 6 the rotation's.
int axisOf(int kind)
{
    // Kind 5, for example, gives (5 - 1) % 3 = 1, the rotation's y.
    return (kind - 1) % 3;
}

double componentOf(const xjge::Vector3& v, int axis)
{
    return axis == 0 ? v.x() : axis == 1 ? v.y() : v.z();
}

// Takes the vector by value and changes the copy, so the caller's vector stays as it was.
xjge::Vector3 withComponent(xjge::Vector3 v, int axis, double value)
{
    if (axis == 0)
        v.setX(value);
    else if (axis == 1)
        v.setY(value);
    else
        v.setZ(value);
    return v;
}

}  // namespace

// The parameter name stays empty because position and rotation are written through the primitive's
// own setters, not by name.
TransformLineEdit::TransformLineEdit(int kind, std::unique_ptr<xjdb::ParameterValue> value, bool uniform,
                                     QWidget* parent)
    : ParamLineEdit(std::string(), std::move(value), uniform, false, parent), kind(kind)
{
}

// Replaces one component and keeps the element's other two. Typing 9 for Y with primitives at (1,
// 2, 3) and (4, 5, 6) gives (1, 9, 3) and (4, 9, 6).
xj::ErrorStatus TransformLineEdit::applyToElement(xjdb::Element* element, const xjdb::ParameterValue& newValue)
{
    auto* primitive = xj3d::Primitive::cast(element);
    if (!primitive || kind < 1 || kind > 6 || !newValue.isDouble())
        return 1;
    if (kind <= 3)
        return primitive->setPosition(withComponent(primitive->getPosition(), axisOf(kind), newValue.asDouble()));
    // The field shows degrees and the primitive stores radians: 90 becomes 90 * pi / 180, about
    // 1.5708.
    return primitive->setRotation(
        withComponent(primitive->getRotation(), axisOf(kind), newValue.asDouble() * kPi / 180.0));
}

void TransformLineEdit::collectSelectionValue(bool& uniformOut, std::unique_ptr<xjdb::ParameterValue>& valueOut)
{
    uniformOut = true;
    valueOut.reset();
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!selManager || !database)
        return;
    for (const xjap::Selection& selection : selManager->getSelectionSet().items()) {
        const auto* primitive = xj3d::Primitive::cast(database->getElement(selection.getElementId()));
        if (!primitive)
            continue;
        // Converted to the displayed unit first, so the collected value can be compared with a
        // typed one, which is in degrees as well.
        const double shown = kind <= 3 ? componentOf(primitive->getPosition(), axisOf(kind))
                                       : componentOf(primitive->getRotation(), axisOf(kind)) * 180.0 / kPi;
        if (!valueOut) {
            valueOut = xjdb::ParameterValue::createDoubleUPtr(shown);
        } else if (!(valueOut->asDouble() == shown)) {
            uniformOut = false;
            return;
        }
    }
}

// Reads the selection afresh and discards any text not yet applied. lastText must follow the new
// text, as keyPressEvent() takes a difference between them for unapplied typing. With nothing to
// read the reference becomes null, and onEditingFinished() then ignores the field.
void ParamLineEdit::refreshValue()
{
    bool readUniform = true;
    std::unique_ptr<xjdb::ParameterValue> current;
    collectSelectionValue(readUniform, current);
    showValue(readUniform, current.get());
    lastText = text();
    referenceValue = std::move(current);
}

void ParamLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Moving the focus away makes Qt emit editingFinished, which applies the edit. The base
        // class is not called, as it would emit the signal for the key as well.
        focusNextChild();
        return;
    }
    // Without unapplied text the field's own undo history holds nothing the
    // user typed: the keys mean the document's Undo and Redo, as everywhere
    // else in the window.
    if (text() == lastText && runDocumentUndoKey(*event))
        return;
    QLineEdit::keyPressEvent(event);
}

// Returns true when the key was one of these shortcuts and has been used up, whatever the command
// then does.
bool runDocumentUndoKey(const QKeyEvent& event)
{
    // The keypad flag is dropped, but the other modifiers must match exactly, so Ctrl+Alt+Z is
    // left to the caller.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool undo = event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier;
    const bool redo = (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
                      (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
    if (!undo && !redo)
        return false;
    Application::instance()->activateCommandAction(undo ? "Undo" : "Redo");
    return true;
}

ParamCheckBox::ParamCheckBox(const std::string& paramName, std::unique_ptr<xjdb::ParameterValue> value,
                             bool uniform, QWidget* parent)
    : QCheckBox(parent), paramName(paramName), value(std::move(value)), uniform(uniform ? 1 : 0)
{
    QFont font = this->font();
    font.setPointSize(12);
    setFont(font);
    PropertyEditorWidget* editor = panel();
    if (editor && editor->isReadOnly())
        setEnabled(false);
    if (uniform) {
        setChecked(this->value && this->value->asBoolean());
    } else {
        // A third state is allowed only while the elements differ; it shows that there is no
        // common value.
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    }
    // Connected last, so that setting the initial state above does not count as a click and write
    // to the selection.
    connect(this, &QCheckBox::stateChanged, this, &ParamCheckBox::onStateChanged);
}

ParamCheckBox::~ParamCheckBox() = default;

PropertyEditorWidget* ParamCheckBox::panel() const
{
    return panelOf(this);
}

// Reduces the error code to success or failure, which is enough here because the check box has a
// single message for every failure.
bool ParamCheckBox::applyToElement(xjdb::Element* element, const xjdb::ParameterValue& newValue)
{
    return element && element->setParameterValue(paramName, newValue) == 0;
}

bool ParamCheckBox::applyToSelection(const xjdb::ParameterValue& newValue)
{
    return writeToSelection([&](xjdb::Element* element) -> xj::ErrorStatus {
               return applyToElement(element, newValue) ? 0 : 1;
           }) == 0;
}

void ParamCheckBox::restoreFromSelection()
{
    bool sameValue = true;
    std::unique_ptr<xjdb::ParameterValue> current;
    collectParameter(paramName, sameValue, current);
    // Without the blocker, setting the state would call onStateChanged() again and write the old
    // value back to the selection.
    const QSignalBlocker blocker(this);
    if (!sameValue) {
        setTristate(true);
        setCheckState(Qt::PartiallyChecked);
    } else {
        // Back to two states, so that a click can only choose between true and false.
        setTristate(false);
        setCheckState(current && current->asBoolean() ? Qt::Checked : Qt::Unchecked);
    }
}

void ParamCheckBox::onStateChanged(int state)
{
    // The partial state stands for differing values and is nothing that could be written. A click
    // on a mixed box moves it on to Checked, so all selected elements then get true.
    if (state == Qt::PartiallyChecked)
        return;
    PropertyEditorWidget* editor = panel();
    if (editor)
        editor->setApplying(true);
    const auto newValue = xjdb::ParameterValue::createBooleanUPtr(state == Qt::Checked);
    if (applyToSelection(*newValue)) {
        // All elements now share the value, so the partial state is no longer offered.
        uniform = 1;
        if (isTristate())
            setTristate(false);
    } else {
        // A refused change must not stay on screen as if it had been made.
        restoreFromSelection();
        showCriticalMessage(ParamLineEdit::tr("Failed to modify the parameter value!"));
    }
    // Lowered on both paths, and only after the box has its final state, so later changes from
    // elsewhere refresh the panel again.
    if (editor)
        editor->setApplying(false);
}
