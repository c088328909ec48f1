/*
 * Shows the selection's parameters as rows of editing widgets and applies a typed plane to a datum
 * plane or mirror. Selection and database notifications lead to refresh(), which deletes all rows
 * and builds new ones from the elements' current values. Ordinary rows are ParamLineEdit,
 * TransformLineEdit and ParamCheckBox widgets that write their own changes; the plane fields are
 * plain line edits, read together when Apply is clicked. The applying flag, raised by those
 * widgets around a write, keeps a change notification from deleting the widget that is still
 * handling its own edit.
 */
#include "shell/PropertyEditorWidget.h"

#include "commands/MessageBoxes.h"
#include "scene/ElementClasses.h"
#include "scene/ElementNode.h"
#include "scene/Scene.h"
#include "shell/Application.h"
#include "shell/ParamNamesTranslation.h"
#include "shell/PropertyEdits.h"
#include "sketch/SketchEnvironment.h"

#include <xj3d/DatumPlane.h>
#include <xj3d/Mirror.h>
#include <xj3d/Primitive.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchPlane.h>
#include <xjap/DocManager.h>
#include <xjap/Document.h>
#include <xjap/SelManager.h>
#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>
#include <xjdb/Database.h>
#include <xjdb/Element.h>
#include <xjdb/ParameterValue.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManager.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Compares exactly, without a tolerance, so even a difference in the last bit counts as a new
// plane and is written.
bool isSamePlane(const xj3d::SketchPlane& a, const xj3d::SketchPlane& b)
{
    auto same = [](const xjge::Vector3& u, const xjge::Vector3& v) {
        return u.x() == v.x() && u.y() == v.y() && u.z() == v.z();
    };
    return same(a.getOrigin(), b.getOrigin()) && same(a.getNormal(), b.getNormal()) &&
           same(a.getXDir(), b.getXDir());
}

}  // namespace

PropertyEditorWidget::PropertyEditorWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Property");
    setMinimumWidth(180);
    resize(200, 400);
    mainLayout = new QVBoxLayout(this);
    grid = new QGridLayout;
    mainLayout->addLayout(grid);
    mainLayout->addStretch();
    Application* app = Application::instance();
    // Selection and document events arrive from here on. The database is not registered here but
    // in onDocumentActivated, because it changes with the active document.
    if (app->getDocManager())
        app->getDocManager()->addReactor(this);
    if (app->getSelManager())
        app->getSelManager()->addReactor(this);
}

PropertyEditorWidget::~PropertyEditorWidget()
{
    Application* app = Application::instance();
    // The registrations hold a bare pointer to this panel, so each one must be withdrawn before
    // the panel is gone. reactorDatabase is null when the last document was deactivated, and then
    // there is no database to leave.
    if (reactorDatabase)
        reactorDatabase->removeReactor(this);
    if (app->getDocManager())
        app->getDocManager()->removeReactor(this);
    if (app->getSelManager())
        app->getSelManager()->removeReactor(this);
}

QSize PropertyEditorWidget::sizeHint() const
{
    return QSize(350, 400);
}

void PropertyEditorWidget::onDocumentActivated(xjap::Document* document)
{
    if (document && document->getDatabase()) {
        document->getDatabase()->addReactor(this);
        // Remembered so that the destructor can unregister from this database even though no
        // document is at hand there.
        reactorDatabase = document->getDatabase();
    }
}

void PropertyEditorWidget::onDocumentToBeDeactivated(xjap::Document* document)
{
    if (document && document->getDatabase()) {
        document->getDatabase()->removeReactor(this);
        // Forgetting the database here keeps the destructor from calling into one that may have
        // been closed with its document. The comparison leaves the pointer alone when a different
        // document is being deactivated.
        if (reactorDatabase == document->getDatabase())
            reactorDatabase = nullptr;
    }
}

void PropertyEditorWidget::onSelectionChanged(const xjap::SelectionSet&, const xjap::SelectionSet&,
                                              const xjap::SelectionSet&)
{
    // The three sets passed in are not used; refresh() reads the whole selection from the
    // selection manager, so the rows depend only on the state at that moment.
    refresh();
}

void PropertyEditorWidget::onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                                             const std::set<xjdb::ElementId>& modified,
                                             const std::set<xjdb::ElementId>&, const xjdb::DatabaseChangedDetails&)
{
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    // A refresh deletes every row, including the field whose handler is still running when its own
    // write causes this notification. While applying is set the rows therefore stay, and the field
    // brings the values up to date itself through refreshParamEdits().
    if (applying || !selManager || selManager->getSelectionSet().isEmpty())
        return;
    for (const xjap::Selection& selection : selManager->getSelectionSet().items())
        if (modified.count(selection.getElementId())) {
            // One modified element in the selection is enough, since refresh() rebuilds the rows
            // for all of them; going on would only repeat the work.
            refresh();
            return;
        }
}

// Empties a layout but keeps the layout object itself, so the grid can be filled again. The row
// widgets are children of the panel, not of the layout, so deleting a nested layout alone would
// leave them on screen; hence the recursion.
void PropertyEditorWidget::clearLayout(QLayout* layout)
{
    // Running from the last item down keeps the remaining indices valid while takeAt() removes
    // items. Each item taken belongs to this function and has to be deleted here.
    for (int i = layout->count() - 1; i >= 0; --i) {
        QLayoutItem* item = layout->takeAt(i);
        if (QWidget* widget = item->widget()) {
            delete widget;
            delete item;
        } else if (QLayout* nested = item->layout()) {
            // A nested layout is its own layout item: item and nested are the same object, so it
            // is deleted once, after its contents.
            clearLayout(nested);
            delete nested;
        } else {
            delete item;
        }
    }
}

void PropertyEditorWidget::refresh()
{
    // The keyboard stays where the user left it when the rows are made anew
    // (after an Undo from the keyboard, say): in the field of the same
    // parameter, or else in the panel.
    QWidget* focused = window() ? window()->focusWidget() : nullptr;
    // This has to be worked out before clearLayout(), which deletes the focused field; the
    // parameter name is copied for the same reason.
    const bool focusInside = focused && isAncestorOf(focused);
    const auto* focusedEdit = qobject_cast<ParamLineEdit*>(focused);
    const std::string focusedParam = focusedEdit ? focusedEdit->getParamName() : std::string();
    clearLayout(grid);
    // The struct holds bare pointers to fields that clearLayout() has just deleted. Dropping it
    // also lets showPlaneControls() build again, as it does nothing while the struct exists.
    planeControls.reset();
    if (focusInside)
        setFocus();
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    const xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!selManager || selManager->getSelectionSet().isEmpty() || !database)
        return;
    std::vector<const xjdb::Element*> elements;
    for (const xjap::Selection& selection : selManager->getSelectionSet().items()) {
        const xjdb::Element* element = database->getElement(selection.getElementId());
        // One selected id without an element leaves the panel empty rather than showing rows for
        // only part of the selection.
        if (!element)
            return;
        elements.push_back(element);
    }
    buildParameterRows(elements);
    // The old fields are already deleted, so the search finds only new ones. Placement fields
    // carry an empty parameter name and are never matched; after editing one of those, the focus
    // stays on the panel.
    if (focusInside && !focusedParam.empty())
        for (auto* edit : findChildren<ParamLineEdit*>())
            if (edit->getParamName() == focusedParam)
                edit->setFocus();
    // Placement rows are offered only outside a sketch environment, and go below the parameter
    // rows.
    if (!currentSketchEnvironment())
        addPlacementRows(elements);
}

// Adds a position and a rotation row, but only if every selected element qualifies; a single one
// that does not leaves the rows out for the whole selection. The elements list must not be empty,
// since the first primitive supplies the values shown.
void PropertyEditorWidget::addPlacementRows(const std::vector<const xjdb::Element*>& elements)
{
    const Scene* scene = Application::instance()->getActiveScene();
    if (!scene)
        return;
    std::vector<const xj3d::Primitive*> primitives;
    for (const xjdb::Element* element : elements) {
        const auto* primitive = xj3d::Primitive::cast(element);
        // A primitive with modifications, or one merged into another solid
        // as a cut, is not placed by these rows.
        const ElementNode* node = primitive ? scene->getElementNode(primitive->getId()) : nullptr;
        if (!primitive || !primitive->getModifications().empty() ||
            (node && node->getKind() == ElementNode::kSolidModification))
            return;
        primitives.push_back(primitive);
    }
    const xjge::Vector3 position = primitives.front()->getPosition();
    const xjge::Vector3 rotation = primitives.front()->getRotation();
    const double firstValues[6] = {position.x(), position.y(), position.z(), rotation.x(), rotation.y(), rotation.z()};
    bool uniform[6] = {true, true, true, true, true, true};
    for (const xj3d::Primitive* primitive : primitives) {
        const xjge::Vector3 p = primitive->getPosition();
        const xjge::Vector3 r = primitive->getRotation();
        const double values[6] = {p.x(), p.y(), p.z(), r.x(), r.y(), r.z()};
        // Each of the six components is judged on its own. Primitives at (1, 2, 3) and (1, 5, 3)
        // show X and Z as numbers and only Y as differing.
        for (int i = 0; i < 6; ++i)
            uniform[i] = uniform[i] && values[i] == firstValues[i];
    }
    const QString labels[2] = {tr("Position "), tr("Rotation ")};
    for (int row = 0; row < 2; ++row) {
        const int gridRow = grid->rowCount();
        grid->addWidget(makeLabel(labels[row], this), gridRow, 1);
        auto* fields = new QGridLayout;
        const char* axes[3] = {"X", "Y", "Z"};
        for (int axis = 0; axis < 3; ++axis) {
            // The index runs over both rows: row 1 and axis 2 give 5, the rotation's Z.
            // TransformLineEdit counts its kinds from 1, so it receives 6. A stored angle of pi/2
            // is shown as 90, and the field converts back when it writes.
            const int index = 3 * row + axis;
            // Angles are shown in degrees.
            const double shown = row == 0 ? firstValues[index] : firstValues[index] * 180.0 / 3.141592653589793;
            fields->addWidget(makeLabel(axes[axis], this), 1, 2 * axis + 1);
            fields->addWidget(new TransformLineEdit(index + 1, xjdb::ParameterValue::createDoubleUPtr(shown),
                                                    uniform[index], this),
                              1, 2 * axis + 2);
        }
        grid->addLayout(fields, gridRow, 2);
    }
}

// Chooses which rows the selection gets. Elements of one class show all their listed parameters,
// except that a single datum plane or mirror gets the plane fields instead. Elements of different
// classes get a row only when all are sketch curves, and then just the one parameter named here.
// The list must not be empty, which refresh() ensures.
void PropertyEditorWidget::buildParameterRows(const std::vector<const xjdb::Element*>& elements)
{
    const xjrx::ClassInfo& first = elements.front()->getClassInfo();
    bool sameClass = true;
    for (const xjdb::Element* element : elements)
        if (element->getClassInfo() != first)
            sameClass = false;
    if (sameClass) {
        const std::list<std::string> names = elements.front()->listParameterNames();
        if (elements.size() == 1 && xj3d::DatumPlane::cast(elements.front())) {
            showPlaneControls(xj3d::DatumPlane::cast(elements.front())->getPlane());
            return;
        }
        if (elements.size() == 1 && xj3d::Mirror::cast(elements.front())) {
            showPlaneControls(xj3d::Mirror::cast(elements.front())->getPlane());
            return;
        }
        if (!names.empty())
            addParameterRows(elements, names, first.className());
        return;
    }
    for (const xjdb::Element* element : elements)
        if (!xj3d::SketchCurve::cast(element))
            return;
    addParameterRows(elements, {"IsConstruction"}, elementClasses::kSketchCurve);
}

QLabel* PropertyEditorWidget::makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = parent->font();
    font.setPointSize(12);
    label->setFont(font);
    return label;
}

// Works in two passes: all values are read first, widgets are made afterwards. If any element
// lacks any of the names, the function returns before the first widget exists, so the panel never
// shows half a set of rows.
void PropertyEditorWidget::addParameterRows(const std::vector<const xjdb::Element*>& elements,
                                            const std::list<std::string>& names, const std::string& className)
{
    struct Row {
        std::unique_ptr<xjdb::ParameterValue> value;
        bool uniform = true;
        bool readOnly = false;
    };
    std::vector<Row> rows;
    for (const std::string& name : names) {
        Row row;
        for (const xjdb::Element* element : elements) {
            std::unique_ptr<xjdb::ParameterValue> value = element->getParameterValue(name);
            if (!value)
                return;
            if (!row.value) {
                // The first element supplies the value and the read-only state; later elements are
                // only compared with it. For 5, 5 and 7 the row keeps 5 and is marked as not
                // uniform.
                row.value = std::move(value);
                row.readOnly = element->isParameterReadonly(name);
            } else if (row.uniform && !row.value->isEqual(*value)) {
                row.uniform = false;
            }
        }
        rows.push_back(std::move(row));
    }
    // Each name has produced exactly one row by now, so the iterator and the rows advance in step.
    auto nameIt = names.begin();
    for (Row& row : rows) {
        // rowCount() is one past the last row, so this appends. Qt does not lower the count when
        // items are taken out, so row numbers grow with every refresh and must not be assumed to
        // start at a fixed value.
        const int gridRow = grid->rowCount();
        grid->addWidget(makeLabel(ParamNamesTranslation::instance().lookup(className, *nameIt), this), gridRow, 1);
        QWidget* editor;
        if (row.value->isBoolean())
            editor = new ParamCheckBox(*nameIt, std::move(row.value), row.uniform, this);
        else
            editor = new ParamLineEdit(*nameIt, std::move(row.value), row.uniform, row.readOnly, this);
        grid->addWidget(editor, gridRow, 2);
        ++nameIt;
    }
}

// Makes three labelled fields side by side and stores them in fields[0] to fields[2], so the
// caller must pass room for three pointers. The fields belong to the panel, the returned layout to
// whoever adds it.
QLayout* PropertyEditorWidget::makeVectorRow(double x, double y, double z, QLineEdit** fields)
{
    auto* row = new QGridLayout;
    const double values[3] = {x, y, z};
    const char* labels[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        row->addWidget(makeLabel(labels[i], this), 0, 2 * i);
        fields[i] = new QLineEdit(QString::number(values[i], 'g', 6), this);
        row->addWidget(fields[i], 0, 2 * i + 1);
    }
    return row;
}

void PropertyEditorWidget::showPlaneControls(const xj3d::SketchPlane& plane)
{
    if (planeControls)
        return;
    planeControls = std::make_shared<SketchPlaneControls>();
    const xjge::Vector3 vectors[3] = {plane.getOrigin(), plane.getNormal(), plane.getXDir()};
    const QString labels[3] = {tr("Origin "), tr("Z Axis "), tr("X Axis ")};
    for (int i = 0; i < 3; ++i) {
        const int row = grid->rowCount();
        grid->addWidget(makeLabel(labels[i], this), row, 0);
        // Each vector takes three consecutive slots: origin 0 to 2, Z axis 3 to 5, X axis 6 to 8.
        // readPlaneControls() relies on this order.
        grid->addLayout(makeVectorRow(vectors[i].x(), vectors[i].y(), vectors[i].z(), &planeControls->fields[3 * i]),
                        row, 1);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setLineWidth(1);
    line->setFixedHeight(4);
    grid->addWidget(line, grid->rowCount(), 0, 1, 2);
    auto* button = new QPushButton(tr("Apply"), this);
    QFont font = button->font();
    font.setPointSize(12);
    button->setFont(font);
    grid->addWidget(button, grid->rowCount(), 0, 1, 2, Qt::AlignCenter);
    planeControls->applyButton = button;
    connect(button, &QPushButton::clicked, this, &PropertyEditorWidget::onApplyPlane);
}

// Turns the nine texts into a plane, and writes to the output only when every check has passed.
// Each failure shows its own message, so the caller adds none.
bool PropertyEditorWidget::readPlaneControls(xj3d::SketchPlane& plane)
{
    double values[9];
    for (int i = 0; i < 9; ++i) {
        bool ok = false;
        values[i] = planeControls->fields[i]->text().toDouble(&ok);
        // "nan" and "inf" convert, but no plane can be built on them.
        if (!ok || !std::isfinite(values[i])) {
            showCriticalMessage(tr("Invalid input."));
            planeControls->fields[i]->setFocus();
            return false;
        }
    }
    const xjge::Vector3 origin(values[0], values[1], values[2]);
    xjge::Vector3 zAxis(values[3], values[4], values[5]);
    xjge::Vector3 xAxis(values[6], values[7], values[8]);
    // A result below 0.5 is treated as an axis without a usable direction. Both axes are
    // normalized in place, so any typed length that passes will do.
    if (zAxis.normalize() < 0.5) {
        showCriticalMessage(tr("Invalid Normal data."));
        return false;
    }
    if (xAxis.normalize() < 0.5) {
        showCriticalMessage(tr("Invalid X Axis data."));
        return false;
    }
    // The typed X axis need not be perpendicular to Z; the two cross products make it so while Z
    // stays as typed. With Z (0, 0, 1) and X (1, 0, 1), Y becomes (0, 1, 0) and X becomes (1, 0,
    // 0). Parallel axes give a zero Y and are refused.
    xjge::Vector3 yAxis = zAxis.cross(xAxis);
    if (yAxis.normalize() < 0.5) {
        showCriticalMessage(tr("Invalid input."));
        return false;
    }
    xAxis = yAxis.cross(zAxis);
    if (xAxis.normalize() < 0.5) {
        showCriticalMessage(tr("Invalid input."));
        return false;
    }
    const xj3d::SketchPlane result(origin, zAxis, xAxis);
    if (!result.isValid()) {
        showCriticalMessage(tr("Invalid input."));
        return false;
    }
    plane = result;
    return true;
}

// Writes the plane to the one selected element. Once the transaction has started, each return
// below must first end or abort it.
bool PropertyEditorWidget::applyPlaneToSelection(const xj3d::SketchPlane& plane)
{
    xjap::SelManager* selManager = Application::instance()->getSelManager();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!selManager || !database || selManager->getSelectionSet().count() != 1)
        return false;
    xjdb::TransactionManager* manager = database->getTransactionManager();
    xjdb::Transaction* leaf = manager->startTransaction();
    if (!leaf)
        return false;
    xjdb::Element* element = leaf->openElement(selManager->getSelectionSet().items().begin()->getElementId());
    // A datum plane and a mirror hold their plane alike.
    const auto apply = [&](auto* holder) {
        // An unchanged plane counts as success, but the transaction is aborted because there is
        // nothing to commit.
        if (isSamePlane(holder->getPlane(), plane)) {
            manager->abortTransaction();
            return true;
        }
        if (holder->setPlane(plane) == 0) {
            manager->endTransaction();
            return true;
        }
        manager->abortTransaction();
        return false;
    };
    if (auto* datum = xj3d::DatumPlane::cast(element))
        return apply(datum);
    if (auto* mirror = xj3d::Mirror::cast(element))
        return apply(mirror);
    manager->abortTransaction();
    return false;
}

void PropertyEditorWidget::onApplyPlane()
{
    if (!planeControls)
        return;
    xj3d::SketchPlane plane;
    if (!readPlaneControls(plane))
        return;
    // readPlaneControls() has already reported bad input, so these messages concern only the
    // write.
    if (applyPlaneToSelection(plane))
        showInformationMessage(tr("Modify successfully."));
    else
        showCriticalMessage(tr("Modify failed!"));
}

// Switches the widgets that exist now. The flag is kept as well because refresh() makes new ones,
// and ParamLineEdit and ParamCheckBox ask isReadOnly() in their constructors.
void PropertyEditorWidget::setReadOnly(bool on)
{
    if (on == readOnly)
        return;
    readOnly = on;
    for (auto* edit : findChildren<QLineEdit*>())
        edit->setReadOnly(on);
    for (auto* edit : findChildren<QTextEdit*>())
        edit->setReadOnly(on);
    for (auto* spin : findChildren<QAbstractSpinBox*>())
        spin->setReadOnly(on);
    for (auto* combo : findChildren<QComboBox*>())
        combo->setEditable(!on);
    for (auto* box : findChildren<QCheckBox*>())
        box->setCheckable(!on);
}

void PropertyEditorWidget::keyPressEvent(QKeyEvent* event)
{
    // The panel's own keys (focus on the panel, a check box, a label): the
    // window's Undo and Redo, with Ctrl+Shift+Z as the fields take it.
    if (!runDocumentUndoKey(*event))
        QWidget::keyPressEvent(event);
}

// Updates the line edits in place without deleting any, so a field may call this from its own
// editing handler, where refresh() would destroy it.
void PropertyEditorWidget::refreshParamEdits()
{
    for (auto* edit : findChildren<ParamLineEdit*>())
        edit->refreshValue();
}
