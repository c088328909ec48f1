/*
 * Keeps a tree view in step with the features of an xjdb database, showing a name cell and an id
 * cell for a feature. Database, document and selection notifications reach FeatureTreeWidget
 * through its three reactor bases, while clicks and menu commands come in through Qt slots. Items
 * carry the element id, so a model index leads to its element, and itemEntries leads back from an
 * id to the items. Both directions have to change together when a row is added or removed.
 */
#pragma once

#include <xjap/DocManagerReactor.h>
#include <xjap/SelManagerReactor.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/ElementId.h>

#include <QIcon>
#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace xjdb {
class Database;
class Element;
}
namespace xj3d {
class Feature;
}
class SelectPreview;

class QFeatureItem : public QStandardItem {
public:
    QFeatureItem(const xjdb::ElementId& id, const QString& text) : QStandardItem(text), id(id) {}
    ~QFeatureItem() override;
    const xjdb::ElementId& getId() const { return id; }

private:
    xjdb::ElementId id;
};

class QFeatureNameItem : public QFeatureItem {
public:
    // The number is only stored and isn't worked into the text here, so a caller that wants it
    // visible must put it in name.
    QFeatureNameItem(const xjdb::ElementId& id, const QString& name, int number)
        : QFeatureItem(id, name), number(number)
    {
    }
    int getNumber() const { return number; }

private:
    int number;
};

class QFeatureIdItem : public QFeatureItem {
public:
    // An id whose value is 42 gets the text "42". The cell holds text, so a plain item sort would
    // put "10" before "9".
    explicit QFeatureIdItem(const xjdb::ElementId& id) : QFeatureItem(id, QString::number(id.value())) {}
};

class FeatureTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
};

class FeatureTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void eraseCurrentSelections();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class FeatureTreeHoverDelegate : public QStyledItemDelegate {
public:
    explicit FeatureTreeHoverDelegate(QAbstractItemView* view);
    ~FeatureTreeHoverDelegate() override;
    void setHoveredIndex(const QModelIndex& index);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QAbstractItemView* view;
    // Persistent so that it follows its row when others are inserted or removed, and turns invalid
    // when the row itself goes; a plain QModelIndex would go stale.
    QPersistentModelIndex hovered;
};

// Orders added ids so that every owner comes before what it owns.
struct AddedIdsSortAlgo {
    struct Node {
        xjdb::ElementId id;
        std::list<std::shared_ptr<Node>> children;
    };
    // A std::set iterates in key order, which says nothing about ownership. If 30 owns 20 and 20
    // owns 10, the set may give 10, 20, 30, but the result has to be 30, 20, 10.
    static std::vector<xjdb::ElementId> sort(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids);
    static void appendChildren(const std::shared_ptr<Node>& node, std::vector<xjdb::ElementId>& out);
};

// QWidget has to stay first in the base list, because moc expects the QObject base there.
class FeatureTreeWidget : public QWidget,
                          public xjdb::DatabaseReactor,
                          public xjap::DocManagerReactor,
                          public xjap::SelManagerReactor {
    Q_OBJECT
public:
    // The model owns items once they are inserted, so these pointers dangle as soon as their row
    // is deleted; the entry has to go with the row.
    struct ItemEntry {
        QFeatureNameItem* nameItem = nullptr;
        QFeatureIdItem* idItem = nullptr;
        int flags = 0;
        unsigned int errorCode = 0;
        void setErrorCode(unsigned int code, const FeatureTreeWidget& tree);
    };

    struct ClassNumbering {
        QString displayName;
        // A set keeps a number once and in ascending order, so gaps can be found by walking it
        // from the start.
        std::set<int> numbers;
    };

    explicit FeatureTreeWidget(QWidget* parent = nullptr);
    ~FeatureTreeWidget() override;

    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void onDatabaseChanged(const xjdb::Database* database, const std::set<xjdb::ElementId>& added,
                           const std::set<xjdb::ElementId>& modified, const std::set<xjdb::ElementId>& erased,
                           const xjdb::DatabaseChangedDetails& details) override;
    void onSelectionChanged(const xjap::SelectionSet& added, const xjap::SelectionSet& removed,
                            const xjap::SelectionSet& current) override;

    void clear();
    const ItemEntry* findItems(const xjdb::ElementId& id) const;
    FeatureTreeView* getTreeView() const { return treeView; }
    FeatureTreeModel* getModel() const { return model; }
    const QIcon& getErrorIcon() const { return errorIcon; }
    const QIcon& getWarningIcon() const { return warningIcon; }
    const QIcon& getEmptyIcon() const { return emptyIcon; }

    static QString stripNamespace(const std::string& className);

public slots:
    void onSelfSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onCustomContextMenu(const QPoint& position);
    void onContextMenu_Erase();
    void onContextMenu_ShowHideColumnID();
    void onContextMenu_CancelBoolean();
    void onContextMenu_ShowErrorInfo();
    void onCollapsed(const QModelIndex& index);
    void onExpanded(const QModelIndex& index);
    void onTreeViewClicked(const QModelIndex& index);
    void onDocumentCreated(xjap::Document* pNewDoc) override;
    void onDocumentToBeDestroyed(xjap::Document* pDocToDestroy) override;
    void onDocumentDestroyed(const std::wstring& fileName) override;
    void onDocumentToBeDeactivated(xjap::Document* pDocToDeactivate) override;
    void onDocumentToBeActivated(xjap::Document* pDocToActivate) override;
    void onDocumentActivated(xjap::Document* pActivatedDoc) override;

private:
    using FirstChildCache = std::map<xjdb::ElementId, xjdb::ElementId>;
    using ElementErrors = std::map<xjdb::ElementId, unsigned int>;

    void createTreeView();
    // The caller supplies the cache, so first-child lookups can be shared across one batch;
    // reusing it after ownership changes could yield an outdated child.
    void addItems(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids, const ElementErrors& errors,
                  FirstChildCache& cache);
    void addItem(const xjdb::Database* database, const xjdb::ElementId& ownerId, const xjdb::Element* feature,
                 const ElementErrors& errors, FirstChildCache& cache);
    ItemEntry* createItems(const xjdb::ElementId& id, const QString& name, int number);
    void updateItem(const xjdb::Database* database, const xjdb::Element* feature, const ElementErrors& errors,
                    FirstChildCache& cache);
    void removeItems(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids);
    void removeItem(const xjdb::Database* database, const xjdb::Element* feature,
                    std::set<xjdb::ElementId>& handled);
    void collectSubtree(QStandardItem* item, std::vector<std::pair<xjdb::ElementId, int>>& out, bool& valid) const;
    void sortChildren(const xjdb::Database* database, const std::set<xjdb::ElementId>& ids);
    void placeRow(const xjdb::Database* database, const xjdb::ElementId& id, const xjdb::ElementId& ownerId,
                  FirstChildCache& cache);
    xjdb::ElementId firstChildOf(const xjdb::Database* database, const xjdb::ElementId& ownerId,
                                 FirstChildCache& cache) const;
    // Items taken out of a QStandardItemModel no longer belong to it, so the caller has to insert
    // them again or delete them.
    QList<QStandardItem*> takeRow(ItemEntry& entry);
    void setItemSelected(const xjdb::ElementId& id, bool selected);
    static ElementErrors readErrors(const xjdb::Database* database);
    static xjdb::ElementId idOf(const QModelIndex& index);
    // Returned as a set, so a row selected in both its name and id cells yields its id once.
    std::set<xjdb::ElementId> selectedRowIds() const;

    QIcon errorIcon;
    QIcon warningIcon;
    QIcon emptyIcon;
    FeatureTreeView* treeView = nullptr;
    FeatureTreeModel* model = nullptr;
    FeatureTreeHoverDelegate* hoverDelegate = nullptr;
    std::shared_ptr<SelectPreview> hoverPreview;
    std::map<std::string, QString> classDisplayNames;
    QString defaultPlaneNames[3];
    std::map<std::string, ClassNumbering> classNumbering;
    std::map<xjdb::ElementId, int> releasedNumbers;
    // Map nodes stay in place, so a pointer to an entry survives other inserts and erasures, but
    // not the erasure of that entry.
    std::map<xjdb::ElementId, ItemEntry> itemEntries;
    // Keyed by id rather than by index, since an index changes when rows move.
    std::map<xjdb::ElementId, bool> expansionStates;
    int syncState = 0;
    xjdb::Database* reactorDatabase = nullptr;
};
