/*
 * Declares the panel that turns the current selection into editable rows. It listens to three
 * sources: document changes tell it which database to watch, while selection and database changes
 * make it rebuild its rows. Editing widgets find the panel through their parents and use its
 * applying and read-only flags.
 */
#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/SelManagerReactor.h>
#include <xjdb/DatabaseReactor.h>

#include <QWidget>

#include <list>
#include <memory>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
namespace xjdb {
class Database;
class Element;
}
namespace xj3d {
class SketchPlane;
}

// The docked panel that shows and edits the parameters of the selection.
class PropertyEditorWidget : public QWidget,
                             public xjap::SelManagerReactor,
                             public xjap::DocManagerReactor,
                             public xjdb::DatabaseReactor {
    Q_OBJECT
public:
    // Bare pointers to widgets owned by the panel; they are valid only until the next refresh().
    struct SketchPlaneControls {
        QLineEdit* fields[9] = {};  // origin X Y Z, Z axis X Y Z, X axis X Y Z
        QPushButton* applyButton = nullptr;
    };

    explicit PropertyEditorWidget(QWidget* parent = nullptr);
    ~PropertyEditorWidget() override;

    QSize sizeHint() const override;

    void onDocumentActivated(xjap::Document* document) override;
    void onDocumentToBeDeactivated(xjap::Document* document) override;
    void onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                            const xjap::SelectionSet& current) override;
    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;

    void refresh();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    // Must be raised before a row widget writes to the database and lowered afterwards, on failure
    // too; otherwise later database changes would not reach the rows.
    void setApplying(bool on) { applying = on; }
    bool isApplying() const { return applying; }
    void refreshParamEdits();
    // Null unless a single datum plane or mirror is shown.
    const SketchPlaneControls* getPlaneControls() const { return planeControls.get(); }
    QGridLayout* getGrid() const { return grid; }

public slots:
    void onApplyPlane();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void clearLayout(QLayout* layout);
    void buildParameterRows(const std::vector<const xjdb::Element*>& elements);
    // All elements must have every name, or no row is added.
    void addParameterRows(const std::vector<const xjdb::Element*>& elements, const std::list<std::string>& names,
                          const std::string& className);
    // The position and rotation of primitives without modifications.
    void addPlacementRows(const std::vector<const xjdb::Element*>& elements);
    void showPlaneControls(const xj3d::SketchPlane& plane);
    // Leaves the plane untouched when it returns false.
    bool readPlaneControls(xj3d::SketchPlane& plane);
    bool applyPlaneToSelection(const xj3d::SketchPlane& plane);
    QLabel* makeLabel(const QString& text, QWidget* parent);
    QLayout* makeVectorRow(double x, double y, double z, QLineEdit** fields);

    QVBoxLayout* mainLayout = nullptr;
    QGridLayout* grid = nullptr;
    bool applying = false;
    bool readOnly = false;
    std::shared_ptr<SketchPlaneControls> planeControls;
    // The database this panel is registered with, not owned; null while there is none.
    xjdb::Database* reactorDatabase = nullptr;
};
